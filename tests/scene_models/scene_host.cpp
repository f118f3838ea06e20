/*
 * Plays the host's side of the interface table: four services write the calls they get into one
 * shared SceneHost and answer with the values and flags a test has set there. Calls are noted
 * through Record, so one list keeps their order across all four services. Methods that the tests
 * do not expect to be reached record "unexpected" and return false, which spoils a comparison of
 * the call list. The services refer back to the host and are owned by it, so the pointers from
 * Table are good only while the host lives.
 */
#include "tests/scene_models/scene_host.h"

#include "tests/support/reserved_slots.h"

namespace scene_test {

namespace {

class ModelTree final : public korax::test::ReservedSlotsOf<IModelTreeService> {
  public:
    explicit ModelTree(SceneHost& host) : host_(host) {}
    bool GetOriginOffset(AcGeVector3d& offset) override {
        host_.Record("GetOriginOffset");
        // This service has no switch for refusing a call; tests steer it through the offset alone.
        offset = host_.originOffset;
        return true;
    }
    bool RegisterModelType(const ModelTypeRegistration*) override { return Unexpected(); }
    bool ComputeLabelPosition(const AcGePoint3d&, void*, const SceneModelNode&, AcGePoint3d&,
                              CString) override {
        return Unexpected();
    }
    bool SetModelHidden(CString name, bool hidden, bool hostFlag) override {
        host_.Record("SetModelHidden");
        host_.modelHidden.push_back({name.Str(), hidden, hostFlag});
        return true;
    }

  private:
    // Does not fail the test by itself: the entry shows only when a test compares host.calls.
    // Output arguments stay as the caller set them.
    bool Unexpected() {
        host_.Record("unexpected");
        return false;
    }
    SceneHost& host_;
};

class Screen final : public korax::test::ReservedSlotsOf<IScreenObjectService> {
  public:
    explicit Screen(SceneHost& host) : host_(host) {}
    bool AddText(const TextItem&, uint32_t, const GUID&) override { return Unexpected(); }
    bool AddPicture(const PictureItem& item, const GUID& id, double value) override {
        host_.Record("AddPicture");
        // The arguments are kept before the answer is given, so a refused picture also appears in
        // the list.
        host_.pictures.push_back({item, id, value});
        return host_.pictureOk;
    }
    bool AddSceneViewPicture(const ViewCamera&, const PictureItem&, const AcGeMatrix3d&, GUID&,
                             double) override {
        return Unexpected();
    }
    bool MoveText(const GUID&, const TextItem&, uint32_t) override { return Unexpected(); }
    bool SetPictureTransform(const GUID&, const PictureItem&, const AcGeMatrix3d&) override {
        return Unexpected();
    }
    bool MovePicture(const GUID&, const PictureItem&) override { return Unexpected(); }
    bool UpdateSceneViewPicture(const GUID&, const ViewCamera&, const PictureItem&,
                                const AcGeMatrix3d&) override {
        return Unexpected();
    }
    bool LayerExists(CString) override { return Unexpected(); }
    bool CreateLayer(CString, bool, int32_t) override { return Unexpected(); }
    bool GetCurrentLayer(CString&) override { return Unexpected(); }
    bool SetCurrentLayer(CString) override { return Unexpected(); }
    bool DeleteLayer(CString) override { return Unexpected(); }
    bool DeleteObject(const GUID&) override { return Unexpected(); }
    bool ProjectPoint(const AcGePoint3d& world, AcGePoint3d& screen, double& depth) override {
        host_.Record("ProjectPoint");
        host_.projected.push_back(world);
        // A refusal comes after the point is recorded and leaves screen and depth untouched, so a
        // caller that ignores the result works with its own old values.
        if (!host_.projectOk) return false;
        screen = host_.screenPoint;
        depth = host_.depth;
        return true;
    }
    bool SetObjectHidden(const GUID&, bool) override { return Unexpected(); }

