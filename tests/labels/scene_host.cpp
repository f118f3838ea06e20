/*
 * Backs the label tests with service objects that all act on one SceneHost. A call first writes
 * its name into the host's call list, then reads or changes the host's public maps and flags, so a
 * test can set state beforehand and inspect the result afterwards. Pictures go into the layer that
 * is current, so a layer has to be created or selected before one can be added. ProjectPoint uses
 * the test's own projection function if one is set, and otherwise Project with the host's camera.
 */
#include "tests/labels/scene_host.h"

#include <algorithm>
#include <cmath>

#include "tests/support/reserved_slots.h"

namespace labels_test {

namespace {

// The base is constructed before the host member, so the lambda captures the parameter h instead.
// It refers to the SceneHost itself and therefore stays valid after the constructor has returned.
// The other services below are built in the same way.
struct ReservedService0 : korax::test::ReservedSlotsOf<IAppReserved0> {
    SceneHost& host;
    explicit ReservedService0(SceneHost& h) : ReservedSlotsOf([&h] { h.Record("reserved"); }), host(h) {}
};
struct ReservedService3 : korax::test::ReservedSlotsOf<IAppReserved3> {
    SceneHost& host;
    explicit ReservedService3(SceneHost& h) : ReservedSlotsOf([&h] { h.Record("reserved"); }), host(h) {}
};
struct ReservedService8 : korax::test::ReservedSlotsOf<IAppReserved8> {
    SceneHost& host;
    explicit ReservedService8(SceneHost& h) : ReservedSlotsOf([&h] { h.Record("reserved"); }), host(h) {}
};
struct ReservedService9 : korax::test::ReservedSlotsOf<IAppReserved9> {
    SceneHost& host;
    explicit ReservedService9(SceneHost& h) : ReservedSlotsOf([&h] { h.Record("reserved"); }), host(h) {}
};

// Origin offset and hidden flags go through the host; model type registrations are accepted but
// not kept.
struct ModelTree : korax::test::ReservedSlotsOf<IModelTreeService> {
    SceneHost& host;
    explicit ModelTree(SceneHost& h) : ReservedSlotsOf([&h] { h.Record("reserved"); }), host(h) {}
    bool GetOriginOffset(AcGeVector3d& offset) override {
        host.Record("p1.GetOriginOffset");
        offset = host.originOffset;
        return true;
    }
    bool RegisterModelType(const ModelTypeRegistration*) override {
        host.Record("p1.RegisterModelType");
        return true;
    }
    // The output point is left untouched, and false tells the caller that no position was computed
    // here.
    bool ComputeLabelPosition(const AcGePoint3d&, void*, const SceneModelNode&, AcGePoint3d&,
                              CString) override {
        host.Record("p1.ComputeLabelPosition");
        return false;
    }
    // An empty name is refused, although the call is still recorded. Other names are not checked
    // against the held nodes, so a flag can be set for a model the host has never seen.
    bool SetModelHidden(CString name, bool hidden, bool) override {
        host.Record("p1.SetModelHidden");
        if (name.IsEmpty()) return false;
        host.modelHidden[name.Str()] = hidden;
        return true;
    }
};

struct View : korax::test::ReservedSlotsOf<IViewService> {
    SceneHost& host;
    explicit View(SceneHost& h) : ReservedSlotsOf([&h] { h.Record("reserved"); }), host(h) {}
    bool GetViewCamera(ViewCamera& camera) override {
        host.Record("p2.GetViewCamera");
        // With cameraReadable off, the caller's camera keeps its old value and the attempt still
        // shows in the call list.
        if (!host.cameraReadable) return false;
        camera = host.camera;
        return true;
    }
};

// Pictures and layers are kept in the host's maps, while text calls are only recorded and answered
// with true.
struct Screen : korax::test::ReservedSlotsOf<IScreenObjectService> {
    SceneHost& host;
    explicit Screen(SceneHost& h) : ReservedSlotsOf([&h] { h.Record("reserved"); }), host(h) {}

