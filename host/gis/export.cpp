/*
 * Writes a document's labels as point features through a GDAL driver. ExportLabels settles the
 * driver, the target system and the transform before it removes or creates a file, then walks the
 * node tree, decodes the label records, moves their points from scene metres to the target system
 * and hands them to a Writer. The Writer needs Start, then one Add per label, then Finish. If it
 * is destroyed before Finish has succeeded it deletes what it created, so an exception from a
 * later step also cleans up the output.
 */
#include "host/gis/export.h"

#include <filesystem>
#include <functional>
#include <optional>

#include "host/gis/crs.h"
#include "host/gis/gdal_data.h"
#include "host/gis/georef.h"
#include "host/gis/gis_error.h"
#include "host/gis/label_groups.h"
#include "host/host_error.h"
#include "host/records/label_records.h"

namespace korax::host::gis {

namespace {

struct Field {
    const char* name;
    OGRFieldType type;
};
// Add fills the fields by these same names, so a name changed here must change there too. They
// stay within the ten characters a Shapefile allows for a field name.
constexpr Field kFields[] = {{"text", OFTString}, {"kind", OFTString},   {"group", OFTString},
                             {"id", OFTString},   {"max_dist", OFTReal}, {"picture", OFTString}};

// What a format needs to be told to keep points and names.
CPLStringList LayerOptions(const std::string& driver) {
    CPLStringList options;
    // Without this option the CSV driver writes the attributes only and the coordinates are lost;
    // with it they become X, Y and Z columns.
    if (driver == "CSV") options.AddString("GEOMETRY=AS_XYZ");
    if (driver == "ESRI Shapefile") options.AddString("ENCODING=UTF-8");
    return options;
}
CPLStringList DatasetOptions(const std::string& driver) {
    CPLStringList options;
    // KML shows a placemark under its name element, which is filled from the field named here.
    if (driver == "KML") options.AddString("NameField=text");
    return options;
}

class Writer {
  public:
    Writer(GDALDriver& driver, const std::string& out) : driver_(driver), out_(out) {
        const std::string name = driver.GetDescription();
        dataset_.reset(driver.Create(out.c_str(), 0, 0, 0, GDT_Unknown, DatasetOptions(name).List()));
        // When Create fails the constructor throws and the destructor does not run, so nothing is
        // deleted that this object did not make.
        if (!dataset_) throw HostError("cannot create '" + out + "': " + GdalError("GDAL refuses it"));
        created_ = true;
    }
    ~Writer() {
        if (!created_) return;
        // The data set is closed first, so that the driver does not delete files that are still
        // open or get written again on closing.
        dataset_.reset();
        driver_.Delete(out_.c_str());
    }

    // Apart from the constructor, so that a failure here still removes the file.
    void Start(OGRSpatialReference* srs) {
        const std::string name = driver_.GetDescription();
        layer_ = dataset_->CreateLayer("labels", srs, wkbPoint25D, LayerOptions(name).List());
        if (!layer_) Fail("cannot make its layer");
        for (const Field& field : kFields) {
            OGRFieldDefn definition(field.name, field.type);
            if (layer_->CreateField(&definition) != OGRERR_NONE)
                Fail("cannot make its field '" + std::string(field.name) + "'");
        }
        // Not every driver has transactions. A refusal is no error here: the labels are then
        // written directly and Finish skips the commit. Where there is one, a single transaction
        // spares database formats such as GPKG a commit per feature.
        transaction_ = dataset_->StartTransaction() == OGRERR_NONE;
    }

    void Add(const std::array<double, 3>& point, const std::string& text, RecordKind kind,
             const std::string& group, const std::string& id, std::optional<double> maxDistance,
             const std::string& picture) {
        OGRFeature feature(layer_->GetLayerDefn());
        feature.SetField("text", text.c_str());
        feature.SetField("kind", RecordKindWord(kind));
        feature.SetField("group", group.c_str());
        feature.SetField("id", id.c_str());
        if (maxDistance) {
            feature.SetField("max_dist", *maxDistance);
        } else {
            // Null keeps "no limit" apart from a distance of zero.
            feature.SetFieldNull(feature.GetFieldIndex("max_dist"));
        }
        feature.SetField("picture", picture.c_str());
        // The feature takes ownership of the new point and frees it when it goes out of scope.
        feature.SetGeometryDirectly(new OGRPoint(point[0], point[1], point[2]));
        if (layer_->CreateFeature(&feature) != OGRERR_NONE) Fail("cannot write the label '" + text + "'");
    }

    void Finish() {
        if (transaction_ && dataset_->CommitTransaction() != OGRERR_NONE) Fail("cannot commit the labels");
        // Closing through reset() returns no status, so a failure shows only in GDAL's last error.
        // It is cleared first because an older one, such as a refused transaction, would otherwise
        // be taken for a failed close.
        CPLErrorReset();
        dataset_.reset();  // closing writes what the format keeps until the end
        if (CPLGetLastErrorType() == CE_Failure) Fail("cannot finish the file");
        created_ = false;
    }

