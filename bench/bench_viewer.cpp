// The viewer's frame at 1 000 and 10 000 labels in a 1600 × 900 view on this machine's renderer
// (Mesa's llvmpipe without a GPU): what one frame of a person orbiting the camera costs, and what
// it is made of. Each frame is the viewer's: the camera change and the idle message delivered to
// the plug-in (its refresh pass and 3D update), then the view drawn into the window-sized target
// and finished. The document repeats the labels sample's 24 fixed labels and 10 signboards on a
// grid; pictures stay uploaded from frame to frame as in the viewer.
//
// Arguments: the number of labels, and whether the renderer batches label pictures from atlas
// pages (1) or draws each from a texture of its own, compared with its upload every frame (0).
// Counters: messages_ms (the plug-in's handling of the frame's messages), geometry_ms (gathering
// the scene's vertices on the CPU, measured apart), draw_ms (the renderer's draw calls until the
// driver finished), frame_ms (messages and draw), draws (draw calls in the frame).

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "host/document/document.h"
#include "host/render/egl_context.h"
#include "host/render/scene_geometry.h"
#include "host/render/view_renderer.h"
#include "host/render/view_target.h"
#include "host/runtime/reference_host.h"
#include "host/viewer/camera_navigation.h"
#include "platform/paths.h"
#include "resource-manager/library_folder.h"
#include "sdk/label_proc.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace korax::host;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kWidth = 1600;
constexpr uint32_t kHeight = 900;

double Milliseconds(Clock::duration time) {
    return std::chrono::duration<double, std::milli>(time).count();
}

// The sample's label nodes repeated until there are `count`, each copy moved along a grid.
Document LargeDocument(size_t count) {
    const Document sample = LoadDocument(fs::path(KORAX_SOURCE_DIR) / "examples" / "labels.kxdoc.json");
    std::vector<const DocumentNode*> labels;
    for (const DocumentNode& node : sample.nodes)
        if (node.data.text2 == "固定名标注" || node.data.text2 == "标识牌标注") labels.push_back(&node);
    Document document;
    document.scene = sample.scene;
    document.scene.ground.size = 2000;
    const int side = int(std::ceil(std::sqrt(double(count) / labels.size())));
    for (size_t i = 0; i < count; ++i) {
        DocumentNode node = *labels[i % labels.size()];
        const size_t copy = i / labels.size();
        const double dx = (double(copy % side) - side / 2.0) * 120.0,
                     dy = (double(copy / side) - side / 2.0) * 120.0;
        node.name += " " + std::to_string(copy);
        if (node.data.text2 == "固定名标注") {
            KORAXAppLabel::CLabelProc::FixedLabel label;
            label.SetDataFromBuffer(node.data.buffers[0]);
            label.x += dx, label.y += dy;
            node.data.buffers[0].clear();
            label.GetDataIntoBuffer(node.data.buffers[0]);
        } else {
            KORAXAppLabel::CLabelProc::PicLabel label;
            label.SetDataFromBuffer(node.data.buffers[0]);
            label.x += dx, label.y += dy;
            node.data.buffers[0].clear();
            label.GetDataIntoBuffer(node.data.buffers[0]);
        }
        document.nodes.push_back(std::move(node));
    }
    return document;
}

struct ViewerFrame {
    ViewerFrame(size_t labels, bool threeD) : target(4) {
        KORAXResourceManager::SetLibraryFolder(
            FromNativePath((fs::path(KORAX_SOURCE_DIR) / "examples" / "library").string()));
        HostConfig config;
        config.home = home;
        host = std::make_unique<ReferenceHost>(config);
        host->LoadPlugin(KORAX_PLUGIN_FILE);
        host->StartScene();
        host->ResizeView(kWidth, kHeight);
        host->SetOption("Options", "ShowMap", "1", {});
        host->SetOption("Options", "ShowOtherLabelMode", threeD ? "1" : "0", {0x60000028});
        host->OpenDocument(LargeDocument(labels), "large.kxdoc.json");
        ViewCamera camera = host->State().camera;
        camera.eye.set(0, -600, 300);
        camera.target.set(0, 0, 0);
        host->SetCamera(camera);
        host->AdvanceClock(3100);
        host->Idle();
        renderer = std::make_unique<ViewRenderer>();
        target.Prepare(kWidth, kHeight);
    }
    ~ViewerFrame() {
        context.MakeCurrent();
        renderer.reset();
        host->UnloadPlugin();
        host.reset();
    }

    EglContext context;
    ViewTarget target;
    const korax::test::TempFolder homeFolder{"bench-viewer"};
    const fs::path home = homeFolder.path();
    std::unique_ptr<ReferenceHost> host;
    std::unique_ptr<ViewRenderer> renderer;
};

void Frame(benchmark::State& state, bool threeD) {
    ViewerFrame view(size_t(state.range(0)), threeD);
    view.renderer->SetBatching(state.range(1) != 0);
    double messages = 0, geometry = 0, draw = 0;
    uint64_t frames = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        view.host->SetCamera(korax::host::viewer::Orbit(view.host->State().camera, 3.0, 0.0));
        view.host->AdvanceClock(16);
        view.host->Idle();
        const auto delivered = Clock::now();
        view.renderer->Draw(view.host->State(), view.target.Drawn(), kWidth, kHeight);
        glFinish();
        const auto drawn = Clock::now();
        state.PauseTiming();
        const auto gather = Clock::now();
        benchmark::DoNotOptimize(BuildSceneGeometry(view.host->State(), view.host->State().camera.eye));
        geometry += Milliseconds(Clock::now() - gather);
        state.ResumeTiming();
        messages += Milliseconds(delivered - start);
        draw += Milliseconds(drawn - delivered);
        ++frames;
    }
    state.counters["messages_ms"] = messages / frames;
    state.counters["draw_ms"] = draw / frames;
    state.counters["geometry_ms"] = geometry / frames;
    state.counters["frame_ms"] = (messages + draw) / frames;
    state.counters["draws"] = double(view.renderer->DrawCalls());
}

void BM_ViewerFrame3d(benchmark::State& state) {
    Frame(state, true);
}
void BM_ViewerFrameScreen(benchmark::State& state) {
    Frame(state, false);
}

}  // namespace

BENCHMARK(BM_ViewerFrame3d)
    ->ArgsProduct({{0, 1000, 10000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->Repetitions(3);
BENCHMARK(BM_ViewerFrameScreen)
    ->ArgsProduct({{0, 1000, 10000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->Repetitions(3);