    // Shared by both ways of adding a picture. It fails when no layer is current or when the id is
    // already held, so an existing picture is never overwritten.
    bool Add(const PictureItem& item, const GUID& id) {
        if (host.currentLayer.empty() || host.pictures.count(id)) return false;
        host.pictures[id] = HeldPicture{item, host.currentLayer};
        host.pictureOrder.push_back(id);
        return true;
    }
    bool AddText(const TextItem&, uint32_t, const GUID&) override {
        host.Record("p4.AddText");
        return true;
    }
    bool AddPicture(const PictureItem& item, const GUID& id, double) override {
        host.Record("p4.AddPicture");
        return Add(item, id);
    }
    // The id is an output here: it is assigned before Add runs, so it has changed even when the
    // picture is refused for want of a current layer.
    bool AddSceneViewPicture(const ViewCamera&, const PictureItem& item, const AcGeMatrix3d&, GUID& id,
                             double) override {
        host.Record("p4.AddSceneViewPicture");
        id = NewGuid();
        return Add(item, id);
    }
    bool MoveText(const GUID&, const TextItem&, uint32_t) override {
        host.Record("p4.MoveText");
        return true;
    }
    // Stores only the matrix and ignores the picture item. textureMatrix is empty until the first
    // successful call, which lets a test tell "never set" from "set to identity".
    bool SetPictureTransform(const GUID& id, const PictureItem&, const AcGeMatrix3d& matrix) override {
        host.Record("p4.SetPictureTransform");
        const auto found = host.pictures.find(id);
        if (found == host.pictures.end()) return false;
        found->second.textureMatrix = matrix;
        return true;
    }
    bool MovePicture(const GUID& id, const PictureItem& item) override {
        host.Record("p4.MovePicture");
        const auto found = host.pictures.find(id);
        // refuseMoves lets a test force the failure path. A refused move leaves the held item and
        // its moves counter as they were.
        if (host.refuseMoves || found == host.pictures.end()) return false;
        // Only these four fields follow a move; whatever else the item carries stays as it was
        // added.
        PictureItem& held = found->second.item;
        held.position = item.position;
        held.height = item.height;
        held.width = item.width;
        held.mode = item.mode;
        ++found->second.moves;
        return true;
    }
    bool UpdateSceneViewPicture(const GUID&, const ViewCamera&, const PictureItem&,
                                const AcGeMatrix3d&) override {
        host.Record("p4.UpdateSceneViewPicture");
        return true;
    }
    bool LayerExists(CString name) override {
        host.Record("p4.LayerExists");
        return host.layers.count(name.Str()) != 0;
    }
    // try_emplace leaves an existing layer's flag and order alone, but the layer still becomes
    // current and the answer is true. Creating a layer with order 1 and then again with order 5
    // keeps order 1.
    bool CreateLayer(CString name, bool visible, int32_t order) override {
        host.Record("p4.CreateLayer");
        host.layers.try_emplace(name.Str(), HeldLayer{visible, order});
        host.currentLayer = name.Str();
        return true;
    }
    bool GetCurrentLayer(CString& name) override {
        host.Record("p4.GetCurrentLayer");
        name = CString(host.currentLayer);
        return true;
    }
    // An unknown name is refused and the previous layer stays current.
    bool SetCurrentLayer(CString name) override {
        host.Record("p4.SetCurrentLayer");
        if (!host.layers.count(name.Str())) return false;
        host.currentLayer = name.Str();
        return true;
    }
    bool DeleteLayer(CString name) override {
        host.Record("p4.DeleteLayer");
        if (!host.layers.erase(name.Str())) return false;
        // A layer takes its pictures with it. If it was also the current one, the name is cleared
        // below, and Add refuses pictures until another layer is created or selected.
        std::erase_if(host.pictures, [&](const auto& held) { return held.second.layer == name.Str(); });
        if (host.currentLayer == name.Str()) host.currentLayer.clear();
        return true;
    }
    bool DeleteObject(const GUID& id) override {
        host.Record("p4.DeleteObject");
        return host.pictures.erase(id) != 0;
    }
    bool ProjectPoint(const AcGePoint3d& world, AcGePoint3d& screen, double& depth) override {
        host.Record("p4.ProjectPoint");
        // Counts each request, including those that fail or are answered by the test's own
        // function.
        ++host.projections;
        if (host.projection) return host.projection(world, screen, depth);
        return host.Project(world, screen, depth);
    }
    bool SetObjectHidden(const GUID& id, bool hidden) override {
        host.Record("p4.SetObjectHidden");
        const auto found = host.pictures.find(id);
        if (found == host.pictures.end()) return false;
        found->second.hidden = hidden;
        return true;
    }
};

// Only model nodes are kept here. Textures and materials get a new id and are then forgotten;
// groups, polylines and plain models are just recorded.
struct Scene : korax::test::ReservedSlotsOf<ISceneObjectService> {
    SceneHost& host;
    explicit Scene(SceneHost& h) : ReservedSlotsOf([&h] { h.Record("reserved"); }), host(h) {}

