/*
 * Stands in for a host so that label code can be timed with hardly any host work in the figures.
 * LeanHost gathers the service stubs into one interface table, and Plugin prepares a temporary
 * picture library and hands that table to the plug-in's entry point. A benchmark gets the shared
 * instance from GetPlugin, calls Open to fill the label registry, then moves the camera between
 * passes with TurnCamera. The view stub and the projection both read g_camera, so they agree on
 * where the camera is. Everything sits in an unnamed namespace, so each source file that includes
 * this has its own camera and plug-in instance.
 */
#pragma once
// The least host the label benchmarks need: every interface answers with the least work the call
// requires, the view's projection is a cheap perspective one, and a loaded plug-in with a picture
// library of ten pictures reports documents of any size. The label and declutter benchmarks
// include it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <vector>

#include "host/model/host_environment.h"
#include "platform/paths.h"
#include "plugin/dispatch/listener.h"
#include "plugin/state/label_registry.h"
#include "plugin/state/singletons.h"
#include "resource-manager/library_folder.h"
#include "sdk/entry_point.h"
#include "sdk/label_proc.h"
#include "tests/support/temp_folder.h"

namespace {

using KORAXAppLabel::CLabelProc;

// Fills an unnamed interface slot with an empty body. The numbers passed must be slots the
// interface declares, since override makes any other number a compile error.
#define LEAN_RESERVED(n) \
    void Reserved##n() override {}

// Set by Plugin's constructor and TurnCamera, and read by View and Project, so a change here
// reaches the plug-in at its next query.
ViewCamera g_camera;

// The view's projection, as cheap as a perspective one gets.
bool Project(const AcGePoint3d& world, AcGePoint3d& screen, double& depth) {
    // Depth is the distance along the viewing direction, not the straight-line distance, and it is
    // negative for a point behind the eye.
    const AcGeVector3d v = world - g_camera.eye;
    const AcGeVector3d forward = (g_camera.target - g_camera.eye).normal();
    depth = v.dotProduct(forward);
    // Only the divisor is replaced at depth zero; the caller still receives the true zero.
    const double d = depth == 0.0 ? 1e-9 : depth;
    // World x and z serve directly as the screen axes, which suits a camera looking roughly along
    // +y. Seen from the origin along +y, the point (50, 100, 20) has depth 100 and lands at (0.75,
    // 0.4), where (0.5, 0.5) is the middle of the view.
    screen.set(0.5 + v.x / d * 0.5, 0.5 - v.z / d * 0.5, depth);
    return true;
}

struct Tree : IModelTreeService {
    LEAN_RESERVED(0)
    LEAN_RESERVED(2)
    LEAN_RESERVED(3)
    LEAN_RESERVED(5)
    LEAN_RESERVED(6)
    LEAN_RESERVED(8)
    LEAN_RESERVED(9)
    bool GetOriginOffset(AcGeVector3d& offset) override {
        offset = AcGeVector3d();
        return true;
    }
    bool RegisterModelType(const ModelTypeRegistration*) override { return true; }
    // Reports success without writing the output point, so the caller's own value stands.
    bool ComputeLabelPosition(const AcGePoint3d&, void*, const SceneModelNode&, AcGePoint3d&,
                              CString) override {
        return true;
    }
    bool SetModelHidden(CString, bool, bool) override { return true; }
};
struct View : IViewService {
    LEAN_RESERVED(0)
    bool GetViewCamera(ViewCamera& camera) override {
        camera = g_camera;
        return true;
    }
};
struct Screen : IScreenObjectService {
    LEAN_RESERVED(0)
    LEAN_RESERVED(2)
    LEAN_RESERVED(13)
    LEAN_RESERVED(15)
    LEAN_RESERVED(17)
    LEAN_RESERVED(19)
    bool AddText(const TextItem&, uint32_t, const GUID&) override { return true; }
    bool AddPicture(const PictureItem&, const GUID&, double) override { return true; }
    bool AddSceneViewPicture(const ViewCamera&, const PictureItem&, const AcGeMatrix3d&, GUID& id,
                             double) override {
        id = NewGuid();
        return true;
    }
    bool MoveText(const GUID&, const TextItem&, uint32_t) override { return true; }
    bool SetPictureTransform(const GUID&, const PictureItem&, const AcGeMatrix3d&) override { return true; }
    bool MovePicture(const GUID&, const PictureItem& item) override {
        // Marks the computed position as used, so that the work of producing it belongs to the
        // measurement.
        benchmark::DoNotOptimize(item.position);
        return true;
    }
    bool UpdateSceneViewPicture(const GUID&, const ViewCamera&, const PictureItem&,
                                const AcGeMatrix3d&) override {
        return true;
    }
    bool LayerExists(CString) override { return true; }
    bool CreateLayer(CString, bool, int32_t) override { return true; }
    bool GetCurrentLayer(CString& name) override {
        name = u"Work";
        return true;
    }
    bool SetCurrentLayer(CString) override { return true; }
    bool DeleteLayer(CString) override { return true; }
    bool DeleteObject(const GUID&) override { return true; }
    bool ProjectPoint(const AcGePoint3d& world, AcGePoint3d& screen, double& depth) override {
        return Project(world, screen, depth);
    }
    bool SetObjectHidden(const GUID&, bool) override { return true; }
};
struct Scene : ISceneObjectService {
    LEAN_RESERVED(0)
    LEAN_RESERVED(5)
    LEAN_RESERVED(7)
    LEAN_RESERVED(9)
    LEAN_RESERVED(11)
    LEAN_RESERVED(14)
    LEAN_RESERVED(17)
    LEAN_RESERVED(19)
    LEAN_RESERVED(21)
    LEAN_RESERVED(22)
    LEAN_RESERVED(23)
    LEAN_RESERVED(24)
    LEAN_RESERVED(25)
    LEAN_RESERVED(26)
    LEAN_RESERVED(27)
    LEAN_RESERVED(28)
    LEAN_RESERVED(29)
    LEAN_RESERVED(30)
    LEAN_RESERVED(31)
    LEAN_RESERVED(32)
    // A picture of the text's size: 8 x 16 pixels a character.
    bool RenderTextImage(CString text, const LOGFONTA&, uint32_t color, uint32_t, RgbaImage& image) override {
        // The length counts UTF-16 units: the seven of "北门 Gate" give a picture of 56 x 16, or 896
        // pixels.
        image.width = 8 * static_cast<uint32_t>(text.GetLength());
        image.height = 16;
        image.pixels = HostVector<uint32_t>(size_t{image.width} * image.height, color);
        // Empty text gives a width of zero and no pixels, which is reported as a failure.
        return image.width != 0;
    }
    bool AddTexture(const SceneTexture&, GUID& id) override {
        id = NewGuid();
        return true;
    }
    bool AddMaterial(const SceneMaterial&, bool, GUID& id) override {
        id = NewGuid();
        return true;
    }
    bool UseMaterial(const GUID&) override { return true; }
    bool AddPolyline(const HostVector<MeshVertex>&, const GUID&) override { return true; }
    bool AddModel(const SceneModelNode&, const GUID&) override { return true; }
    bool CreateGroup(const GUID&, bool) override { return true; }
    bool SetCurrentGroup(const GUID&) override { return true; }
    bool SetObjectTransform(const GUID&, const AcGeMatrix3d&, int32_t) override { return true; }
    bool DeleteObject(const GUID&) override { return true; }
    bool DeleteGroup(const GUID&) override { return true; }
    bool DeleteMaterial(const GUID&) override { return true; }
    bool SetObjectHidden(const GUID&, bool) override { return true; }
    bool AddModelNode(const SceneModelNode&, const GUID&) override { return true; }
    bool SetNodeTransform(const GUID&, const AcGeMatrix3d& matrix) override {
        benchmark::DoNotOptimize(matrix.entry[0][0]);
        return true;
    }
};
// Accepts registrations but keeps none, so no message arrives through this service; Plugin::Open
// calls the listener directly instead.
struct Messages : IMessageService {
    LEAN_RESERVED(0)
    LEAN_RESERVED(1)
    LEAN_RESERVED(2)
    bool AddListener(ListenerRegistration*) override { return true; }
    bool RemoveListener(ListenerRegistration*) override { return true; }
};
struct Viewport : IViewportService {
    LEAN_RESERVED(0)
    LEAN_RESERVED(1)
    LEAN_RESERVED(2)
    LEAN_RESERVED(3)
    LEAN_RESERVED(4)
    LEAN_RESERVED(5)
    LEAN_RESERVED(6)
    LEAN_RESERVED(7)
    LEAN_RESERVED(9)
    LEAN_RESERVED(10)
    LEAN_RESERVED(11)
    LEAN_RESERVED(12)
    LEAN_RESERVED(13)
    LEAN_RESERVED(14)
    LEAN_RESERVED(15)
    LEAN_RESERVED(16)
    LEAN_RESERVED(17)
    bool GetViewportSize(uint32_t& width, uint32_t& height) override {
        // The same size that Plugin gives to the host environment; change the two together.
        width = 800;
        height = 600;
        return true;
    }
    bool GetViewWindow(HWND& window) override {
        window = nullptr;
        return false;
    }
};

// Owns the services that its table points to, so it must outlive the table's use and must not be
// moved.
struct LeanHost {
    Tree modelTree;
    View view;
    Screen screenObjects;
    Scene sceneObjects;
    Messages messageBus;
    Viewport viewport;
    HostInterfaceTable Table() {
        HostInterfaceTable table;
        // This is the Tree object under an unrelated type: good for a null test, but no call may
        // be made through it.
        static IAppReserved0* const present = reinterpret_cast<IAppReserved0*>(&modelTree);  // only tested
        table.reserved0 = present;
        table.modelTree = &modelTree;
        table.view = &view;
        table.screenObjects = &screenObjects;
        table.sceneObjects = &sceneObjects;
        table.messageBus = &messageBus;
        table.viewport = &viewport;
        return table;
    }
};

// Labels serialise into a std::vector while a node's buffers use the host's vector type, so the
// bytes have to be copied across.
HostVector<uint8_t> ToHost(const std::vector<unsigned char>& bytes) {
    HostVector<uint8_t> out;
    out.assign(bytes.begin(), bytes.end());
    return out;
}

// A loaded plug-in with a picture library of ten pictures and no document yet.
struct Plugin {
    // The order matters: the library folder, the view size and the table are all in place before
    // the load command runs.
    Plugin() {
        namespace fs = std::filesystem;
        const fs::path library = folder.path() / "library";
        fs::create_directories(library / "Label" / "Pictures");
        fs::create_directories(library / "packs");
        const fs::path examples = fs::path(KORAX_SOURCE_DIR) / "examples";
        for (const fs::directory_entry& picture :
             fs::directory_iterator(examples / "library" / "Label" / "Pictures")) {
            if (picture.path().extension() != ".png") continue;
            fs::copy_file(picture.path(), library / "Label" / "Pictures" / picture.path().filename());
            pictureNames.push_back(CString::FromUtf8(picture.path().filename().string()));
        }
        // Directory iteration has no guaranteed order; sorting makes the choice of picture for a
        // given signboard repeatable.
        std::sort(pictureNames.begin(), pictureNames.end(),
                  [](const CString& a, const CString& b) { return a.View() < b.View(); });
        fs::copy_file(examples / "packs" / "NorthLabel.png", library / "packs" / "NorthLabel.png");
        KORAXResourceManager::SetLibraryFolder(FromNativePath(library.string()));
        env.SetViewSize(800, 600);
        table = host.Table();
        EntryCommand load;
        load.code = 3;
        // Points at the member, not at a local copy, so the address stays valid after the
        // constructor returns.
        load.argument = &table;
        KORAXAPPEntryPoint(&load);
        // The same eye that TurnCamera computes for angle zero: 150 units from the target along y,
        // at height 10.
        g_camera.eye = AcGePoint3d(0.0, -50.0, 10.0);
        g_camera.target = AcGePoint3d(0.0, 100.0, 0.0);
    }

