/*
 * Reads coordinate reference systems through PROJ, answers questions about them and converts
 * points between two of them. All of it shares one PROJ context, created on first use, whose last
 * logged message goes into the error texts; that is why the code clears the message at several
 * points. Nothing here locks the context or the message, so calls must not overlap between
 * threads. Each PROJ object has a single owner that destroys it.
 */
#include "host/gis/crs.h"

#include <proj.h>

#include <cmath>
#include <utility>

#include "host/gis/gis_error.h"
#include "host/host_error.h"

namespace korax::host::gis {

namespace {

// PROJ writes its complaints to stderr unless told otherwise; the last one is kept for the
// error message instead.
struct ProjContext {
    PJ_CONTEXT* context = nullptr;
    std::string lastMessage;

    // PROJ is handed `this` for its log callback, so the object must stay at one address for as
    // long as the context lives. The single static instance below sees to that.
    ProjContext() {
        context = proj_context_create();
        proj_log_level(context, PJ_LOG_ERROR);
        proj_log_func(context, this, [](void* self, int, const char* message) {
            static_cast<ProjContext*>(self)->lastMessage = message ? message : "";
        });
    }
    ~ProjContext() { proj_context_destroy(context); }
};

ProjContext& Context() {
    static ProjContext context;
    return context;
}

// Takes the message as well as reading it, so that one failure's text does not turn up in the
// next. The context's error number serves when nothing was logged; the result can still be empty.
std::string LastProjError() {
    ProjContext& c = Context();
    std::string message = c.lastMessage;
    const int error = proj_context_errno(c.context);
    if (message.empty() && error != 0) message = proj_context_errno_string(c.context, error);
    c.lastMessage.clear();
    return message;
}

bool LooksLikeProjString(const std::string& text) {
    return text.rfind("+proj=", 0) == 0 || text.rfind("proj=", 0) == 0;
}

}  // namespace

// Sole owner of a PROJ object. Copying is deleted because two owners would destroy the same object
// twice; a null pointer is fine, as proj_destroy ignores it.
struct ProjObject {
    PJ* pj = nullptr;
    explicit ProjObject(PJ* object) : pj(object) {}
    ProjObject(const ProjObject&) = delete;
    ProjObject& operator=(const ProjObject&) = delete;
    ~ProjObject() { proj_destroy(pj); }
};

Crs::Crs(std::unique_ptr<ProjObject> object) : object_(std::move(object)) {}
// The moves and the destructor are defaulted here, after ProjObject is defined, because unique_ptr
// needs the complete type to delete it.
Crs::Crs(Crs&&) noexcept = default;
Crs& Crs::operator=(Crs&&) noexcept = default;
Crs::~Crs() = default;

Crs Crs::Parse(const std::string& definition, const std::string& what) {
    PJ_CONTEXT* ctx = Context().context;
    // Called only to drop a message left by earlier work, which would otherwise be given as the
    // reason for a failure below.
    LastProjError();
    PJ* pj = definition.empty() ? nullptr : proj_create(ctx, definition.c_str());
    // A PROJ string names an operation unless it says +type=crs; as a system it is meant.
    if (pj && !proj_is_crs(pj) && LooksLikeProjString(definition) &&
        definition.find("type=crs") == std::string::npos) {
        // For example "+proj=utm +zone=50" is read again as "+proj=utm +zone=50 +type=crs". The
        // first object is destroyed before its pointer is overwritten.
        proj_destroy(pj);
        pj = proj_create(ctx, (definition + " +type=crs").c_str());
    }
    std::string why;
    if (!pj) {
        why = LastProjError();
        if (why.empty()) why = "PROJ cannot read it";
    } else if (!proj_is_crs(pj)) {
        why = "it defines a coordinate operation, not a system";
        proj_destroy(pj);
        // Nulling the pointer sends this case through the same error as a definition that could
        // not be read at all.
        pj = nullptr;
    }
    if (!pj) {
        // WKT and PROJJSON run over many lines; the message keeps to one.
        std::string shown = definition.substr(0, definition.find('\n'));
        // A line of 61 bytes is cut to 57 plus the three dots, which makes 60 again.
        if (shown.size() > 60) shown = shown.substr(0, 57) + "...";
        throw HostError(what + ": '" + shown + "' is not a coordinate reference system PROJ knows (" + why +
                        ")");
    }
    return Crs(std::make_unique<ProjObject>(pj));
}

// Gives the same message under another exception type, so that a bad option value can be told from
// other errors.
Crs ParseOptionCrs(const std::string& definition, const std::string& option) {
    try {
        return Crs::Parse(definition, option);
    } catch (const HostError& e) {
        throw OptionValueError(e.what());
    }
}

std::string Crs::Name() const {
    const char* name = proj_get_name(object_->pj);
    return name ? name : "unnamed system";
}

// A compound system, such as a geographic one joined with a height system, has a type of its own
// and gives false.
bool Crs::IsGeographic() const {
    const PJ_TYPE type = proj_get_type(object_->pj);
    return type == PJ_TYPE_GEOGRAPHIC_2D_CRS || type == PJ_TYPE_GEOGRAPHIC_3D_CRS;
}

// Returns the unit of the first axis, or an empty text when the system is not projected or its
// axis cannot be read. `metresPerUnit` is written only along with a unit, so the caller must look
// at the text first.
std::string Crs::ProjectedUnit(double& metresPerUnit) const {
    PJ_CONTEXT* ctx = Context().context;
    PJ* horizontal = object_->pj;
    PJ* sub = nullptr;
    // The first part of a compound system is the horizontal one. `sub` remembers that this part is
    // a new object to be destroyed here, whereas `horizontal` may be the object this Crs owns.
    if (proj_get_type(horizontal) == PJ_TYPE_COMPOUND_CRS)
        horizontal = sub = proj_crs_get_sub_crs(ctx, horizontal, 0);
    std::string unit;
    if (horizontal && proj_get_type(horizontal) == PJ_TYPE_PROJECTED_CRS) {
        if (PJ* cs = proj_crs_get_coordinate_system(ctx, horizontal)) {
            const char* name = nullptr;
            double factor = 0;
            if (proj_cs_get_axis_info(ctx, cs, 0, nullptr, nullptr, nullptr, &factor, &name, nullptr,
                                      nullptr) &&
                name) {
                // The name belongs to PROJ, so it is copied before `cs` is destroyed.
                unit = name;
                metresPerUnit = factor;
            }
            proj_destroy(cs);
        }
    }
    proj_destroy(sub);
    return unit;
}

std::optional<std::array<double, 4>> Crs::AreaOfUse() const {
    double west = 0, south = 0, east = 0, north = 0;
    if (!proj_get_area_of_use(Context().context, object_->pj, &west, &south, &east, &north, nullptr))
        return std::nullopt;
    // PROJ says -1000 for a bound it does not know.
    if (west <= -1000 || south <= -1000 || east <= -1000 || north <= -1000) return std::nullopt;
    // In degrees. West can be greater than east when the area crosses the 180 degree meridian.
    return std::array<double, 4>{west, south, east, north};
}

Crs Crs::Geographic() const {
    PJ* geodetic = proj_crs_get_geodetic_crs(Context().context, object_->pj);
    if (!geodetic)
        throw HostError(Name() + ": PROJ finds no geographic system for it (" + LastProjError() + ")");
    return Crs(std::make_unique<ProjObject>(geodetic));
}

Transform::Transform(const Crs& from, const Crs& to) {
    PJ_CONTEXT* ctx = Context().context;
    PJ* raw = proj_create_crs_to_crs_from_pj(ctx, from.Object().pj, to.Object().pj, nullptr, nullptr);
    // Without this step the axis order would follow each system's definition, and EPSG:4326 would
    // want latitude first. Normalized, points go in and come out as easting or longitude first.
    // The result is a separate object, so `raw` can be destroyed at once.
    PJ* normalized = raw ? proj_normalize_for_visualization(ctx, raw) : nullptr;
    proj_destroy(raw);
    if (!normalized) {
        throw HostError("PROJ finds no transformation from " + from.Name() + " to " + to.Name() + " (" +
                        LastProjError() + ")");
    }
    operation_ = std::make_unique<ProjObject>(normalized);
}

Transform::Transform(Transform&&) noexcept = default;
Transform::~Transform() = default;

std::optional<std::array<double, 3>> Transform::Apply(const std::array<double, 3>& point) const {
    // The error number stays on the operation until it is reset, so an earlier point's failure
    // would otherwise be taken for this one's.
    proj_errno_reset(operation_->pj);
    const PJ_COORD out = proj_trans(operation_->pj, PJ_FWD, proj_coord(point[0], point[1], point[2], 0));
    if (proj_errno(operation_->pj) != 0) {
        proj_errno_reset(operation_->pj);
        // A point that fails is an ordinary result here, so its message must not surface in some
        // later error.
        Context().lastMessage.clear();
        return std::nullopt;
    }
    const std::array<double, 3> result{out.xyz.x, out.xyz.y, out.xyz.z};
    for (double v : result) {
        // PROJ marks a point it cannot convert with infinite coordinates, so these count as a
        // failure even without an error number.
        if (!std::isfinite(v)) return std::nullopt;
    }
    return result;
}

void CheckDocumentCrs(const Crs& crs, const std::string& what) {
    double metres = 0;
    const std::string unit = crs.ProjectedUnit(metres);
    if (unit.empty()) {
        throw HostError(what + ": " + crs.Name() +
                        " is not a projected system; scene coordinates are metres east and north, so the "
                        "document needs one such as a UTM zone");
    }
    // Tests the factor and not the unit's name, so the spelling of the name does not matter. The
    // international foot, at 0.3048, is off by 0.6952 and refused; the tolerance only absorbs
    // rounding.
    if (std::fabs(metres - 1.0) > 1e-12) {
        throw HostError(what + ": " + crs.Name() + " measures in " + unit +
                        "; scene coordinates are metres, so the document needs a system in metres");
    }
}

}  // namespace korax::host::gis
