/*
 * Backs the measuring tests with services that store texts, lines, models, groups and materials in
 * one MeasureHost for the tests to inspect. The current layer, the current group and the material
 * in use are shared state that later additions pick up, so the selecting call has to come before
 * the adding one. Some calls are answered without being recorded, so the call list is not a full
 * trace. Project and GroundAt use the same camera axes in opposite directions: world point to view
 * fraction, and view fraction back to a point on a horizontal plane.
 */
#include "tests/measure/measure_host.h"

#include <algorithm>
#include <cmath>

#include "tests/support/reserved_slots.h"

namespace measure_test {

namespace {

// Unit vectors, perpendicular to each other, that describe the camera's orientation.
struct Axes {
    AcGeVector3d right;
    AcGeVector3d up;
    AcGeVector3d forward;
};

// Gives nothing when eye and target coincide or when up runs along the viewing direction, since
// either would mean dividing by a length near zero. For the camera set in the MeasureHost
// constructor, right is (1, 0, 0), forward about (0, 0.857, -0.514) and up about (0, 0.514,
// 0.857).
std::optional<Axes> AxesOf(const ViewCamera& camera) {
    const AcGeVector3d forward = camera.target - camera.eye;
    if (forward.length() < 1e-12) return std::nullopt;
    const AcGeVector3d right = forward.crossProduct(camera.up);
    if (right.length() < 1e-12) return std::nullopt;
    const AcGeVector3d f = forward / forward.length();
    const AcGeVector3d r = right / right.length();
    return Axes{r, r.crossProduct(f), f};
}

// Removes the first match only; false means the value was not in the list.
template <typename T>
bool Erase(std::vector<T>& list, const T& value) {
    const auto at = std::find(list.begin(), list.end(), value);
    if (at == list.end()) return false;
    list.erase(at);
    return true;
}

}  // namespace

// Common base that gives each service its host and the call list. The services inherit its
// constructor, so they need none of their own, and the host has to outlive them.
struct Recorder {
    explicit Recorder(MeasureHost& owner) : host(owner) {}
    MeasureHost& host;
    void Record(const char* call) { host.calls.emplace_back(call); }
};

// Only the origin offset comes from the host. The other three calls give fixed answers and leave
// no trace in the call list.
struct ModelTree final : Recorder, korax::test::ReservedSlotsOf<IModelTreeService> {
    using Recorder::Recorder;
    bool GetOriginOffset(AcGeVector3d& offset) override {
        Record("p1.GetOriginOffset");
        offset = host.originOffset;
        return true;
    }
    bool RegisterModelType(const ModelTypeRegistration*) override { return true; }
    bool ComputeLabelPosition(const AcGePoint3d&, void*, const SceneModelNode&, AcGePoint3d&,
                              CString) override {
        return false;
    }
    bool SetModelHidden(CString, bool, bool) override { return false; }
};

struct View final : Recorder, korax::test::ReservedSlotsOf<IViewService> {
    using Recorder::Recorder;
    bool GetViewCamera(ViewCamera& camera) override {
        Record("p2.GetViewCamera");
        camera = host.camera;
        return true;
    }
};

struct Screen final : Recorder, korax::test::ReservedSlotsOf<IScreenObjectService> {
    using Recorder::Recorder;
    bool AddText(const TextItem& item, uint32_t background, const GUID& id) override {
        Record("p4.AddText");
        // The text remembers the layer that is current at this moment, and selecting another one
        // later does not move it. No layer is required: with none current, the stored name is
        // empty.
        host.texts[id] = TextObject{item, background, host.currentLayer, false};
        host.textOrder.push_back(id);
        return true;
    }
    bool AddPicture(const PictureItem&, const GUID&, double) override {
        Record("p4.AddPicture");
        return true;
    }
    bool AddSceneViewPicture(const ViewCamera&, const PictureItem&, const AcGeMatrix3d&, GUID& id,
                             double) override {
        Record("p4.AddSceneViewPicture");
        id = NewGuid();
        return true;
    }
    bool MoveText(const GUID& id, const TextItem& item, uint32_t background) override {
        Record("p4.MoveText");
        const auto at = host.texts.find(id);
        if (at == host.texts.end()) return false;
        // The held text takes over only the new position, while the complete item and background
        // go into moves. A test can thus compare what was sent with what was first added. A move
        // of an unknown id is not listed there.
        at->second.item.position = item.position;
        host.moves.push_back(TextMove{id, item, background});
        return true;
    }
    // Pictures are not kept by this host, so changes to them simply succeed.
    bool SetPictureTransform(const GUID&, const PictureItem&, const AcGeMatrix3d&) override { return true; }
    bool MovePicture(const GUID&, const PictureItem&) override { return true; }
    bool UpdateSceneViewPicture(const GUID&, const ViewCamera&, const PictureItem&,
                                const AcGeMatrix3d&) override {
        return true;
    }
    bool LayerExists(CString name) override { return host.layers.count(name.Str()) != 0; }
    bool CreateLayer(CString name, bool, int32_t order) override {
        Record("p4.CreateLayer");
        // Order and creation log are written only when the layer does not exist yet; a repeated
        // call just makes it current. createdLayers is not trimmed on deletion, so a layer that is
        // deleted and made again is listed twice.
        if (!host.layers.count(name.Str())) {
            host.layers[name.Str()] = order;
            host.createdLayers.push_back(name.Str());
        }
        host.currentLayer = name.Str();
        return true;
    }
    bool GetCurrentLayer(CString& name) override {
        name = host.currentLayer.c_str();
        return true;
    }
    bool SetCurrentLayer(CString name) override {
        Record("p4.SetCurrentLayer");
        if (!host.layers.count(name.Str())) return false;
        host.currentLayer = name.Str();
        return true;
    }
    bool DeleteLayer(CString name) override {
        Record("p4.DeleteLayer");
        // Logged before the lookup, so deletedLayers also shows attempts on layers that do not
        // exist.
        host.deletedLayers.push_back(name.Str());
        if (!host.layers.erase(name.Str())) return false;
        // Texts go with their layer, but their ids stay in textOrder, so an id found there may no
        // longer be in the map.
        std::erase_if(host.texts, [&](const auto& entry) { return entry.second.layer == name.Str(); });
        if (host.currentLayer == name.Str()) host.currentLayer.clear();
        return true;
    }
    bool DeleteObject(const GUID& id) override {
        Record("p4.DeleteObject");
        return host.texts.erase(id) != 0;
    }
    // On failure the caller's screen and depth keep their old values.
    bool ProjectPoint(const AcGePoint3d& world, AcGePoint3d& screen, double& depth) override {
        Record("p4.ProjectPoint");
        const auto projected = host.Project(world);
        if (!projected) return false;
        screen = projected->screen;
        depth = projected->depth;
        return true;
    }
    bool SetObjectHidden(const GUID& id, bool hidden) override {
        Record("p4.SetObjectHidden");
        const auto at = host.texts.find(id);
        if (at == host.texts.end()) return false;
        at->second.hidden = hidden;
        return true;
    }
};

struct Scene final : Recorder, korax::test::ReservedSlotsOf<ISceneObjectService> {
    using Recorder::Recorder;
    bool RenderTextImage(CString, const LOGFONTA&, uint32_t, uint32_t, RgbaImage&) override { return false; }
    bool AddTexture(const SceneTexture&, GUID&) override { return false; }
    // Hands back the id the material already carries and does not generate one, so caller and host
    // name it alike.
    bool AddMaterial(const SceneMaterial& material, bool value, GUID& id) override {
        Record("p5.AddMaterial");
        const SceneMaterial copy = material;
        host.materials.push_back(MaterialCall{copy, value});
        id = copy.id;
        return true;
    }
    // Applies to lines added from now on. The id is not checked against the materials added
    // before.
    bool UseMaterial(const GUID& id) override {
        Record("p5.UseMaterial");
        host.usedStyle = id;
        return true;
    }
    // A line keeps the group and style in force when it is added; later selections do not change
    // it. Of each vertex only the position is kept.
    bool AddPolyline(const HostVector<MeshVertex>& vertices, const GUID& id) override {
        Record("p5.AddPolyline");
        LineObject line;
        for (const MeshVertex& vertex : vertices) line.points.push_back(vertex.position);
        line.group = host.currentGroup;
        line.style = host.usedStyle;
        host.lines[id] = line;
        host.lineOrder.push_back(id);
        return true;
    }
    bool AddModel(const SceneModelNode& node, const GUID& id) override {
        Record("p5.AddModel");
        // Lets a test force the failure path: the call is recorded, but no model is stored.
        if (host.refuseModels) return false;
        host.models[id] = ModelObject{node, host.currentGroup, AcGeMatrix3d()};
        host.modelOrder.push_back(id);
        return true;
    }
    bool CreateGroup(const GUID& id, bool) override {
        Record("p5.CreateGroup");
        if (host.refuseGroups) return false;
        // groups holds the groups that exist now, createdGroups all that were ever made. The new
        // group is current at once, so objects can be added without a call to SetCurrentGroup.
        host.groups.push_back(id);
        host.createdGroups.push_back(id);
        host.currentGroup = id;
        return true;
    }
    bool SetCurrentGroup(const GUID& id) override {
        Record("p5.SetCurrentGroup");
        // Only an existing group can be selected; otherwise the previous choice stands.
        if (std::find(host.groups.begin(), host.groups.end(), id) == host.groups.end()) return false;
        host.currentGroup = id;
        return true;
    }
    // Looks among the models only, so the id of a line is refused.
    bool SetObjectTransform(const GUID& id, const AcGeMatrix3d& matrix, int32_t) override {
        Record("p5.SetObjectTransform");
        const auto at = host.models.find(id);
        if (at == host.models.end()) return false;
        at->second.transform = matrix;
        return true;
    }
    bool DeleteObject(const GUID& id) override {
        Record("p5.DeleteObject");
        host.deletedObjects.push_back(id);
        // Lines are searched only if no model had the id. deletedObjects has the id either way,
        // even when nothing was found.
        return host.models.erase(id) != 0 || host.lines.erase(id) != 0;
    }
    bool DeleteGroup(const GUID& id) override {
        Record("p5.DeleteGroup");
        host.deletedGroups.push_back(id);
        if (!Erase(host.groups, id)) return false;
        // Deleting a group also removes the models and lines in it, without adding them to
        // deletedObjects. Objects added afterwards carry GUID_NULL as their group if this one was
        // current and no other has been chosen.
        std::erase_if(host.models, [&](const auto& entry) { return entry.second.group == id; });
        std::erase_if(host.lines, [&](const auto& entry) { return entry.second.group == id; });
        if (host.currentGroup == id) host.currentGroup = GUID_NULL;
        return true;
    }
    // Succeeds for whatever id is given and leaves the entry in materials, so deletions show only
    // in deletedMaterials.
    bool DeleteMaterial(const GUID& id) override {
        Record("p5.DeleteMaterial");
        host.deletedMaterials.push_back(id);
        return true;
    }
    bool SetObjectHidden(const GUID&, bool) override { return false; }
    bool AddModelNode(const SceneModelNode&, const GUID&) override { return false; }
    bool SetNodeTransform(const GUID&, const AcGeMatrix3d&) override { return false; }
};

struct Viewport final : Recorder, korax::test::ReservedSlotsOf<IViewportService> {
    using Recorder::Recorder;
    bool GetViewportSize(uint32_t& width, uint32_t& height) override {
        width = host.viewWidth;
        height = host.viewHeight;
        return true;
    }
    bool GetViewWindow(HWND& window) override {
        Record("p7.GetViewWindow");
        window = host.viewWindow;
        return true;
    }
};

// Holds the services by value, so they live exactly as long as the host, and pointers from Table()
// must not outlast it.
struct MeasureHost::Services {
    explicit Services(MeasureHost& host)
        : modelTree(host), view(host), screen(host), scene(host), viewport(host) {}
    ModelTree modelTree;
    View view;
    Screen screen;
    Scene scene;
    Viewport viewport;
};

// The eye stands 20 behind and 12 above the target and looks down at it, so rays through the
// middle of the view meet the plane z = 2. The angle is in radians, about 52 degrees over the
// view's height.
MeasureHost::MeasureHost() : services_(new Services(*this)) {
    camera.eye = AcGePoint3d(5.0, -15.0, 14.0);
    camera.target = AcGePoint3d(5.0, 5.0, 2.0);
    camera.angle = 0.9;
    camera.up = AcGeVector3d(0.0, 0.0, 1.0);
}

MeasureHost::~MeasureHost() {
    delete services_;
}

// Sets five entries; the others keep what HostInterfaceTable gives them by default.
HostInterfaceTable MeasureHost::Table() const {
    HostInterfaceTable table;
    table.p1 = &services_->modelTree;
    table.p2 = &services_->view;
    table.p4 = &services_->screen;
    table.p5 = &services_->scene;
    table.p7 = &services_->viewport;
    return table;
}

size_t MeasureHost::Count(const std::string& call) const {
    return static_cast<size_t>(std::count(calls.begin(), calls.end(), call));
}

// Gives nothing for an unusable camera or a view without area. With the constructor's camera and
// no shift, the target lies on the forward axis, so x and y are 0 and it lands at (0.5, 0.5) with
// a depth of about 23.3.
std::optional<Projection> MeasureHost::Project(const AcGePoint3d& world) const {
    const auto axes = AxesOf(camera);
    if (!axes || viewWidth == 0 || viewHeight == 0) return std::nullopt;
    const AcGeVector3d fromEye = world - camera.eye;
    const double x = fromEye.dotProduct(axes->right);
    const double y = fromEye.dotProduct(axes->up);
    const double depth = fromEye.dotProduct(axes->forward);
    const double aspect = static_cast<double>(viewWidth) / viewHeight;
    double ndcX = 0.0;
    double ndcY = 0.0;
    if (parallel) {
        // In parallel view the scale depends on the distance from eye to target and not on the
        // point's depth. At a distance of 23.3 half the width is about 11.7, so a point that far
        // to the right lies on the right edge.
        const double halfWidth = camera.eye.distanceTo(camera.target) / 2.0;
        ndcX = x / halfWidth;
        ndcY = y * aspect / halfWidth;
    } else {
        // A point level with the eye has no perspective image, so it is refused before the
        // division.
        if (std::fabs(depth) < 1e-12) return std::nullopt;
        const double halfHeight = std::tan(camera.angle / 2.0);
        ndcX = x / (depth * halfHeight * aspect);
        ndcY = y / (depth * halfHeight);
    }
    Projection projection;
    // The shift is added in view fractions, after the conversion from -1..1. The screen z is a
    // constant; the real distance travels in depth.
    projection.screen = AcGePoint3d((ndcX + 1.0) / 2.0 + shiftX, (1.0 - ndcY) / 2.0 + shiftY, 0.5);
    projection.depth = depth;
    return projection;
}

std::optional<AcGePoint3d> MeasureHost::GroundAt(double fx, double fy, double height) const {
    const auto axes = AxesOf(camera);
    if (!axes) return std::nullopt;
    const double aspect = static_cast<double>(viewWidth) / viewHeight;
    // Takes the shift off first and then reverses the mapping in Project: with no shift, fx = 0.75
    // gives ndcX = 0.5.
    const double ndcX = (fx - shiftX) * 2.0 - 1.0;
    const double ndcY = 1.0 - (fy - shiftY) * 2.0;
    AcGePoint3d origin = camera.eye;
    AcGeVector3d direction;
    if (parallel) {
        const double halfWidth = camera.eye.distanceTo(camera.target) / 2.0;
        origin += axes->right * (ndcX * halfWidth) + axes->up * (ndcY * halfWidth / aspect);
        direction = axes->forward;
    } else {
        const double halfHeight = std::tan(camera.angle / 2.0);
        // Not of unit length, which does no harm, because t below is measured in lengths of this
        // same vector.
        direction =
            axes->forward + axes->right * (ndcX * halfHeight * aspect) + axes->up * (ndcY * halfHeight);
    }
    // A ray running level never reaches a horizontal plane.
    if (std::fabs(direction.z) < 1e-15) return std::nullopt;
    // For the middle of the view with the constructor's camera and a height of 2, t = (2 - 14) /
    // -0.514, about 23.3, which leads back to the target (5, 5, 2).
    const double t = (height - origin.z) / direction.z;
    // Refuses a plane behind the eye or level with the ray's start. Written as a negation so that
    // a t that is not a number is refused too.
    if (!(t > 0.0)) return std::nullopt;
    return origin + direction * t;
}

}  // namespace measure_test
