// Cost, in the plug-in, of one refresh pass's mini-map update with a host that only answers:
// following a camera that stays inside the shown window (two texture-matrix updates) and one that
// has left it (the top view rendered again, then the two updates).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "platform/environment.h"
#include "platform/paths.h"
#include "platform/picture/image.h"
#include "plugin/overlays/viewport_map.h"
#include "plugin/state/host_table.h"
#include "plugin/state/singletons.h"
#include "resource-manager/library_folder.h"
#include "sdk/screen_object_service.h"
#include "sdk/view_service.h"
#include "tests/support/temp_folder.h"

namespace {

// An invented handle with no window behind it. The provider installed in MapSetup names it as the
// main window and answers 1600 x 900 for whatever handle it is asked about.
HWND const kMainWindow = reinterpret_cast<HWND>(0x4242);

class IdleScreen final : public IScreenObjectService {
  public:
    // Both totals run on from the first refresh in MapSetup and are not reset, so a reader has to
    // take the difference between two moments, as FollowCamera does.
    uint64_t transforms = 0;
    uint64_t renders = 0;

    void Reserved0() override {}
    bool AddText(const TextItem&, uint32_t, const GUID&) override { return true; }
    void Reserved2() override {}
    bool AddPicture(const PictureItem&, const GUID&, double) override { return true; }
    bool AddSceneViewPicture(const ViewCamera&, const PictureItem&, const AcGeMatrix3d&, GUID& id,
                             double) override {
        // The caller receives the picture's id through this reference, so it has to be filled
        // before success is reported.
        id = NewGuid();
        // Creating the scene view counts as a rendering just like updating it, so the total covers
        // both ways the top view can be drawn.
        ++renders;
        return true;
    }
    bool MoveText(const GUID&, const TextItem&, uint32_t) override { return true; }
    bool SetPictureTransform(const GUID&, const PictureItem&, const AcGeMatrix3d&) override {
        ++transforms;
        return true;
    }
    bool MovePicture(const GUID&, const PictureItem&) override { return true; }
    bool UpdateSceneViewPicture(const GUID&, const ViewCamera&, const PictureItem&,
                                const AcGeMatrix3d&) override {
        ++renders;
        return true;
    }
    bool LayerExists(CString) override { return true; }
    bool CreateLayer(CString, bool, int32_t) override { return true; }
    bool GetCurrentLayer(CString&) override { return true; }
    bool SetCurrentLayer(CString) override { return true; }
    void Reserved13() override {}
    bool DeleteLayer(CString) override { return true; }
    void Reserved15() override {}
    bool DeleteObject(const GUID&) override { return true; }
    void Reserved17() override {}
    bool ProjectPoint(const AcGePoint3d&, AcGePoint3d&, double&) override { return false; }
    void Reserved19() override {}
    bool SetObjectHidden(const GUID&, bool) override { return true; }
};

class MovingView final : public IViewService {
  public:
    // Public so that a benchmark can move the camera by writing here; the next GetViewCamera call
    // copies out the new values.
    ViewCamera camera;
    void Reserved0() override {}
    bool GetViewCamera(ViewCamera& out) override {
        out = camera;
        return true;
    }
};

// A 1600 x 900 view, a library whose packs folder holds the camera marker, and the map built once.
struct MapSetup {
    MapSetup() {
        std::filesystem::create_directories(root / "packs");
        std::filesystem::create_directories(root / "Label" / "Pictures");
        KORAXResourceManager::SetLibraryFolder(FromNativePath(root.string()));
        CImage marker;
        // A failed setup step ends the process, so no timings are reported for a map without its
        // marker picture.
        if (!marker.Create(32, 32, 24, 0)) std::abort();
        if (marker.Save(FromNativePath((root / "packs" / "Camera.png").string()).View()) != S_OK)
            std::abort();

        EnvironmentProvider provider;
        provider.mainWindow = [] { return kMainWindow; };
        provider.clientRect = [](HWND, RECT& rect) {
            rect = RECT{0, 0, 1600, 900};
            return true;
        };
        SetEnvironmentProvider(std::move(provider));

        // The table holds plain pointers to members of this object, so the object must stay in
        // place for as long as the plug-in may use them.
        table.view = &view;
        table.screenObjects = &screen;
        KORAXAppLabel::StoreHostInterfaceTable(&table);
        view.camera.eye.set(0.0, 0.0, 80.0);
        view.camera.target.set(30.0, 40.0, 0.0);
        KORAXAppLabel::ViewportMapState& map = KORAXAppLabel::GetViewportMapState();
        map.shown = true;
        KORAXAppLabel::RefreshViewportMap(map);
    }
    // Declared before root because members are initialised in this order and root asks folder for
    // its path; both are ready when the constructor body runs.
    const korax::test::TempFolder folder{"bench-map"};
    const std::filesystem::path root = folder.path();
    IdleScreen screen;
    MovingView view;
    HostInterfaceTable table{};
};

MapSetup& Setup() {
    // Built on the first call, before that benchmark's timed loop, then shared by both benchmarks
    // until the program exits. The stored table therefore stays valid between runs.
    static MapSetup setup;
    return setup;
}

// Alternates the camera between x = 0 and x = step on every pass.
void FollowCamera(benchmark::State& state, double step) {
    MapSetup& setup = Setup();
    KORAXAppLabel::ViewportMapState& map = KORAXAppLabel::GetViewportMapState();
    // The starting totals leave out the setup's own refresh and any earlier runs.
    const uint64_t transforms = setup.screen.transforms;
    const uint64_t renders = setup.screen.renders;
    bool away = false;
    for (auto _ : state) {
        // The first pass goes to step and the second back to 0, so within a run each later pass
        // sees a move of the full step.
        away = !away;
        setup.view.camera.eye.x = away ? step : 0.0;
        // The target keeps the 30-unit lead set up in MapSetup, so the view direction stays (30,
        // 40, -80) and only the position changes.
        setup.view.camera.target.x = setup.view.camera.eye.x + 30.0;
        KORAXAppLabel::RefreshViewportMap(map);
    }
    const double passes = static_cast<double>(state.iterations());
    // An average over the run: 2000 calls in 1000 passes give 2.
    state.counters["transforms/pass"] = static_cast<double>(setup.screen.transforms - transforms) / passes;
    state.counters["renders/pass"] = static_cast<double>(setup.screen.renders - renders) / passes;
}

// 100 units stay well inside the 468-unit margin of the default 390-pixel map.
void BM_MiniMapFollowInsideWindow(benchmark::State& state) {
    FollowCamera(state, 100.0);
}
// 1000 units leave the window around the last rendering every time.
void BM_MiniMapFollowLeavingWindow(benchmark::State& state) {
    // The way back to 0 is as far from a rendering made at x = 1000 as the way out, so both
    // directions exceed the 468-unit margin.
    FollowCamera(state, 1000.0);
}

BENCHMARK(BM_MiniMapFollowInsideWindow);
BENCHMARK(BM_MiniMapFollowLeavingWindow);

}  // namespace