  private:
    bool Unexpected() {
        host_.Record("unexpected");
        return false;
    }
    SceneHost& host_;
};

class Scene final : public korax::test::ReservedSlotsOf<ISceneObjectService> {
  public:
    explicit Scene(SceneHost& host) : host_(host) {}
    bool RenderTextImage(CString text, const LOGFONTA& font, uint32_t textColor, uint32_t backgroundColor,
                         RgbaImage& image) override {
        host_.Record("RenderTextImage");
        host_.renders.push_back({text.Str(), font, textColor, backgroundColor});
        if (!host_.renderOk) return false;
        // The same picture that RenderedPicture gives to the tests, so they can compare it with
        // what arrives in a texture or a registry record.
        image = host_.RenderedPicture();
        return true;
    }
    bool AddTexture(const SceneTexture& texture, GUID& textureId) override {
        host_.Record("AddTexture");
        host_.textures.push_back(texture);
        if (!host_.textureOk) return false;
        // Every texture of one host gets this same id, so tests can tell whether a material
        // carries the id returned here.
        textureId = host_.hostTextureId;
        return true;
    }
    bool AddMaterial(const SceneMaterial& material, bool value, GUID& materialId) override {
        host_.Record("AddMaterial");
        // The comparison of addresses tells whether the caller passed the material's own id field
        // as the output. It must be made during the call, since the list keeps only a copy.
        // Nothing is written to materialId, so the caller's id stands.
        host_.materials.push_back({material, value, &materialId == &material.id});
        return host_.materialOk;
    }
    bool UseMaterial(const GUID&) override { return Unexpected(); }
    bool AddPolyline(const HostVector<MeshVertex>&, const GUID&) override { return Unexpected(); }
    bool AddModel(const SceneModelNode&, const GUID&) override { return Unexpected(); }
    bool CreateGroup(const GUID& id, bool value) override {
        host_.Record("CreateGroup");
        host_.groups.push_back({id, value});
        return host_.groupOk;
    }
    bool SetCurrentGroup(const GUID&) override { return Unexpected(); }
    bool SetObjectTransform(const GUID&, const AcGeMatrix3d&, int32_t) override { return Unexpected(); }
    bool DeleteObject(const GUID&) override { return Unexpected(); }
    bool DeleteGroup(const GUID&) override { return Unexpected(); }
    bool DeleteMaterial(const GUID&) override { return Unexpected(); }
    bool SetObjectHidden(const GUID&, bool) override { return Unexpected(); }
    bool AddModelNode(const SceneModelNode& node, const GUID& id) override {
        host_.Record("AddModelNode");
        host_.nodes.push_back({node, id});
        return host_.nodeOk;
    }
    bool SetNodeTransform(const GUID&, const AcGeMatrix3d&) override { return Unexpected(); }

  private:
    bool Unexpected() {
        host_.Record("unexpected");
        return false;
    }
    SceneHost& host_;
};

class Viewport final : public korax::test::ReservedSlotsOf<IViewportService> {
  public:
    explicit Viewport(SceneHost& host) : host_(host) {}
    bool GetViewportSize(uint32_t& width, uint32_t& height) override {
        host_.Record("GetViewportSize");
        // The call succeeds even for a size of zero; that is how a test presents a view without
        // extent.
        width = host_.viewWidth;
        height = host_.viewHeight;
        return true;
    }
    bool GetViewWindow(HWND&) override {
        host_.Record("unexpected");
        return false;
    }

  private:
    SceneHost& host_;
};

}  // namespace

// Keeps the four services together in one allocation. They are built while SceneHost is still
// under construction, which works because their constructors only store the reference.
struct SceneHost::Services {
    explicit Services(SceneHost& host) : modelTree(host), screen(host), scene(host), viewport(host) {}
    ModelTree modelTree;
    Screen screen;
    Scene scene;
    Viewport viewport;
};

SceneHost::SceneHost() : services_(new Services(*this)) {
    // A fresh id that is not null, so a texture id left unset by the code under test cannot match
    // it by chance.
    hostTextureId = NewGuid();
}

SceneHost::~SceneHost() {
    // The delete stands here because Services is a complete type only in this file.
    delete services_;
}

HostInterfaceTable SceneHost::Table() const {
    // Slots not set below keep the defaults of HostInterfaceTable. The table is returned by value,
    // so DropInterface can clear a slot without changing the host.
    HostInterfaceTable table;
    table.p1 = &services_->modelTree;
    table.p4 = &services_->screen;
    table.p5 = &services_->scene;
    table.p7 = &services_->viewport;
    return table;
}

void SceneHost::Record(const char* call) {
    calls.emplace_back(call);
    // The hook runs after the call is listed but before the service reads its answer, because the
    // services call Record first. A hook can thus still change the outcome of the very call it is
    // told about.
    if (duringCall) duringCall(call);
}

RgbaImage SceneHost::RenderedPicture() const {
    RgbaImage image;
    image.width = renderedWidth;
    image.height = renderedHeight;
    // The cast makes the product a size_t, so it is not formed in a narrower type. A width or
    // height of 0 gives an empty picture.
    image.pixels.resize(static_cast<size_t>(renderedWidth) * renderedHeight);
    // Each pixel gets its own value, 1 to 8000 for 200 x 40, so a picture that was shifted,
    // cropped or left blank does not compare equal.
    for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<uint32_t>(i + 1);
    return image;
}

}  // namespace scene_test