    enum Kinds { kMixed, kFixedOnly, kSignboardsOnly };

    // Reports a document of `count` labels (by kinds: half of them signboards, or all of one
    // kind), spread in front of the camera at depths with many ties; signboard i shows picture
    // i % 10.
    void Open(int64_t count, bool threeDimensional, Kinds kinds = kMixed) {
        KORAXAppLabel::CListener& listener = KORAXAppLabel::GetListener();
        // Set before the startup message is delivered, so its handler runs with these values in
        // place.
        listener.otherLabelMode = threeDimensional;
        listener.otherLabelsHidden = false;
        HostMessage startup;
        startup.code = 0x6000001d;
        listener.OnMessage(&startup);
        // The fixed seed makes documents of the same count repeat the same positions from run to
        // run.
        std::mt19937 random(7);
        // Whole numbers from 0 to 250 leave only 251 values, so 1000 labels average about four to
        // a value. This is what produces the ties.
        std::uniform_int_distribution<int> depth(0, 250);
        std::uniform_real_distribution<double> across(-100.0, 100.0);
        KORAXAppLabel::LabelRegistry& registry = KORAXAppLabel::GetLabelRegistry();
        std::vector<unsigned char> bytes;
        for (int64_t i = 0; i < count; ++i) {
            SceneModelNode node;
            // The letter repeats after 26 labels and the index keeps names distinct: label 0 is
            // "标注A0" and label 27 is "标注B27".
            node.name = CString(u"标注") + CString(std::u16string(1, static_cast<char16_t>(u'A' + i % 26)));
            node.name.AppendFormat(u"%lld", static_cast<long long>(i));
            // In a mixed document even indices are fixed labels, so a count of 5 gives three fixed
            // labels and two signboards.
            const bool fixed = kinds == kFixedOnly || (kinds == kMixed && i % 2 == 0);
            if (fixed) {
                CLabelProc::FixedLabel label;
                label.text = u"北门 Gate";
                // Both branches draw x first and then y, so label i stands at the same place
                // whichever kind is chosen. Keep this order when editing either branch.
                label.x = across(random);
                label.y = depth(random);
                label.z = 2.0;
                label.GetDataIntoBuffer(bytes);
                node.data.text2 = u"固定名标注";
                node.data.buffers.push_back(ToHost(bytes));
                registry.AppendNode(registry.fixedLabelNodes, node);
            } else {
                CLabelProc::PicLabel label;
                // Halving the index lets the signboards of a mixed document, at i = 1, 3, 5, take
                // pictures 0, 1, 2 in turn; i = 23 gives 11 % 10 = 1. With signboards only,
                // neighbours share a picture in pairs. The list must not be empty, or the
                // remainder divides by zero.
                label.picture = pictureNames[static_cast<size_t>(i / 2) % pictureNames.size()];
                label.width = 3.0;
                label.height = 4.0;
                label.x = across(random);
                label.y = depth(random);
                label.hintText = u"入口";
                label.GetDataIntoBuffer(bytes);
                node.data.text2 = u"标识牌标注";
                node.data.buffers.push_back(ToHost(bytes));
                registry.AppendNode(registry.signboardNodes, node);
            }
        }
    }