  private:
    [[noreturn]] void Fail(const std::string& what) {
        throw HostError("cannot write '" + out_ + "': " + what + " (" + GdalError("GDAL gives no reason") +
                        ")");
    }

    GDALDriver& driver_;
    std::string out_;
    GDALDatasetUniquePtr dataset_;
    // Owned by dataset_ and valid only while that is open.
    OGRLayer* layer_ = nullptr;
    // True from the creation of the file until Finish has succeeded; the destructor deletes the
    // output while it is set.
    bool created_ = false;
    bool transaction_ = false;
};

// Visits a node before its children and the children before the next sibling: A with children B
// and C, followed by D, gives A, B, C, D.
void Walk(const std::vector<DocumentNode>& nodes, const std::function<void(const DocumentNode&)>& visit) {
    for (const DocumentNode& node : nodes) {
        visit(node);
        Walk(node.children, visit);
    }
}

}  // namespace

ExportResult ExportLabels(const Document& document, const ExportOptions& options, std::ostream& warnings) {
    GDALDriver* driver = nullptr;
    // A format that cannot be used comes from what the user typed, so it is passed on as an option
    // error.
    try {
        driver = OutputDriver(options.out, options.format);
    } catch (const HostError& e) {
        throw OptionValueError(e.what());
    }
    std::error_code error;
    if (!options.force && std::filesystem::exists(options.out, error))
        throw HostError("'" + options.out + "' already exists (use --force to replace it)");

    const Georeference* georef = document.scene.georef ? &*document.scene.georef : nullptr;
    if (!georef && !options.crs.empty()) {
        throw HostError(
            "the document has no georeference (local coordinates), so it exports in scene metres "
            "only; leave out --crs or give the document one with 'doc georef'");
    }
    std::optional<Transform> transform;
    OGRSpatialReference srs;
    ExportResult result;
    result.format = driver->GetDescription();
    if (georef) {
        const std::string target = options.crs.empty() ? georef->crs : options.crs;
        // The target is parsed twice, by PROJ here for the transform and by GDAL below for the
        // system stored in the file. Both must accept it.
        const Crs to = ParseOptionCrs(target, "--crs");
        transform.emplace(DocumentCrs(*georef), to);
        if (srs.SetFromUserInput(target.c_str()) != OGRERR_NONE)
            throw OptionValueError("--crs: GDAL cannot use '" + target +
                                   "' for the file: " + GdalError("no reason given"));
        // Transform gives easting or longitude first. Without this setting GDAL would read the
        // points in the order the definition declares, which for EPSG:4326 is latitude first.
        srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
        result.crs = target;
    }
    // The old output goes only now, after the format, the system and the transform have been
    // accepted, so a mistyped option does not cost the user the existing file.
    if (options.force) {
        std::filesystem::remove(options.out, error);
        driver->Delete(options.out.c_str());
    }

    Writer writer(*driver, options.out);
    writer.Start(georef ? &srs : nullptr);
    Walk(document.nodes, [&](const DocumentNode& node) {
        const auto kind = KindOfCaption(node.data.text2);
        if (!kind) return;
        Json record;
        try {
            // A missing buffer takes the same path as an undecodable one: a warning, and the
            // export goes on.
            if (node.data.buffers.empty()) throw HostError("no record buffer");
            record = DecodeRecord(*kind, node.data.buffers[0]);
        } catch (const HostError& e) {
            warnings << "korax-host: warning: the node '" << node.name << "' holds no "
                     << RecordKindWord(*kind) << " record; not exported (" << e.what() << ")\n";
            return;
        }
        std::array<double, 3> point{record["x"].get<double>(), record["y"].get<double>(),
                                    record["z"].get<double>()};
        if (transform) {
            // Unlike a bad record, a point that cannot be transformed ends the whole export, and
            // the Writer removes the partial file as the exception passes.
            const auto moved = transform->Apply(SceneToCrs(*georef, point));
            if (!moved)
                throw HostError("the label '" + node.name + "' cannot be transformed to " + result.crs);
            point = *moved;
        }
        const bool signboard = *kind == RecordKind::Signboard;
        // A signboard's label is its hint text, with the record's name in its place when the hint
        // is empty; a fixed label has its own text.
        std::string text = record[signboard ? "hintText" : "text"].get<std::string>();
        if (signboard && text.empty()) text = record["name"].get<std::string>();
        std::optional<double> maxDistance;
        if (record["limitDistance"].get<bool>()) maxDistance = record["maxDistance"].get<double>();
        writer.Add(point, text, *kind, LabelGroup(node, *kind, record), node.data.id, maxDistance,
                   signboard ? record["picture"].get<std::string>() : "");
        ++result.exported;
    });
    // Needed on success: without it the Writer's destructor would delete the finished file.
    writer.Finish();
    return result;
}

}  // namespace korax::host::gis
