/*
 * Provides a host whose services answer with fixed values and log what they are asked, and an
 * environment whose clock, pointer, keys and window are plain fields. Each service keeps a
 * reference to its FakeHost; an override saves the arguments worth checking, then goes through
 * Record, which logs the name and runs the duringCall hook, and finally returns true. The
 * environment works the other way round: provider callbacks read the live FakeEnvironment through
 * one file-level pointer, so one instance at a time may exist. Both must outlive the code that
 * uses them, since tables and callbacks hold plain pointers.
 */
#include "tests/core/fake_host.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/paths.h"
#include "tests/support/reserved_slots.h"

namespace fake {

namespace {

// The lambda captures the parameter h, not the member host, because the base is constructed before
// the member is. As h is itself a reference, the capture refers to the FakeHost and stays valid
// after the constructor returns. The other services follow the same pattern.
struct ReservedService0 : korax::test::ReservedSlotsOf<IAppReserved0> {
    FakeHost& host;
    explicit ReservedService0(FakeHost& h) : ReservedSlotsOf([&h] { h.Record("reserved"); }), host(h) {}
};
struct ReservedService3 : korax::test::ReservedSlotsOf<IAppReserved3> {
    FakeHost& host;
    explicit ReservedService3(FakeHost& h) : ReservedSlotsOf([&h] { h.Record("reserved"); }), host(h) {}
};
struct ReservedService8 : korax::test::ReservedSlotsOf<IAppReserved8> {
    FakeHost& host;
    explicit ReservedService8(FakeHost& h) : ReservedSlotsOf([&h] { h.Record("reserved"); }), host(h) {}
};
struct ReservedService9 : korax::test::ReservedSlotsOf<IAppReserved9> {
    FakeHost& host;
    explicit ReservedService9(FakeHost& h) : ReservedSlotsOf([&h] { h.Record("reserved"); }), host(h) {}
};

struct ModelTree : korax::test::ReservedSlotsOf<IModelTreeService> {
    FakeHost& host;
    explicit ModelTree(FakeHost& h) : ReservedSlotsOf([&h] { h.Record("reserved"); }), host(h) {}
    bool GetOriginOffset(AcGeVector3d& offset) override {
        offset = AcGeVector3d(10.0, 20.0, 30.0);
        host.Record("p1.GetOriginOffset");
        return true;
    }
    bool RegisterModelType(const ModelTypeRegistration* r) override {
        // The strings are copied into the record, so a test can check them after the caller's
        // registration is gone.
        host.modelTypes.push_back({r->id, r->owner, r->caption.Str(), r->text1.Str(), r->text2.Str(),
                                   r->flag1, r->flag2, r->flag3});
        host.Record("p1.RegisterModelType");
        return true;
    }
    bool ComputeLabelPosition(const AcGePoint3d& point, void* hostData, const SceneModelNode& node,
                              AcGePoint3d& position, CString text) override {
        // Must come before the assignment below: position is both input and output, and the record
        // keeps the incoming value. With the defaults, a caller passing (0, 0, 0) is logged with
        // that and gets (1, 2, 3) back.
        host.computeCalls.push_back({point, hostData, node.name.Str(), position, text.Str()});
        position = host.computedPosition;
        host.Record("p1.ComputeLabelPosition");
        return true;
    }
    bool SetModelHidden(CString name, bool hidden, bool hostFlag) override {
        host.modelHidden.push_back({name.Str(), hidden, hostFlag});
        host.Record("p1.SetModelHidden");
        return true;
    }
};

struct View : korax::test::ReservedSlotsOf<IViewService> {
    FakeHost& host;
    explicit View(FakeHost& h) : ReservedSlotsOf([&h] { h.Record("reserved"); }), host(h) {}
    // Leaves the record untouched, so a caller that passes a default ViewCamera goes on with
    // target (100, 0, 0).
    bool GetViewCamera(ViewCamera&) override {
        host.Record("p2.GetViewCamera");
        return true;
    }
};

// Keeps no layers or objects: every call succeeds whatever name or id it gets, so LayerExists is
// true even for a layer nobody created. Output arguments are not written, and callers keep the
// values they put there.
struct Screen : korax::test::ReservedSlotsOf<IScreenObjectService> {
    FakeHost& host;
    explicit Screen(FakeHost& h) : ReservedSlotsOf([&h] { h.Record("reserved"); }), host(h) {}
    bool Note(const char* call) {
        host.Record(call);
        return true;
    }
    bool AddText(const TextItem&, uint32_t, const GUID&) override { return Note("p4.AddText"); }
    bool AddPicture(const PictureItem&, const GUID&, double) override { return Note("p4.AddPicture"); }
    bool AddSceneViewPicture(const ViewCamera&, const PictureItem&, const AcGeMatrix3d&, GUID&,
                             double) override {
        return Note("p4.AddSceneViewPicture");
    }
    bool MoveText(const GUID&, const TextItem&, uint32_t) override { return Note("p4.MoveText"); }
    bool SetPictureTransform(const GUID&, const PictureItem&, const AcGeMatrix3d&) override {
        return Note("p4.SetPictureTransform");
    }
    bool MovePicture(const GUID&, const PictureItem&) override { return Note("p4.MovePicture"); }
    bool UpdateSceneViewPicture(const GUID&, const ViewCamera&, const PictureItem&,
                                const AcGeMatrix3d&) override {
        return Note("p4.UpdateSceneViewPicture");
    }
    bool LayerExists(CString) override { return Note("p4.LayerExists"); }
    bool CreateLayer(CString, bool, int32_t) override { return Note("p4.CreateLayer"); }
    bool GetCurrentLayer(CString&) override { return Note("p4.GetCurrentLayer"); }
    bool SetCurrentLayer(CString) override { return Note("p4.SetCurrentLayer"); }
    bool DeleteLayer(CString) override { return Note("p4.DeleteLayer"); }
    bool DeleteObject(const GUID&) override { return Note("p4.DeleteObject"); }
    bool ProjectPoint(const AcGePoint3d&, AcGePoint3d&, double&) override { return Note("p4.ProjectPoint"); }
    bool SetObjectHidden(const GUID& id, bool hidden) override {
        // Stored before Note, so a duringCall hook already finds this entry in screenHidden.
        host.screenHidden.push_back({id, hidden});
        return Note("p4.SetObjectHidden");
    }
};

// Answers like Screen, but under the "p5." prefix, which tells apart methods both interfaces have,
// such as DeleteObject. Only ids passed to DeleteObject reach sceneDeleted; groups and materials
// leave just their call name.
struct Scene : korax::test::ReservedSlotsOf<ISceneObjectService> {
    FakeHost& host;
    explicit Scene(FakeHost& h) : ReservedSlotsOf([&h] { h.Record("reserved"); }), host(h) {}
    bool Note(const char* call) {
        host.Record(call);
        return true;
    }
    bool RenderTextImage(CString, const LOGFONTA&, uint32_t, uint32_t, RgbaImage&) override {
        return Note("p5.RenderTextImage");
    }
    bool AddTexture(const SceneTexture&, GUID&) override { return Note("p5.AddTexture"); }
    bool AddMaterial(const SceneMaterial&, bool, GUID&) override { return Note("p5.AddMaterial"); }
    bool UseMaterial(const GUID&) override { return Note("p5.UseMaterial"); }
    bool AddPolyline(const HostVector<MeshVertex>&, const GUID&) override { return Note("p5.AddPolyline"); }
    bool AddModel(const SceneModelNode&, const GUID&) override { return Note("p5.AddModel"); }
    bool CreateGroup(const GUID&, bool) override { return Note("p5.CreateGroup"); }
    bool SetCurrentGroup(const GUID&) override { return Note("p5.SetCurrentGroup"); }
    bool SetObjectTransform(const GUID&, const AcGeMatrix3d&, int32_t) override {
        return Note("p5.SetObjectTransform");
    }
    bool DeleteObject(const GUID& id) override {
        host.sceneDeleted.push_back(id);
        return Note("p5.DeleteObject");
    }
    bool DeleteGroup(const GUID&) override { return Note("p5.DeleteGroup"); }
    bool DeleteMaterial(const GUID&) override { return Note("p5.DeleteMaterial"); }
    bool SetObjectHidden(const GUID& id, bool hidden) override {
        host.sceneHidden.push_back({id, hidden});
        return Note("p5.SetObjectHidden");
    }
    bool AddModelNode(const SceneModelNode&, const GUID&) override { return Note("p5.AddModelNode"); }
    bool SetNodeTransform(const GUID&, const AcGeMatrix3d&) override { return Note("p5.SetNodeTransform"); }
};

struct Messages : korax::test::ReservedSlotsOf<IMessageService> {
    FakeHost& host;
    explicit Messages(FakeHost& h) : ReservedSlotsOf([&h] { h.Record("reserved"); }), host(h) {}
    bool AddListener(ListenerRegistration* registration) override {
        // Keeps the caller's pointer rather than a copy, so a test can match a removal to its
        // addition by address and reach the listener through it. The registration must still be
        // alive when a test does so. Messages are never sent from here; tests call the listener
        // themselves.
        host.addedListeners.push_back(registration);
        host.Record("p6.AddListener");
        return true;
    }
    bool RemoveListener(ListenerRegistration* registration) override {
        host.removedListeners.push_back(registration);
        host.Record("p6.RemoveListener");
        return true;
    }
};

struct Viewport : korax::test::ReservedSlotsOf<IViewportService> {
    FakeHost& host;
    explicit Viewport(FakeHost& h) : ReservedSlotsOf([&h] { h.Record("reserved"); }), host(h) {}
    bool GetViewportSize(uint32_t& width, uint32_t& height) override {
        // Same size as the default clientRect of FakeEnvironment, but not linked to it: a test
        // that changes one must allow for the other staying at 800 by 600.
        width = 800;
        height = 600;
        host.Record("p7.GetViewportSize");
        return true;
    }
    bool GetViewWindow(HWND& window) override {
        // The environment answers for this handle only once a test has set mainWindow to it; by
        // default mainWindow is null.
        window = FakeWindow();
        host.Record("p7.GetViewWindow");
        return true;
    }
};

}  // namespace

// Holds the services by value, so their addresses stay fixed for the life of the FakeHost and can
// be handed out in the table.
struct FakeHost::Services {
    explicit Services(FakeHost& host)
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

// The services refer back to this object, which is why FakeHost cannot be copied.
FakeHost::FakeHost() : services_(new Services(*this)) {}

FakeHost::~FakeHost() {
    // Has to be here, where Services is a complete type; the header only declares it.
    delete services_;
}

// The pointers are borrowed: the table, and any copy of it, is usable only while this FakeHost
// lives.
HostInterfaceTable FakeHost::Table() const {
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
    table.value = 2.5;
    return table;
}

void FakeHost::Record(const char* call) {
    calls.emplace_back(call);
    // Runs after the append, so the hook sees its own call as the last entry. A hook that calls
    // the host again re-enters here and must stop itself. The test for an empty function is needed
    // because calling one throws.
    if (duringCall) duringCall(calls.back());
}

HWND FakeWindow() {
    // The address of a static gives a non-null handle that is the same on every call. It serves
    // for comparison only.
    static int window;
    return reinterpret_cast<HWND>(&window);
}

namespace {
FakeEnvironment* current = nullptr;
}  // namespace

FakeEnvironment::FakeEnvironment() {
    current = this;
    std::string pattern = (std::filesystem::temp_directory_path() / "korax-core-XXXXXX").string();
    // mkdtemp writes the unique suffix over the X characters in place, hence the writable string.
    // Without a folder the test would have nowhere private for its settings, so the process stops.
    if (!mkdtemp(pattern.data())) std::abort();
    folder = pattern;
    const CString windowsFolder = FromNativePath(folder);
    settingsFile = windowsFolder.Str() + u"\\Config.ini";
    module_ = RegisterModule((windowsFolder + u"\\host.exe").View());
    // Read before the next line replaces it, so the destructor can put it back.
    savedResource_ = AfxGetResourceHandle();
    AfxSetResourceHandle(module_);

    EnvironmentProvider provider;
    // The callbacks look up the fields when called, so a test can change clock or cursor at any
    // time and the next query sees it.
    provider.tickCount = [] { return current->clock; };
    provider.cursorPos = [] { return current->cursor; };
    provider.keyDown = [](int key) { return key == VK_ESCAPE && current->escapeDown; };
    provider.mainWindow = [] { return current->mainWindow; };
    provider.clientRect = [](HWND window, RECT& rect) {
        // The null check matters because mainWindow starts as null: without it, a null window
        // would compare equal and get an answer.
        if (!window || window != current->mainWindow) return false;
        rect = current->clientRect;
        return true;
    };
    provider.screenToClient = [](HWND window, POINT& point) {
        if (!window || window != current->mainWindow) return false;
        // With clientOrigin (100, 50), the screen point (130, 70) becomes (30, 20).
        point.x -= current->clientOrigin.x;
        point.y -= current->clientOrigin.y;
        return true;
    };
    provider.cursorSize = [](SIZE& size) {
        if (!current->hasCursor) return false;
        size = current->cursorSize;
        return true;
    };
    saved_ = SetEnvironmentProvider(std::move(provider));
}

// Undoes the constructor. The provider goes first, so no callback can reach current once it is
// null, and the resource handle is restored before the module it pointed to is unregistered. The
// error_code form of remove_all reports a failed deletion without throwing, as an exception
// leaving a destructor would end the process.
FakeEnvironment::~FakeEnvironment() {
    SetEnvironmentProvider(std::move(saved_));
    AfxSetResourceHandle(savedResource_);
    UnregisterModule(module_);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    current = nullptr;
}

}  // namespace fake