    // Must stay ahead of env, whose initialiser uses its path; being declared first, it is also
    // destroyed last.
    korax::test::TempFolder folder{"bench"};
    korax::host::HostEnvironment env{folder.path()};
    LeanHost host;
    HostInterfaceTable table{};
    std::vector<CString> pictureNames;
};

Plugin& GetPlugin() {
    // Loaded on the first call and kept until the program exits, so the benchmarks of one source
    // file share its registry and settings.
    static Plugin plugin;
    return plugin;
}

// The inverted rate reads as time per label: 1000 labels in a pass of 2 ms show as 2 microseconds.
// A source file that includes this without calling it gets no unused-function warning.
[[maybe_unused]] void PerLabel(benchmark::State& state, int64_t labels) {
    state.SetItemsProcessed(state.iterations() * labels);
    state.counters["per_label"] =
        benchmark::Counter(static_cast<double>(labels),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The camera turns a quarter degree about its target between passes.
void TurnCamera(int pass) {
    // For passes counted from 0 the angle runs from -5 to 4.75 degrees, then jumps back to -5 at
    // pass 40, so the labels stay in front of the camera.
    const double angle = (pass % 40 - 20) * 0.25 * std::acos(-1.0) / 180.0;
    // A circle of radius 150 around the target's x and y. The target itself is left alone, and
    // pass 20 puts the eye back at its starting point (0, -50, 10).
    g_camera.eye = AcGePoint3d(150.0 * std::sin(angle), 100.0 - 150.0 * std::cos(angle), 10.0);
}

}  // namespace
