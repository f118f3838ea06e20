// Time to draw one 1600 × 900 frame of the sample document with the plug-in's labels, north arrow
// and mini-map, in both display modes: the scene pass, the overlay layers, the mini-map's scene
// view and the read-back. Pictures stay uploaded between frames, as they do in a running view;
// the first frame (uploads and text rendering) is measured on its own.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "host/render/headless_view.h"
#include "host/services/reference_host.h"
#include "platform/paths.h"
#include "resource-manager/library_folder.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace korax::host;

fs::path SampleDocument() {
    const fs::path labels = fs::path(KORAX_SOURCE_DIR) / "examples" / "labels.kxdoc.json";
    return fs::exists(labels) ? labels : fs::path(KORAX_SOURCE_DIR) / "examples" / "sample.kxdoc.json";
}

// A host with the sample document open at the demo's first camera, in a throwaway home.
struct SampleView {
    explicit SampleView(bool threeDimensional) {
        const fs::path library = fs::path(KORAX_SOURCE_DIR) / "examples" / "library";
        if (fs::exists(library)) KORAXResourceManager::SetLibraryFolder(FromNativePath(library.string()));
        HostConfig config;
        config.home = home;
        host = std::make_unique<ReferenceHost>(config);
        host->LoadPlugin(KORAX_PLUGIN_FILE);
        host->StartScene();
        host->ResizeView(1600, 900);
        host->SetOption("Options", "ShowMap", "1", {});
        host->SetOption("Options", "ShowOtherLabelMode", threeDimensional ? "1" : "0", {0x60000028});
        host->OpenDocument(LoadDocument(SampleDocument()), SampleDocument().string());
        ViewCamera camera = host->State().camera;
        camera.eye.set(0, -260, 120);
        camera.target.set(0, 0, 10);
        host->SetCamera(camera);
        host->AdvanceClock(3100);
        host->Idle();
    }
    ~SampleView() {
        host->UnloadPlugin();
        host.reset();
    }

    const korax::test::TempFolder homeFolder{"bench"};
    const fs::path home = homeFolder.path();
    std::unique_ptr<ReferenceHost> host;
};

void Frame(benchmark::State& state, bool threeDimensional) {
    HeadlessView view;
    SampleView sample(threeDimensional);
    view.Render(sample.host->State());
    for (auto _ : state) benchmark::DoNotOptimize(view.Render(sample.host->State()));
}

void FirstFrame(benchmark::State& state) {
    SampleView sample(true);
    for (auto _ : state) {
        HeadlessView view;
        benchmark::DoNotOptimize(view.Render(sample.host->State()));
    }
}

void BM_Frame3d(benchmark::State& state) {
    Frame(state, true);
}
void BM_FrameScreen(benchmark::State& state) {
    Frame(state, false);
}

}  // namespace

BENCHMARK(BM_Frame3d)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FrameScreen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
