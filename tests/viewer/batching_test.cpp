// The viewer's frames draw label pictures from atlas pages, many per draw call: the frame must look
// as it does when every picture draws on its own, in both display modes.

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "host/host_error.h"
#include "host/render/egl_context.h"
#include "host/render/view_renderer.h"
#include "host/render/view_target.h"
#include "host/services/reference_host.h"
#include "platform/paths.h"
#include "resource-manager/library_folder.h"
#include "tests/support/temp_folder.h"

namespace korax::test {
namespace {

namespace fs = std::filesystem;
using namespace korax::host;

// Draws one prepared scene through the same renderer and target, first with batching off and then
// on, and compares the frames read back by colour difference and by number of draw calls. The
// plug-in, options, document and camera are all set up before the first frame, and the host is
// left alone between frames, so a difference comes from the drawing. The boolean parameter
// switches one option, which gives the two runs.
constexpr uint32_t kWidth = 800;
constexpr uint32_t kHeight = 450;

// glReadPixels refuses a multisampled framebuffer, so the pixels come from the framebuffer that
// Resolve returns, not from the one drawn into.
std::vector<uint8_t> DrawFrame(ViewRenderer& renderer, ViewTarget& target, const HostState& state) {
    renderer.Draw(state, target.Drawn(), kWidth, kHeight);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.Resolve());
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

class BatchingTest : public ::testing::TestWithParam<bool> {};

TEST_P(BatchingTest, BatchedFrameLooksAsPicturesDrawnOneByOne) {
    // Declared outside the try block so that the context outlives the target and the renderer,
    // which work in it. Without an EGL context the test is skipped, not failed.
    std::unique_ptr<EglContext> context;
    try {
        context = std::make_unique<EglContext>();
    } catch (const HostError& error) {
        GTEST_SKIP() << error.what();
    }
    const TempFolder home("batching");
    const fs::path examples = fs::path(KORAX_SOURCE_DIR) / "examples";
    KORAXResourceManager::SetLibraryFolder(FromNativePath((examples / "library").string()));
    {
        HostConfig config;
        config.home = home.path();
        ReferenceHost host(config);
        ASSERT_TRUE(host.LoadPlugin(KORAX_PLUGIN_FILE));
        host.StartScene();
        host.ResizeView(kWidth, kHeight);
        host.SetOption("Options", "ShowMap", "1", {});
        host.SetOption("Options", "ShowOtherLabelMode", GetParam() ? "1" : "0", {0x60000028});
        host.OpenDocument(LoadDocument(examples / "labels.kxdoc.json"), "labels.kxdoc.json");
        ViewCamera camera = host.State().camera;
        camera.eye.set(180, -60, 40);
        camera.target.set(20, 20, 10);
        host.SetCamera(camera);
        host.AdvanceClock(3100);
        host.Idle();

        ViewTarget target(4);
        target.Prepare(kWidth, kHeight);
        ViewRenderer renderer;
        renderer.SetBatching(false);
        const std::vector<uint8_t> alone = DrawFrame(renderer, target, host.State());
        // The last check needs the count of the latest frame alone: with a running total, the
        // batched count could not be below half of this one.
        const uint64_t aloneCalls = renderer.DrawCalls();
        renderer.SetBatching(true);
        const std::vector<uint8_t> batched = DrawFrame(renderer, target, host.State());
        const uint64_t batchedCalls = renderer.DrawCalls();
        // Drawn again from pages already filled: the same frame.
        EXPECT_EQ(DrawFrame(renderer, target, host.State()), batched);

        double sum = 0;
        size_t far = 0;
        for (size_t i = 0; i < alone.size(); i += 4) {
            // A pixel that is off by 50, 10 and 0 adds 60 to the sum and counts once as far,
            // because 50 is above 48. Alpha is not compared.
            int worst = 0;
            for (int c = 0; c < 3; ++c) {
                const int d = std::abs(int(alone[i + c]) - int(batched[i + c]));
                sum += d;
                worst = std::max(worst, d);
            }
            if (worst > 48) ++far;
        }
        const size_t pixels = alone.size() / 4;
        // Only filtering differs: the pages have no mipmaps.
        EXPECT_LT(sum / (pixels * 3.0), 1.0);
        // Of the 360,000 pixels, fewer than 720 may be far off.
        EXPECT_LT(double(far) / pixels, 0.002);
        EXPECT_LT(batchedCalls * 2, aloneCalls) << batchedCalls << " draw calls against " << aloneCalls;
        host.UnloadPlugin();
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, BatchingTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "ThreeD" : "Screen"; });

}  // namespace
}  // namespace korax::test
