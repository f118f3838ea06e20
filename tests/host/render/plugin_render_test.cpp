// The plug-in's labels and north arrow as a user of the host sees them: a signboard's picture
// stands on its projected point in both display modes, and the north arrow turns with the camera.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/picking/view_projection.h"
#include "host/records/label_records.h"
#include "host/services/reference_host.h"
#include "platform/paths.h"
#include "resource-manager/library_folder.h"
#include "tests/host/render/render_fixture.h"

namespace korax::test {
namespace {

namespace fs = std::filesystem;

// These colours differ by at least 90 in some channel, so a match within 4 cannot confuse one with
// another.
constexpr uint32_t kSign = Rgba(230, 120, 20);
constexpr uint32_t kNorth = Rgba(220, 30, 30);
constexpr uint32_t kSouth = Rgba(30, 30, 220);
constexpr uint32_t kWidth = 400;
constexpr uint32_t kHeight = 300;

// Splits each pixel into four bytes, lowest first: 0x44332211 becomes 11, 22, 33, 44. The parent
// folders are created first, so callers can name a path in a library that does not exist yet.
void WritePicture(const RgbaImage& image, const fs::path& file) {
    fs::create_directories(file.parent_path());
    host::Frame frame;
    frame.width = image.width;
    frame.height = image.height;
    for (uint32_t pixel : image.pixels)
        for (int i = 0; i < 4; ++i) frame.pixels.push_back(static_cast<uint8_t>(pixel >> (8 * i)));
    host::SaveFramePng(frame, file);
}

// One signboard, 4 m wide and 3 m high, standing at (10, 20, 0).
host::Document SignboardDocument() {
    host::DocumentNode node;
    node.name = "路牌";
    node.data.id = "{0B5E1A00-0000-4000-8000-0000000000A1}";
    // The caption and the encoded record are both made from RecordKind::Signboard; change them
    // together.
    node.data.text2 = host::ModelTypeCaption(host::RecordKind::Signboard);
    node.data.buffers.push_back(
        host::EncodeRecord(host::RecordKind::Signboard, host::Json{{"picture", "sign.png"},
                                                                   {"x", 10.0},
                                                                   {"y", 20.0},
                                                                   {"z", 0.0},
                                                                   {"width", 4.0},
                                                                   {"height", 3.0},
                                                                   {"limitDistance", false}}));
    host::Document document;
    document.nodes.push_back(node);
    return document;
}

// Starts from the host's default camera, so whatever is not set here, such as the view angle,
// keeps its default.
ViewCamera Camera(AcGePoint3d eye, AcGePoint3d target, AcGeVector3d up) {
    ViewCamera camera = host::HostState::DefaultCamera();
    camera.eye = eye;
    camera.target = target;
    camera.up = up;
    return camera;
}

// Builds a library folder holding two generated pictures and a host with its own home folder. Open
// then loads the plug-in and shows the document. The library folder is set through a static call
// rather than on the host, so TearDown resets it for later tests.
class PluginRender : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string reason;
        view_ = MakeViewOrReason(reason);
        // Skipping here leaves host_ null, and googletest still runs TearDown, which is why that
        // checks the pointer.
        if (!view_) GTEST_SKIP() << reason;
        const fs::path library = folder_.path() / "library";
        // 20 × 15 has the same 4:3 shape as the 4 m × 3 m signboard, so the picture fits it
        // without distortion.
        WritePicture(SolidImage(20, 15, kSign), library / "Label" / "Pictures" / "sign.png");
        WritePicture(TwoToneImage(16, kNorth, kSouth), library / "packs" / "NorthLabel.png");
        KORAXResourceManager::SetLibraryFolder(FromNativePath(library.string()));
        fs::create_directories(folder_.path() / "home");
        host::HostConfig config;
        config.home = folder_.path() / "home";
        host_ = std::make_unique<host::ReferenceHost>(config);
    }

    void TearDown() override {
        if (host_) host_->UnloadPlugin();
        KORAXResourceManager::SetLibraryFolder(CString());
    }