    // A picture glyphWidth pixels per character wide and textHeight high, opaque where the text is.
    bool RenderTextImage(CString text, const LOGFONTA&, uint32_t textColor, uint32_t backgroundColor,
                         RgbaImage& image) override {
        host.Record("p5.RenderTextImage");
        if (text.IsEmpty()) return false;
        // Starts from an empty image so that nothing the caller had in it survives.
        image = RgbaImage();
        image.width = host.glyphWidth * static_cast<uint32_t>(text.GetLength());
        image.height = host.textHeight;
        // The width is widened to size_t first so that the product is not computed in 32 bits.
        // Each pixel starts out as background.
        image.pixels = HostVector<uint32_t>(size_t{image.width} * image.height, backgroundColor);
        // Marks every second pixel of the middle row with the text colour. With the default sizes,
        // a text of two characters gives a 20 × 20 image, and the marks fall on row 10 at indices
        // 200, 202 and so on to 218.
        for (uint32_t x = 0; x < image.width; x += 2)
            image.pixels[size_t{image.height / 2} * image.width + x] = textColor;
        return true;
    }
    bool AddTexture(const SceneTexture&, GUID& textureId) override {
        host.Record("p5.AddTexture");
        textureId = NewGuid();
        return true;
    }
    bool AddMaterial(const SceneMaterial&, bool, GUID& materialId) override {
        host.Record("p5.AddMaterial");
        materialId = NewGuid();
        return true;
    }
    bool UseMaterial(const GUID&) override {
        host.Record("p5.UseMaterial");
        return true;
    }
    bool AddPolyline(const HostVector<MeshVertex>&, const GUID&) override {
        host.Record("p5.AddPolyline");
        return true;
    }
    bool AddModel(const SceneModelNode&, const GUID&) override {
        host.Record("p5.AddModel");
        return true;
    }
    bool CreateGroup(const GUID&, bool) override {
        host.Record("p5.CreateGroup");
        return true;
    }
    bool SetCurrentGroup(const GUID&) override {
        host.Record("p5.SetCurrentGroup");
        return true;
    }
    bool SetObjectTransform(const GUID&, const AcGeMatrix3d&, int32_t) override {
        host.Record("p5.SetObjectTransform");
        return true;
    }
    // Searches the model nodes only, so an id that was merely passed to AddModel or AddPolyline
    // answers false.
    bool DeleteObject(const GUID& id) override {
        host.Record("p5.DeleteObject");
        return host.nodes.erase(id) != 0;
    }
    bool DeleteGroup(const GUID&) override {
        host.Record("p5.DeleteGroup");
        return true;
    }
    bool DeleteMaterial(const GUID&) override {
        host.Record("p5.DeleteMaterial");
        return true;
    }
    bool SetObjectHidden(const GUID& id, bool hidden) override {
        host.Record("p5.SetObjectHidden");
        const auto found = host.nodes.find(id);
        if (found == host.nodes.end()) return false;
        found->second.hidden = hidden;
        return true;
    }
    bool AddModelNode(const SceneModelNode& node, const GUID& id) override {
        host.Record("p5.AddModelNode");
        // A repeated id is refused, so the first node keeps its placement, hidden flag and
        // transform count.
        if (host.nodes.count(id)) return false;
        host.nodes[id].node = node;
        return true;
    }
    // The matrix replaces the earlier placement and is not combined with it. The counter rises
    // only when the node was found.
    bool SetNodeTransform(const GUID& id, const AcGeMatrix3d& matrix) override {
        host.Record("p5.SetNodeTransform");
        const auto found = host.nodes.find(id);
        if (found == host.nodes.end()) return false;
        found->second.placement = matrix;
        ++found->second.transforms;
        return true;
    }
};

// Registrations are accepted but not stored, so this host never calls a listener itself.
struct Messages : korax::test::ReservedSlotsOf<IMessageService> {
    SceneHost& host;
    explicit Messages(SceneHost& h) : ReservedSlotsOf([&h] { h.Record("reserved"); }), host(h) {}
    bool AddListener(ListenerRegistration*) override {
        host.Record("p6.AddListener");
        return true;
    }
    bool RemoveListener(ListenerRegistration*) override {
        host.Record("p6.RemoveListener");
        return true;
    }
};

struct Viewport : korax::test::ReservedSlotsOf<IViewportService> {
    SceneHost& host;
    explicit Viewport(SceneHost& h) : ReservedSlotsOf([&h] { h.Record("reserved"); }), host(h) {}
    bool GetViewportSize(uint32_t& width, uint32_t& height) override {
        host.Record("p7.GetViewportSize");
        width = host.viewWidth;
        height = host.viewHeight;
        return true;
    }
    // Answers with a null window and false, so the code under test has to manage without a view
    // window.
    bool GetViewWindow(HWND& window) override {
        host.Record("p7.GetViewWindow");
        window = nullptr;
        return false;
    }
};

}  // namespace

// Holds the services by value in one heap block. SceneHost cannot be copied, so the addresses
// given out by Table() stay fixed for the host's whole life.
struct SceneHost::Services {
    explicit Services(SceneHost& host)
        : p0(host),
          p1(host),
          p2(host),
          p3(host),
          p4(host),
          p5(host),
          p6(host),
          p7(host),
          p8(host),
          p9(host) {}
    ReservedService0 p0;
    ModelTree p1;
    View p2;
    ReservedService3 p3;
    Screen p4;
    Scene p5;
    Messages p6;
    Viewport p7;
    ReservedService8 p8;
    ReservedService9 p9;
};

// services_ is the last member declared, so the maps and the call list already exist when *this is
// passed on.
SceneHost::SceneHost() : services_(new Services(*this)) {}

SceneHost::~SceneHost() {
    delete services_;
}

// The table only borrows the services and must not be used once the host is destroyed.
HostInterfaceTable SceneHost::Table() const {
    HostInterfaceTable table;
    table.p0 = &services_->p0;
    table.p1 = &services_->p1;
    table.p2 = &services_->p2;
    table.p3 = &services_->p3;
    table.p4 = &services_->p4;
    table.p5 = &services_->p5;
    table.p6 = &services_->p6;
    table.p7 = &services_->p7;
    table.p8 = &services_->p8;
    table.p9 = &services_->p9;
    return table;
}

// With an angle of 90 degrees focal is 1, and an 800 × 600 view has an aspect of 4/3. A point 10
// ahead and 5 to the right then gets ndcX = 5 / 10 / (4/3) = 0.375 and lands at x = 0.6875, y =
// 0.5. A point behind the eye has a negative depth and still returns true.
bool SceneHost::Project(const AcGePoint3d& world, AcGePoint3d& screen, double& depth) const {
    const AcGeVector3d forward = (camera.target - camera.eye).normal();
    const AcGeVector3d right = forward.crossProduct(camera.up).normal();
    // Derived again from right and forward, so the three axes are perpendicular even when
    // camera.up is tilted against the viewing direction.
    const AcGeVector3d up = right.crossProduct(forward);
    const AcGeVector3d v = world - camera.eye;
    depth = v.dotProduct(forward);
    const double focal = 1.0 / std::tan(camera.angle / 2.0);
    const double aspect = static_cast<double>(viewWidth) / viewHeight;
    // A point level with the eye cannot be divided by its depth, so it is put at the centre of the
    // view and counts as a success.
    if (depth == 0.0) {
        screen.set(0.5, 0.5, 0.0);
        return true;
    }
    const double ndcX = v.dotProduct(right) / depth * focal / aspect;
    const double ndcY = v.dotProduct(up) / depth * focal;
    // Maps -1..1 to 0..1. The minus sign turns y over, because view fractions grow downwards while
    // the camera's up axis grows upwards.
    screen.set(0.5 + ndcX / 2.0, 0.5 - ndcY / 2.0, depth);
    return true;
}

// The name has to match the recorded text exactly, prefix included, as in "p4.MovePicture".
int SceneHost::CountCalls(const std::string& name) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), name));
}

std::vector<const HeldPicture*> SceneHost::PicturesIn(const std::u16string& layer) const {
    std::vector<const HeldPicture*> found;
    // Deleting a picture leaves its id in pictureOrder, so ids without an entry in the map are
    // skipped. The returned pointers lead into the map and hold until that picture is erased;
    // adding others does not disturb them.
    for (const GUID& id : pictureOrder) {
        const auto held = pictures.find(id);
        if (held != pictures.end() && held->second.layer == layer) found.push_back(&held->second);
    }
    return found;
}

}  // namespace labels_test