    // Brings the host from no plug-in to a settled scene: load, start, size, display mode,
    // document, camera, then clock and idle work. The tests call it once per case on the same host
    // and unload the plug-in between cases. A failed ASSERT leaves only this function, not the
    // test that called it.
    void Open(const char* mode, const ViewCamera& camera) {
        ASSERT_TRUE(host_->LoadPlugin(KORAX_PLUGIN_FILE));
        host_->StartScene();
        host_->ResizeView(kWidth, kHeight);
        ASSERT_TRUE(host_->SetOption("Options", "ShowOtherLabelMode", std::string(mode), {0x60000028}));
        host_->OpenDocument(SignboardDocument(), "signboard");
        host_->SetCamera(camera);
        host_->AdvanceClock(3100);
        host_->Idle();
    }

    // Project answers fractions of the view, which are scaled to pixels and cut to whole numbers:
    // 0.5 of the 400 pixel width gives column 200.
    std::pair<int, int> Pixel(const AcGePoint3d& world) const {
        const auto projected = host::Project(host_->State().camera, kWidth, kHeight, world);
        EXPECT_TRUE(projected);
        return {static_cast<int>(projected->screen.x * kWidth),
                static_cast<int>(projected->screen.y * kHeight)};
    }

    // Members are destroyed in reverse order, so the host goes before the view and before the
    // folder that holds its home.
    TempFolder folder_;
    std::unique_ptr<host::HeadlessView> view_;
    std::unique_ptr<host::ReferenceHost> host_;
};

TEST_F(PluginRender, SignboardsStandOnTheirProjectedPointInBothModes) {
    // 10 pixels per metre in both modes: 40 × 30 pixels, bottom centre on the point.
    for (const char* mode : {"0", "1"}) {
        SCOPED_TRACE(std::string("ShowOtherLabelMode ") + mode);
        // The camera looks straight at the signboard's foot, which puts that point at the middle
        // of the view.
        Open(mode, Camera({10, -80, 40}, {10, 20, 0}, {0, 0, 1}));
        const host::Frame frame = view_->Render(host_->State());
        const auto [x, y] = Pixel({10, 20, 0});
        // Rows grow downwards, so the sign covers x - 20 to x + 20 and y - 30 to y. The three
        // samples that must match lie 3 or 4 pixels inside an edge, and the three that must not
        // lie as far outside one. This catches a shift or a wrong size of a few pixels.
        EXPECT_TRUE(ColorNear(frame.At(x, y - 4), kSign, 4));
        EXPECT_TRUE(ColorNear(frame.At(x, y - 26), kSign, 4));
        EXPECT_TRUE(ColorNear(frame.At(x - 17, y - 15), kSign, 4));
        // The wider tolerance makes this check stricter: even a colour roughly like the sign's
        // fails it.
        EXPECT_FALSE(ColorNear(frame.At(x, y + 4), kSign, 40));
        EXPECT_FALSE(ColorNear(frame.At(x, y - 34), kSign, 40));
        EXPECT_FALSE(ColorNear(frame.At(x + 23, y - 15), kSign, 40));
        host_->UnloadPlugin();
    }
}

TEST_F(PluginRender, TheNorthArrowTurnsWithTheCamera) {
    // The arrow square is a tenth of the view's height (30 pixels) in the top-right corner; the
    // 16-pixel picture fills 16/22 of it.
    struct Case {
        const char* heading;
        AcGeVector3d up;
        int northX, northY, southX, southY;
    };
    // The square spans columns 370 to 400 and rows 0 to 30, so its centre is (385, 15). The
    // picture is about 30 × 16/22 = 21.8 pixels wide, reaching almost 11 from the centre, and
    // samples 6 away fall well inside it. Looking east, north is on the left: 385 - 6 = 379.
    const Case cases[] = {
        {"looking north", {0, 1, 0}, 385, 9, 385, 21},
        {"looking east", {1, 0, 0}, 379, 15, 391, 15},
        {"looking south", {0, -1, 0}, 385, 21, 385, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        // The camera looks straight down, so the up vector alone decides the heading.
        Open("1", Camera({0, 0, 300}, {0, 0, 0}, c.up));
        const host::Frame frame = view_->Render(host_->State());
        EXPECT_TRUE(ColorNear(frame.At(c.northX, c.northY), kNorth, 4));
        EXPECT_TRUE(ColorNear(frame.At(c.southX, c.southY), kSouth, 4));
        host_->UnloadPlugin();
    }
}

}  // namespace
}  // namespace korax::test
