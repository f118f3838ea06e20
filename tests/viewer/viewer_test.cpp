// The viewer as a user works with it: korax-host view in a private X server, driven with real
// mouse and keyboard events (xdotool), read back from screenshots and from the dump it writes
// when its window closes.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/document/base64.h"
#include "host/picking/view_projection.h"
#include "host/services/host_state.h"
#include "platform/paths.h"
#include "platform/picture/image.h"
#include "platform/ui/window_state.h"
#include "sdk/label_proc.h"
#include "tests/support/temp_folder.h"
#include "tests/viewer/x_server.h"

namespace korax::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using namespace std::chrono_literals;

// The viewer runs without a session bus, as on a machine without a desktop: SDL's attempt to reach
// one leaves libdbus's own allocations behind at exit, which LeakSanitizer would report.
constexpr const char* kNoSessionBus = "disabled:";
constexpr int kViewWidth = 640;
constexpr int kViewHeight = 400;
// The menu bar and the tool bar above the view.
constexpr int kChromeTop = 56;

void Pause(std::chrono::milliseconds time) {
    std::this_thread::sleep_for(time);
}

// Polls the condition about every 50 ms on the steady clock, which changes to the system time do
// not move. The condition may run many times, so whatever it writes to captured variables is from
// its last call.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 8000ms) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        Pause(50ms);
    }
    // One last check after the limit: a condition that came true during the final pause still
    // counts.
    return done();
}

// A folder with the sample document, a library with its packs and the host's folder.
class Workspace {
  public:
    Workspace() {
        const fs::path examples = fs::path(KORAX_SOURCE_DIR) / "examples";
        fs::copy_file(examples / "labels.kxdoc.json", Document());
        fs::create_directories(Library() / "packs");
        fs::copy(examples / "library", Library(), fs::copy_options::recursive);
        for (const auto& entry : fs::directory_iterator(examples / "packs"))
            if (entry.path().extension() == ".png")
                fs::copy_file(entry.path(), Library() / "packs" / entry.path().filename(),
                              fs::copy_options::overwrite_existing);
        fs::create_directories(Home());
        std::ofstream(Home() / "Config.ini") << "[Options]\nShowNorthLabel=1\nShowMap=0\n";
    }
    // Config.ini's [Options] with these lines besides the north arrow's.
    void Options(const std::string& lines) const {
        std::ofstream(Home() / "Config.ini") << "[Options]\nShowNorthLabel=1\n" << lines;
    }
    fs::path Root() const { return root_; }
    fs::path Document() const { return root_ / "labels.kxdoc.json"; }
    fs::path Library() const { return root_ / "library"; }
    fs::path Home() const { return root_ / "home"; }
    fs::path Dump() const { return root_ / "dump.json"; }
    // The viewer's remembered state ($XDG_STATE_HOME): the workspace's own.
    fs::path State() const { return root_ / "state"; }

  private:
    // Must stay above root_, which is initialised from it; members are built in the order of their
    // declaration.
    const korax::test::TempFolder folder_{"viewer"};
    const fs::path root_ = folder_.path();
};

// One run of `korax-host view` on the X server.
class ViewerRun {
  public:
    // `sized`: with --size (the tests' view), else the size the viewer remembers.
    ViewerRun(const XServer& x, const Workspace& space, const std::vector<std::string>& extra,
              bool sized = true)
        : x_(x) {
        std::vector<std::string> args{
            KORAX_HOST_BINARY,        "view",   space.Document().string(), "--library",
            space.Library().string(), "--home", space.Home().string(),     "--dump-on-exit",
            space.Dump().string()};
        if (sized) {
            args.push_back("--size");
            args.push_back(std::to_string(kViewWidth) + "x" + std::to_string(kViewHeight));
        }
        args.insert(args.end(), extra.begin(), extra.end());
        int pipes[2];
        if (pipe(pipes) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives a test that ended early
            dup2(pipes[1], STDOUT_FILENO);
            dup2(pipes[1], STDERR_FILENO);
            close(pipes[0]);
            setenv("DISPLAY", x.Display().c_str(), 1);
            setenv("DBUS_SESSION_BUS_ADDRESS", kNoSessionBus, 1);
            setenv("XDG_STATE_HOME", space.State().c_str(), 1);
            std::vector<char*> argv;
            for (auto& arg : args) argv.push_back(arg.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(pipes[1]);
        out_ = pipes[0];
        // The viewer says where its view is once the first frame is shown.
        const auto end = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < end && !view_) {
            pollfd ready{out_, POLLIN, 0};
            if (poll(&ready, 1, 100) <= 0) continue;
            char buffer[512];
            const ssize_t n = read(out_, buffer, sizeof buffer);
            if (n <= 0) break;
            output_.append(buffer, size_t(n));
            int w = 0, h = 0, vx = 0, vy = 0;
            const size_t at = output_.find("the view is ");
            if (at != std::string::npos && output_.find('\n', at) != std::string::npos &&
                std::sscanf(output_.c_str() + at, "the view is %dx%d at %d,%d", &w, &h, &vx, &vy) == 4)
                view_ = ScreenRect{vx, vy, w, h};
        }
    }
    ~ViewerRun() {
        if (pid_ > 0 && status_ < 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
    }

    const std::optional<ScreenRect>& View() const { return view_; }
    const std::string& Output() const { return output_; }
    // Waits until the viewer has said this on its output (it tells each notice of its status bar).
    bool WaitForOutput(const std::string& text) {
        return WaitFor([&] {
            char buffer[4096];
            for (pollfd ready{out_, POLLIN, 0}; poll(&ready, 1, 0) > 0;) {
                const ssize_t n = read(out_, buffer, sizeof buffer);
                if (n <= 0) break;
                output_.append(buffer, size_t(n));
            }
            return output_.find(text) != std::string::npos;
        });
    }
    // A point of the window, from its top-left corner (the menu bar's).
    bool ClickWindow(int x, int y) const {
        return Do("mousemove " + std::to_string(view_->x + x) + " " +
                  std::to_string(view_->y - kChromeTop + y)) &&
               (Pause(150ms), true) && Do("click 1");
    }

    // xdotool with the arguments; false when it failed.
    bool Do(const std::string& arguments) const {
        return std::system(
                   ("DISPLAY=" + x_.Display() + " xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0;
    }
    // Moves the pointer to a point of the view (the keyboard goes to the window under it).
    bool PointAt(int x, int y) const {
        return Do("mousemove " + std::to_string(view_->x + x) + " " + std::to_string(view_->y + y));
    }
    // The pointer into a window of its own (a dialog, a message box), which then takes the keys.
    bool PointInto(const ScreenRect& window) const {
        return Do("mousemove " + std::to_string(window.x + 40) + " " + std::to_string(window.y + 12)) &&
               (Pause(150ms), true);
    }
    bool ClickView(int x, int y, int button = 1) const {
        return PointAt(x, y) && (Pause(150ms), true) && Do("click " + std::to_string(button));
    }
    std::optional<host::Frame> ViewPicture() const {
        return Screenshot(x_.Display(), view_->x, view_->y, view_->width, view_->height);
    }

    // Closes the main window as a window manager would and waits for the process.
    int Close() {
        AskWindowToClose(x_.Display(), "korax-host");
        return WaitForExit();
    }
    // Closes the main window when it holds unsaved edits, answering the question with 否 (discard).
    int CloseDiscarding() {
        AskWindowToClose(x_.Display(), "korax-host");
        std::optional<ScreenRect> box;
        WaitFor([&] { return (box = FindWindowByTitle(x_.Display(), kCloseQuestion)).has_value(); });
        if (!box) return -1;
        // A box shown on a busy machine may take its first click before it takes input.
        for (int attempt = 0; attempt < 3 && box; ++attempt) {
            ClickCloseQuestion(*box, kDiscard);
            WaitFor([&] { return !(box = FindWindowByTitle(x_.Display(), kCloseQuestion)); }, 5000ms);
        }
        return WaitForExit();
    }
    // The question's buttons from the right: 取消, 否, 是.
    static constexpr int kCancel = 0, kDiscard = 1, kSave = 2;
    static constexpr const char* kCloseQuestion = "保存改动";
    // Clicks a button of the question (a message box: buttons 50 × 14 units, 4 apart, 10 from the
    // right edge, 7 from the bottom).
    bool ClickCloseQuestion(const ScreenRect& box, int fromRight) const {
        const int right =
            box.x + box.width - ui::kFrameWidth - ui::DialogUnitsToPixelsX(10 + fromRight * 54 + 25);
        const int bottom = box.y + box.height - ui::kFrameWidth - ui::DialogUnitsToPixelsY(14);
        return Do("mousemove " + std::to_string(right) + " " + std::to_string(bottom)) &&
               (Pause(150ms), true) && Do("click 1");
    }
    // Waits for the process to end: its exit status (-1 when it did not end within a minute).
    int WaitForExit() {
        const auto end = std::chrono::steady_clock::now() + 60s;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                char buffer[4096];
                ssize_t n;
                while ((n = read(out_, buffer, sizeof buffer)) > 0) output_.append(buffer, size_t(n));
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                return status_;
            }
            Pause(50ms);
        }
        return -1;
    }

  private:
    // Held by reference, so the server must outlive the run. The fixture owns the server and the
    // tests keep their runs in locals, which go first.
    const XServer& x_;
    pid_t pid_ = -1;
    int out_ = -1;
    int status_ = -1;
    std::string output_;
    std::optional<ScreenRect> view_;
};

// A dialog's control centre in its window's pixels, from its rectangle in dialog units.
POINT ControlCentre(int x, int y, int width, int height) {
    // Each edge is converted to pixels before the two are averaged, and the frame and caption are
    // added because dialog units count from inside them. For x 179 and width 50 the edges are
    // units 179 and 229.
    return POINT{ui::kFrameWidth + (ui::DialogUnitsToPixelsX(x) + ui::DialogUnitsToPixelsX(x + width)) / 2,
                 ui::kFrameWidth + ui::kCaptionHeight +
                     (ui::DialogUnitsToPixelsY(y) + ui::DialogUnitsToPixelsY(y + height)) / 2};
}

// Parsing with exceptions off turns a missing or broken file into a discarded value, which a test
// can check with is_discarded() before indexing it.
Json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    return Json::parse(in, nullptr, false);
}

// Mean absolute difference per channel, and the share of pixels off by more than `far`.
std::pair<double, double> Difference(const host::Frame& a, const host::Frame& b, int far = 48) {
    double sum = 0;
    size_t off = 0;
    // The size and the indexing come from the first frame alone, so the second must have the same
    // dimensions. An empty frame would divide zero by zero.
    const size_t pixels = size_t(a.width) * a.height;
    for (size_t i = 0; i < pixels; ++i) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            const int d = std::abs(int(a.pixels[i * 4 + c]) - int(b.pixels[i * 4 + c]));
            sum += d;
            worst = std::max(worst, d);
        }
        // Strictly more than the limit, measured on the pixel's worst channel; alpha takes no
        // part.
        if (worst > far) ++off;
    }
    return {sum / (pixels * 3.0), double(off) / pixels};
}

// Turns the picture into the layout of a screenshot frame, four bytes per pixel with the top row
// first, so that Difference can take both. Empty when the file cannot be loaded.
std::optional<host::Frame> LoadPng(const fs::path& file) {
    CImage image;
    if (FAILED(image.Load(FromNativePath(file.string()).View()))) return std::nullopt;
    host::Frame frame;
    frame.width = uint32_t(image.GetWidth());
    frame.height = uint32_t(image.GetHeight());
    frame.pixels.resize(size_t(frame.width) * frame.height * 4);
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            const COLORREF c = image.GetPixel(x, y);
            uint8_t* p = &frame.pixels[(size_t(y) * frame.width + x) * 4];
            // COLORREF keeps red in its low byte, so the channels are taken out by macro and not
            // copied as they lie. Alpha is set to opaque.
            p[0] = GetRValue(c), p[1] = GetGValue(c), p[2] = GetBValue(c), p[3] = 255;
        }
    return frame;
}

// The dump must hold the census entry: operator[] on a const json neither adds nor reports a
// missing key.
uint64_t Count(const Json& dump, const char* what) {
    return dump["labelCensus"][what].get<uint64_t>();
}

// The texts of a layer's visible objects.
std::vector<std::string> LayerTexts(const Json& dump, const std::string& layer) {
    // A layer that is not in the dump gives an empty list, just like one without visible texts, so
    // a check for a non-empty list covers both.
    std::vector<std::string> texts;
    for (const Json& each : dump["layers"])
        if (each["name"] == layer)
            for (const Json& object : each["objects"])
                if (object.contains("text") && !object["hidden"].get<bool>()) texts.push_back(object["text"]);
    return texts;
}

// Where the viewer's start camera shows a world point, in view pixels.
POINT PixelOf(const AcGePoint3d& world) {
    const auto at = host::Project(host::HostState::DefaultCamera(), kViewWidth, kViewHeight, world);
    return at ? POINT{int(at->screen.x * kViewWidth), int(at->screen.y * kViewHeight)} : POINT{-1, -1};
}

// The anchor of the fixed label node with that name.
AcGePoint3d AnchorOf(const Json& document, const std::string& name) {
    for (const Json& node : document["nodes"]) {
        if (node["name"] != name) continue;
        std::string error;
        const auto buffer = host::FromBase64(node["data"]["buffers"][0].get<std::string>(), error);
        KORAXAppLabel::CLabelProc::FixedLabel label;
        if (buffer && label.SetDataFromBuffer(*buffer)) return AcGePoint3d(label.x, label.y, label.z);
    }
    ADD_FAILURE() << "no fixed label " << name;
    return AcGePoint3d();
}

// Pixels in the colour the viewer outlines selected labels with.
size_t OutlinePixels(const host::Frame& frame) {
    size_t count = 0;
    for (size_t i = 0; i + 3 < frame.pixels.size(); i += 4)
        if (frame.pixels[i] > 230 && std::abs(int(frame.pixels[i + 1]) - 140) < 25 &&
            frame.pixels[i + 2] < 40)
            ++count;
    return count;
}

// Pixels darker than the menus' light background (text, ticks) in a frame.
size_t DarkPixels(const host::Frame& frame) {
    size_t count = 0;
    for (size_t i = 0; i + 3 < frame.pixels.size(); i += 4)
        if (frame.pixels[i] + frame.pixels[i + 1] + frame.pixels[i + 2] < 300) ++count;
    return count;
}

TEST(ViewerWithoutDisplay, SaysSoInOneLineAndFails) {
    for (const char* display : {"", ":999"}) {
        const std::string command =
            std::string("env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DBUS_SESSION_BUS_ADDRESS=") +
            kNoSessionBus + " DISPLAY='" + display + "' '" + KORAX_HOST_BINARY + "' view 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_TRUE(pipe);
        std::string output;
        char buffer[512];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
        const int status = pclose(pipe);
        EXPECT_EQ(WEXITSTATUS(status), 1) << display;
        EXPECT_EQ(output.rfind("korax-host: cannot open a window", 0), 0u) << output;
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    }
}

class ViewerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string reason;
        x_.reset();
        if (auto started = XServer::Start(reason)) x_.emplace(std::move(*started));
        if (!x_) GTEST_SKIP() << reason;
        if (std::system("command -v xdotool >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "xdotool is not installed";
    }
    std::unique_ptr<ViewerRun> Start(const std::vector<std::string>& extra = {}, bool sized = true) {
        auto run = std::make_unique<ViewerRun>(*x_, space_, extra, sized);
        EXPECT_TRUE(run->View()) << run->Output();
        return run;
    }
    std::optional<ScreenRect> WaitForWindow(const std::string& title, bool shown = true) {
        std::optional<ScreenRect> rect;
        WaitFor([&] {
            rect = FindWindowByTitle(x_->Display(), title);
            return rect.has_value() == shown;
        });
        return rect;
    }
    // A new fixed label with the dialog's defaults: Ctrl+L, the pick button, a click at `pick` in the
    // view, then OK.
    // Ctrl+L with the pointer over the view's centre; the fixed label dialog, once it is shown.
    std::optional<ScreenRect> OpenFixedLabelDialog(const ViewerRun& viewer) {
        if (!viewer.PointAt(kViewWidth / 2, kViewHeight / 2) || !viewer.Do("key ctrl+l")) return std::nullopt;
        return WaitForWindow("固定标注配置");
    }
    // A new fixed label with the dialog's defaults (Ctrl+L, then Enter for OK); the pointer is left
    // over the view's centre.
    void AddDefaultLabel(ViewerRun& viewer) {
        const auto dialog = OpenFixedLabelDialog(viewer);
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(viewer.PointInto(*dialog));
        ASSERT_TRUE(viewer.Do("key Return"));
        ASSERT_TRUE(viewer.WaitForOutput("已添加")) << viewer.Output();
        ASSERT_TRUE(viewer.PointAt(kViewWidth / 2, kViewHeight / 2));
    }
    void AddLabelPickedAt(const ViewerRun& viewer, POINT pick) {
        const auto dialog = OpenFixedLabelDialog(viewer);
        ASSERT_TRUE(dialog);
        auto inDialog = [&](POINT p) {
            return viewer.Do("mousemove " + std::to_string(dialog->x + p.x) + " " +
                             std::to_string(dialog->y + p.y));
        };
        ASSERT_TRUE(inDialog(ControlCentre(54, 18, 28, 13)));
        ASSERT_TRUE(viewer.Do("click 1"));
        ASSERT_FALSE(WaitForWindow("固定标注配置", false));
        ASSERT_TRUE(viewer.ClickView(pick.x, pick.y));
        ASSERT_TRUE(WaitForWindow("固定标注配置"));
        Pause(200ms);
        ASSERT_TRUE(inDialog(ControlCentre(179, 86, 50, 14)));
        ASSERT_TRUE(viewer.Do("click 1"));
    }
    std::optional<std::string> MainTitle() const { return FullWindowTitle(x_->Display(), "korax-host"); }
    // Waits until the main window's title is this.
    bool WaitForTitle(const std::string& title) const {
        return WaitFor([&] { return MainTitle() == title; });
    }

    std::optional<XServer> x_;
    Workspace space_;
};

TEST_F(ViewerTest, FirstFrameIsWhatRenderDraws) {
    const fs::path rendered = space_.Root() / "render.png";
    const std::string render = std::string("'") + KORAX_HOST_BINARY + "' render '" +
                               space_.Document().string() + "' --out '" + rendered.string() + "' --size " +
                               std::to_string(kViewWidth) + "x" + std::to_string(kViewHeight) + " --home '" +
                               space_.Home().string() + "' >/dev/null 2>&1";
    const std::string library = "KORAX_LIBRARY_DIR='" + space_.Library().string() + "' ";
    ASSERT_EQ(std::system((library + render).c_str()), 0);
    const auto expected = LoadPng(rendered);
    ASSERT_TRUE(expected);

    auto viewer = Start();
    ASSERT_TRUE(viewer->View());
    Pause(500ms);
    const auto shown = viewer->ViewPicture();
    ASSERT_TRUE(shown);
    const auto [mean, far] = Difference(*shown, *expected);
    EXPECT_LT(mean, 2.0);
    EXPECT_LT(far, 0.005);
    EXPECT_EQ(viewer->Close(), 0) << viewer->Output();
}

TEST_F(ViewerTest, RightDragOrbitsAndTheNorthArrowTurns) {
    auto viewer = Start();
    ASSERT_TRUE(viewer->View());
    Pause(400ms);
    const auto before = viewer->ViewPicture();
    ASSERT_TRUE(viewer->PointAt(kViewWidth / 2, kViewHeight / 2));
    ASSERT_TRUE(viewer->Do("mousedown 3"));
    for (int step = 1; step <= 8; ++step) {
        viewer->PointAt(kViewWidth / 2 + step * 20, kViewHeight / 2 + step * 4);
        Pause(40ms);
    }
    ASSERT_TRUE(viewer->Do("mouseup 3"));
    Pause(400ms);
    const auto after = viewer->ViewPicture();
    ASSERT_EQ(viewer->Close(), 0) << viewer->Output();

    const Json dump = ReadJson(space_.Dump());
    ASSERT_FALSE(dump.is_discarded());
    const Json eye = dump["view"]["camera"]["eye"];
    EXPECT_GT(std::hypot(eye[0].get<double>() - 150.0, eye[1].get<double>() + 250.0), 20.0) << eye;
    // The north arrow stands in the view's top right corner; it turned with the camera.
    const Json arrow = [&] {
        for (const Json& layer : dump["layers"])
            if (layer["name"] == "NorthLabelLayer" && !layer["objects"].empty()) return layer["objects"][0];
        return Json();
    }();
    ASSERT_TRUE(arrow.contains("textureMatrix")) << dump["layers"];
    host::Frame corner = *before, cornerAfter = *after;
    auto crop = [](const host::Frame& frame) {
        host::Frame part;
        part.width = 80, part.height = 80;
        for (uint32_t y = 0; y < 80; ++y)
            for (uint32_t x = 0; x < 80; ++x) {
                const size_t from = (size_t(y) * frame.width + frame.width - 80 + x) * 4;
                part.pixels.insert(part.pixels.end(), frame.pixels.begin() + long(from),
                                   frame.pixels.begin() + long(from) + 4);
            }
        return part;
    };
    EXPECT_GT(Difference(crop(corner), crop(cornerAfter), 32).second, 0.01);
}

// The frame report: every frame drawn, with its parts. While nothing changes nothing is drawn; a
// drag draws single-sampled frames on this software renderer, and the view at rest is drawn again
// multisampled, as `render` draws it.
TEST_F(ViewerTest, TheFrameReportTellsEachFrameAndNothingIsDrawnAtRest) {
    const fs::path report = space_.Root() / "frames.json";
    auto viewer = Start({"--frame-report", report.string()});
    ASSERT_TRUE(viewer->View());
    ASSERT_TRUE(viewer->PointAt(kViewWidth / 2, kViewHeight / 2));
    Pause(1500ms);
    ASSERT_TRUE(viewer->Do("mousedown 3"));
    for (int step = 1; step <= 8; ++step) {
        viewer->PointAt(kViewWidth / 2 + step * 20, kViewHeight / 2);
        Pause(40ms);
    }
    ASSERT_TRUE(viewer->Do("mouseup 3"));
    Pause(1000ms);
    ASSERT_EQ(viewer->Close(), 0) << viewer->Output();

    const Json frames = ReadJson(report)["frames"];
    ASSERT_TRUE(frames.is_array() && !frames.empty()) << frames;
    double last = -1.0, firstFast = -1.0;
    for (const Json& frame : frames)
        if (frame["samples"] == 1 && firstFast < 0) firstFast = frame["start_ms"].get<double>();
    ASSERT_GT(firstFast, 0.0) << frames;
    size_t atRest = 0;
    for (const Json& frame : frames) {
        for (const char* part : {"start_ms", "ms", "messages_ms", "host_ms", "draw_ms"})
            ASSERT_TRUE(frame[part].is_number() && frame[part].get<double>() >= 0.0) << frame;
        EXPECT_NEAR(frame["ms"].get<double>(),
                    frame["messages_ms"].get<double>() + frame["host_ms"].get<double>() +
                        frame["draw_ms"].get<double>(),
                    0.01)
            << frame;
        EXPECT_GT(frame["draw_calls"].get<int>(), 0) << frame;
        EXPECT_GE(frame["start_ms"].get<double>(), last) << frame;
        last = frame["start_ms"].get<double>();
        // Well inside the pause before the drag.
        if (last > firstFast - 1100.0 && last < firstFast - 500.0) ++atRest;
    }
    // Resting, the pointer still, the view is drawn at most for the plug-in's own timed work.
    EXPECT_LE(atRest, 2u) << frames;
    EXPECT_GT(frames.back()["samples"].get<int>(), 1) << frames;
}

TEST_F(ViewerTest, AddFixedLabelInItsDialogWindowThenSave) {
    ASSERT_TRUE(MapCharacterKeys(x_->Display(), U"南门"));
    auto viewer = Start();
    ASSERT_TRUE(viewer->View());
    const auto dialog = OpenFixedLabelDialog(*viewer);
    ASSERT_TRUE(dialog) << "the fixed label dialog did not open as a window";
    auto inDialog = [&](POINT p) {
        return viewer->Do("mousemove " + std::to_string(dialog->x + p.x) + " " +
                          std::to_string(dialog->y + p.y));
    };
    // The text field has the focus with its text selected: typing replaces it.
    ASSERT_TRUE(inDialog(POINT{dialog->width / 2, 12}));
    Pause(150ms);
    ASSERT_TRUE(viewer->Do("type --delay 120 南门"));
    Pause(300ms);
    // Pick: the dialog steps aside while the point is clicked in the view.
    ASSERT_TRUE(inDialog(ControlCentre(54, 18, 28, 13)));
    ASSERT_TRUE(viewer->Do("click 1"));
    ASSERT_TRUE(WaitForWindow("固定标注配置", false).has_value() == false);
    ASSERT_TRUE(viewer->ClickView(kViewWidth / 2, kViewHeight * 3 / 4));
    ASSERT_TRUE(WaitForWindow("固定标注配置"));
    Pause(200ms);
    ASSERT_TRUE(inDialog(ControlCentre(179, 86, 50, 14)));
    ASSERT_TRUE(viewer->Do("click 1"));
    ASSERT_FALSE(WaitForWindow("固定标注配置", false)) << "OK did not close the dialog";
    ASSERT_TRUE(viewer->PointAt(10, 10));
    Pause(300ms);
    ASSERT_TRUE(viewer->Do("key ctrl+s"));
    Pause(500ms);
    ASSERT_EQ(viewer->Close(), 0) << viewer->Output();

    const Json dump = ReadJson(space_.Dump());
    EXPECT_EQ(Count(dump, "labels"), 35u);
    const Json document = ReadJson(space_.Document());
    ASSERT_FALSE(document.is_discarded());
    bool found = false;
    std::string texts;
    for (const Json& node : document["nodes"]) {
        if (node["data"]["text2"] != "固定名标注") continue;
        KORAXAppLabel::CLabelProc::FixedLabel label;
        std::string error;
        const auto buffer = host::FromBase64(node["data"]["buffers"][0].get<std::string>(), error);
        ASSERT_TRUE(buffer) << error;
        ASSERT_TRUE(label.SetDataFromBuffer(*buffer));
        texts += label.text.ToUtf8() + " (" + std::to_string(label.text.GetLength()) + ") | ";
        if (label.text.ToUtf8() == "南门") {
            found = true;
            // The picked point: the ground in front of the camera, not the dialog's zero.
            EXPECT_GT(std::hypot(label.x, label.y), 1.0);
        }
    }
    EXPECT_TRUE(found) << "the saved document has no node with the text 南门: " << texts;
}

TEST_F(ViewerTest, MeasuringToolsShowReadoutsAfterTwoClicks) {
    auto viewer = Start();
    ASSERT_TRUE(viewer->View());
    struct Tool {
        const char* key;
        const char* layer;
    };
    // Both tools run in one session and are checked from a single dump, so the first tool's
    // readout must survive the use of the second.
    for (const Tool tool : {Tool{"F2", "ViewPosition"}, Tool{"F3", "DistPosition"}}) {
        ASSERT_TRUE(viewer->PointAt(kViewWidth / 2, kViewHeight / 2));
        ASSERT_TRUE(viewer->Do(std::string("key ") + tool.key));
        Pause(200ms);
        // The two clicks fall at 213,266 and 426,300: low in the view and well apart.
        ASSERT_TRUE(viewer->ClickView(kViewWidth / 3, kViewHeight * 2 / 3));
        Pause(200ms);
        ASSERT_TRUE(viewer->ClickView(kViewWidth * 2 / 3, kViewHeight * 3 / 4));
        Pause(300ms);
    }
    ASSERT_EQ(viewer->Close(), 0) << viewer->Output();
    const Json dump = ReadJson(space_.Dump());
    EXPECT_FALSE(LayerTexts(dump, "ViewPosition").empty()) << dump["layers"];
    const auto distances = LayerTexts(dump, "DistPosition");
    ASSERT_FALSE(distances.empty()) << dump["layers"];
    EXPECT_NE(distances.front().find("距离"), std::string::npos) << distances.front();
}

TEST_F(ViewerTest, ScreenModeHoverTextAfterTheRestingTime) {
    // Where the signboards are: a first run's dump.
    auto first = Start({"--mode", "screen"});
    ASSERT_TRUE(first->View());
    Pause(300ms);
    ASSERT_EQ(first->Close(), 0) << first->Output();
    // Read before the second run closes, because both runs dump to the same path.
    const Json placed = ReadJson(space_.Dump());
    std::optional<POINT> over;
    for (const Json& layer : placed["layers"])
        if (layer["name"] == "Signboard")
            for (const Json& object : layer["objects"]) {
                // Positions are fractions of the view. The first visible signboard away from the
                // edges wins: 0.5, 0.5 gives the point 320,194. The lower bound of 0.1 on y, 40
                // pixels, keeps the point inside the view after the 6 are taken off.
                const double x = object["position"][0], y = object["position"][1];
                if (!object["hidden"].get<bool>() && x > 0.05 && x < 0.95 && y > 0.1 && y < 0.95 && !over)
                    // The picture stands on its anchor: a little above it is the picture.
                    over = POINT{int(x * kViewWidth), int(y * kViewHeight) - 6};
            }
    ASSERT_TRUE(over) << placed["layers"];

    auto viewer = Start({"--mode", "screen"});
    ASSERT_TRUE(viewer->View());
    // Comes from 30 pixels to the left so that a real motion leads onto the picture. As x is over
    // 0.05, at least 32 pixels, this point is still in the view.
    ASSERT_TRUE(viewer->PointAt(over->x - 30, over->y));
    Pause(200ms);
    ASSERT_TRUE(viewer->PointAt(over->x, over->y));
    // The pointer has to lie still here: the hover text is awaited after a time of rest, and
    // another move could start that time again.
    Pause(900ms);
    ASSERT_EQ(viewer->Close(), 0) << viewer->Output();
    const Json dump = ReadJson(space_.Dump());
    // The dump is written on closing, so the text must still be showing at that moment.
    EXPECT_FALSE(LayerTexts(dump, "SignboardSweepContent").empty()) << dump["layers"];
}

TEST_F(ViewerTest, EscapeInADialogChangesNothingAndClosingUnloadsCleanly) {
    const std::string before = [&] {
        std::ifstream in(space_.Document());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }();
    auto viewer = Start();
    ASSERT_TRUE(viewer->View());
    const auto dialog = OpenFixedLabelDialog(*viewer);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(viewer->PointInto(*dialog));
    ASSERT_TRUE(viewer->Do("type abc"));
    ASSERT_TRUE(viewer->Do("key Escape"));
    ASSERT_FALSE(WaitForWindow("固定标注配置", false));
    ASSERT_TRUE(viewer->PointAt(10, 10));
    ASSERT_TRUE(viewer->Do("key ctrl+s"));
    Pause(300ms);
    // The exit status also carries LeakSanitizer's verdict under asan.
    ASSERT_EQ(viewer->Close(), 0) << viewer->Output();
    const Json dump = ReadJson(space_.Dump());
    EXPECT_EQ(Count(dump, "labels"), 34u);
    std::ifstream in(space_.Document());
    std::stringstream after;
    after << in.rdbuf();
    const Json saved = Json::parse(after.str()), original = Json::parse(before);
    EXPECT_EQ(saved["nodes"], original["nodes"]);
}

// The view's command line is checked before the display: a usage error is status 2, a document
// that is no regular file one line naming it, status 1, whatever the display.
TEST(ViewerWithoutDisplay, ChecksItsArgumentsAndTheDocumentFirst) {
    const korax::test::TempFolder folder("viewer-args");
    const std::string fifo = folder.NativeFile("pipe.kxdoc.json");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string arguments;
        int status;
        std::string firstLine;
    };
    const std::vector<Case> cases = {
        {"view --size 10x10", 2, "korax-host: --size '10x10': expected WIDTHxHEIGHT, each 64 to"},
        {"view --mode flat", 2, "korax-host: --mode 'flat': expected \"3d\" or \"screen\""},
        {"view '" + folder.Native() + "/missing.kxdoc.json'", 1,
         "korax-host: cannot open document '" + folder.Native() + "/missing.kxdoc.json': "},
        {"view '" + fifo + "'", 1, "korax-host: cannot open document '" + fifo + "': is not a regular file"},
        {"view '" + folder.Native() + "'", 1,
         "korax-host: cannot open document '" + folder.Native() + "': is a directory, not a file"},
    };
    for (const Case& each : cases) {
        const std::string command = std::string("env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY= '") +
                                    KORAX_HOST_BINARY + "' " + each.arguments + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_TRUE(pipe);
        std::string output;
        char buffer[512];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
        const int status = pclose(pipe);
        EXPECT_EQ(WEXITSTATUS(status), each.status) << each.arguments << ": " << output;
        EXPECT_EQ(output.rfind(each.firstLine, 0), 0u) << each.arguments << ": " << output;
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    }
}

TEST_F(ViewerTest, TheToolBarsHeightToolMeasuresFromTheRoofDownToTheGround) {
    auto viewer = Start();
    ASSERT_TRUE(viewer->View());
    // The library's roof is 18 m above the ground (the sample document's building).
    const POINT roof = PixelOf({30.0, 50.0, 18.0});
    const POINT ground = PixelOf({30.0, 0.0, 0.0});
    // The tool bar's "高度" button; the first click in the view after it is the first point.
    ASSERT_TRUE(viewer->ClickWindow(366, 41));
    ASSERT_TRUE(viewer->WaitForOutput("测量高度")) << viewer->Output();
    ASSERT_TRUE(viewer->ClickView(roof.x, roof.y));
    Pause(200ms);
    ASSERT_TRUE(viewer->ClickView(ground.x, ground.y));
    Pause(300ms);
    ASSERT_EQ(viewer->Close(), 0) << viewer->Output();
    const auto texts = LayerTexts(ReadJson(space_.Dump()), "DistPosition");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("18.000"), std::string::npos) << texts[0];
}

TEST_F(ViewerTest, AClickSelectsTheLabelDrawnThereAndACancelledEditChangesNothing) {
    const POINT anchor = PixelOf(AnchorOf(ReadJson(space_.Document()), "钟楼 Clock Tower"));
    auto viewer = Start();
    ASSERT_TRUE(viewer->View());
    // On the text's first characters, well left of its anchor: what is drawn there is selected.
    ASSERT_TRUE(viewer->ClickView(anchor.x - 45, anchor.y - 8));
    ASSERT_TRUE(viewer->WaitForOutput("已选中 钟楼 Clock Tower")) << viewer->Output();
    Pause(200ms);
    EXPECT_GT(OutlinePixels(*viewer->ViewPicture()), 100u) << "the selection is outlined";

    ASSERT_TRUE(viewer->Do("key ctrl+e"));
    const auto dialog = WaitForWindow("固定标注配置");
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(viewer->PointInto(*dialog));
    ASSERT_TRUE(viewer->Do("key Escape"));
    ASSERT_TRUE(viewer->WaitForOutput("已取消，没有标注改动")) << viewer->Output();
    EXPECT_EQ(viewer->Output().find("已编辑"), std::string::npos) << viewer->Output();

    // The bare ground: nothing is selected, nothing outlined.
    ASSERT_TRUE(viewer->ClickView(kViewWidth - 40, kViewHeight - 20));
    ASSERT_TRUE(viewer->WaitForOutput("没有选中标注")) << viewer->Output();
    Pause(200ms);
    EXPECT_EQ(OutlinePixels(*viewer->ViewPicture()), 0u);
    ASSERT_EQ(viewer->Close(), 0) << viewer->Output();
}

TEST_F(ViewerTest, ANewLabelBeyondItsDisplayDistanceGetsAHint) {
    auto viewer = Start();
    ASSERT_TRUE(viewer->View());
    // The ground near the horizon, far beyond the 300 m a new label shows within.
    AddLabelPickedAt(*viewer, POINT{kViewWidth / 2, 30});
    ASSERT_TRUE(viewer->WaitForOutput("已添加")) << viewer->Output();
    Pause(200ms);
    ASSERT_EQ(viewer->CloseDiscarding(), 0) << viewer->Output();
    EXPECT_NE(viewer->Output().find("不在其显示距离内，走近才显示"), std::string::npos) << viewer->Output();
    EXPECT_EQ(Count(ReadJson(space_.Dump()), "hiddenByDistance"), 19u);
}

// With decluttering on, fit frames the labels where they show; the panel's states are the census's,
// and a label that lost its place fades out (it is not hidden as a switch would hide it).
TEST_F(ViewerTest, FitFramesTheLabelsWhereTheyShowAndTheMapShowsTheScene) {
    space_.Options("ShowMap=1\nDeclutterLabels=1\n");
    auto viewer = Start();
    ASSERT_TRUE(viewer->View());
    ASSERT_TRUE(viewer->PointAt(kViewWidth / 2, kViewHeight / 2));
    ASSERT_TRUE(viewer->Do("key f"));
    Pause(800ms);
    ASSERT_EQ(viewer->Close(), 0) << viewer->Output();
    const Json dump = ReadJson(space_.Dump());
    // In view and within their distance; the map's corner takes the place of those under it.
    EXPECT_GE(Count(dump, "placed") + Count(dump, "hiddenByDeclutter"), 20u) << dump["labelCensus"];
    EXPECT_GT(Count(dump, "hiddenByDeclutter"), 0u) << dump["labelCensus"];
    EXPECT_EQ(Count(dump, "hiddenBySwitch"), 0u) << dump["labelCensus"];
    EXPECT_EQ(Count(dump, "notBuilt"), 0u) << dump["labelCensus"];
    // The map is rendered around the camera's eye, 1.2 m a pixel: it shows the 400 m ground.
    std::optional<Json> map;
    for (const Json& layer : dump["layers"])
        if (layer["name"] == "ViewPortImage" && !layer["objects"].empty()) map = layer["objects"][0];
    ASSERT_TRUE(map) << dump["layers"];
    const Json eye = (*map)["camera"]["eye"];
    EXPECT_LT(std::hypot(eye[0].get<double>(), eye[1].get<double>()), 200.0 + 390 * 1.2 / 2) << eye;
}

TEST_F(ViewerTest, EscapeClosesAMenuAndTheMapsTickFollowsItsCloseButton) {
    space_.Options("ShowMap=1\n");
    auto viewer = Start();
    ASSERT_TRUE(viewer->View());
    // 视图 is the third menu, after 文件 and 编辑.
    constexpr int kViewMenu = 110;
    auto menu = [&] {
        return Screenshot(x_->Display(), viewer->View()->x + kViewMenu - 27,
                          viewer->View()->y - kChromeTop + 22, 120, 170);
    };
    ASSERT_TRUE(viewer->PointAt(kViewWidth / 2, kViewHeight / 2));
    Pause(300ms);
    const auto closed = menu();
    // The map's close button, in the top right corner of the 390 × 260 map in the view's bottom left.
    ASSERT_TRUE(viewer->ClickView(390 - 9, kViewHeight - 260 + 9));
    Pause(300ms);
    ASSERT_TRUE(viewer->ClickWindow(kViewMenu, 10));
    Pause(400ms);
    const auto opened = menu();
    // The rows' ticks stand right of their names and keys: 显示标注, 小地图, 指北针.
    auto tick = [&](int row) {
        return Screenshot(x_->Display(), viewer->View()->x + kViewMenu + 107,
                          viewer->View()->y - kChromeTop + row - 7, 16, 14);
    };
    EXPECT_GT(DarkPixels(*tick(120)), 5u) << "显示标注 is ticked";
    EXPECT_EQ(DarkPixels(*tick(139)), 0u) << "小地图 is not ticked once its close button hid the map";
    EXPECT_GT(DarkPixels(*tick(158)), 5u) << "指北针 is ticked";
    ASSERT_TRUE(viewer->Do("key Escape"));
    Pause(400ms);
    EXPECT_GT(Difference(*opened, *closed).second, 0.05) << "the menu was open";
    EXPECT_LT(Difference(*menu(), *closed).second, 0.01) << "Escape closed it";
    ASSERT_EQ(viewer->Close(), 0) << viewer->Output();
    EXPECT_TRUE(LayerTexts(ReadJson(space_.Dump()), "ViewPortImage").empty());
}

TEST_F(ViewerTest, ASignboardDrawnFromTheManagerShowsWhileTheManagerIsOpen) {
    auto viewer = Start();
    ASSERT_TRUE(viewer->View());
    ASSERT_TRUE(viewer->PointAt(kViewWidth / 2, kViewHeight / 2));
    ASSERT_TRUE(viewer->Do("key ctrl+m"));
    const auto manager = WaitForWindow("标识牌管理");
    ASSERT_TRUE(manager);
    Pause(300ms);
    // The manager covers the view but for its left edge, where the signboard goes.
    auto strip = [&] {
        return Screenshot(x_->Display(), viewer->View()->x, viewer->View()->y + 150, 140, 240);
    };
    const auto before = strip();
    // A double click on the first item draws it: the windows step aside for the point.
    ASSERT_TRUE(
        viewer->Do("mousemove " + std::to_string(manager->x + 74) + " " + std::to_string(manager->y + 85)));
    Pause(150ms);
    ASSERT_TRUE(viewer->Do("click --repeat 2 --delay 80 1"));
    ASSERT_FALSE(WaitForWindow("标识牌管理", false));
    ASSERT_TRUE(viewer->ClickView(80, 300));
    ASSERT_TRUE(WaitForWindow("标识牌管理"));
    EXPECT_TRUE(WaitFor([&] { return Difference(*strip(), *before).second > 0.01; }))
        << "the signboard is in the view";
    ASSERT_TRUE(AskWindowToClose(x_->Display(), "标识牌管理"));
    ASSERT_TRUE(viewer->WaitForOutput("放置了 1 个标识牌")) << viewer->Output();
    ASSERT_EQ(viewer->CloseDiscarding(), 0) << viewer->Output();
    const Json dump = ReadJson(space_.Dump());
    EXPECT_EQ(Count(dump, "labels"), 35u);
    EXPECT_EQ(Count(dump, "notBuilt"), 0u);
}

TEST_F(ViewerTest, OpeningAnOpenDocumentAgainSaysSoAndABadOneExplainsItself) {
    const fs::path bad = space_.Root() / "bad.kxdoc.json";
    std::ofstream(bad) << "{\n  \"format\": \"korax-document\",\n  \"nodes\": [\n    oops\n  ]\n}\n";
    auto viewer = Start();
    ASSERT_TRUE(viewer->View());
    auto open = [&](const fs::path& file) {
        // 文件 › 打开..., once the menu is drawn.
        auto item = [&] {
            return Screenshot(x_->Display(), viewer->View()->x + 10, viewer->View()->y - kChromeTop + 26, 100,
                              18);
        };
        const auto shut = item();
        EXPECT_TRUE(viewer->ClickWindow(24, 10));
        EXPECT_TRUE(WaitFor([&] { return Difference(*item(), *shut).second > 0.05; }))
            << "the File menu opened";
        EXPECT_TRUE(viewer->ClickWindow(40, 35));
        const auto dialog = WaitForWindow("打开文档");
        EXPECT_TRUE(dialog);
        if (!dialog) return;
        EXPECT_TRUE(viewer->PointInto(*dialog));
        // A dialog shown on a busy machine may be drawn before it takes keys: one key is typed
        // until the dialog shows it, then taken back, and the name typed.
        auto picture = [&] {
            return Screenshot(x_->Display(), dialog->x, dialog->y, dialog->width, dialog->height);
        };
        const auto untyped = picture();
        EXPECT_TRUE(WaitFor(
            [&] {
                viewer->Do("type x");
                return WaitFor([&] { return Difference(*picture(), *untyped).second > 0.0; }, 1000ms);
            },
            15000ms))
            << "the dialog took a key";
        EXPECT_TRUE(viewer->Do("key ctrl+a BackSpace"));
        EXPECT_TRUE(viewer->Do("type --delay 20 '" + file.string() + "'"));
        EXPECT_TRUE(viewer->Do("key Return"));
    };
    open(space_.Document());
    ASSERT_TRUE(viewer->WaitForOutput("labels.kxdoc.json 已经打开，已切换到它")) << viewer->Output();

    open(bad);
    const auto box = WaitForWindow("无法打开文档");
    ASSERT_TRUE(box) << viewer->Output();
    EXPECT_LT(box->width, 600) << "the message is wrapped";
    EXPECT_GT(box->height, 100) << "over several lines";
    ASSERT_TRUE(viewer->PointInto(*box));
    ASSERT_TRUE(viewer->Do("key Return"));
    ASSERT_TRUE(viewer->WaitForOutput("无法打开 bad.kxdoc.json")) << viewer->Output();
    ASSERT_EQ(viewer->Close(), 0) << viewer->Output();
    const Json dump = ReadJson(space_.Dump());
    EXPECT_EQ(Count(dump, "labels"), 34u) << "the document was not loaded twice";
    EXPECT_EQ(dump["documents"].size(), 1u);
}

// 文件 › 导入...: data without a system is refused in the window and nothing is written; a GeoJSON
// in the document's system becomes labels that are saved and shown, and the status bar tells the
// pointer's position in that system.
TEST_F(ViewerTest, ImportWindowImportsGisDataAndTheStatusBarShowsTheDocumentsSystem) {
    constexpr double kEast = 448000.0, kNorth = 4418000.0;
    const std::string georef = std::string("'") + KORAX_HOST_BINARY + "' doc georef '" +
                               space_.Document().string() + "' --crs EPSG:32650 --origin 448000,4418000";
    ASSERT_EQ(std::system((georef + " >/dev/null 2>&1").c_str()), 0);
    const fs::path points = space_.Root() / "pois.geojson";
    std::ofstream(points) << R"({"type": "FeatureCollection",
 "crs": {"type": "name", "properties": {"name": "urn:ogc:def:crs:EPSG::32650"}},
 "features": [
  {"type": "Feature", "properties": {"name": "North Gate"},
   "geometry": {"type": "Point", "coordinates": [448000.0, 4418060.0]}},
  {"type": "Feature", "properties": {"name": "Pond"},
   "geometry": {"type": "Point", "coordinates": [448030.0, 4417990.0]}}]})";
    const fs::path local = space_.Root() / "local.csv";
    std::ofstream(local) << "name,X,Y\nWell,5,5\n";
    auto bytes = [&] {
        std::ifstream in(space_.Document(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = bytes();

    auto viewer = Start();
    ASSERT_TRUE(viewer->View());
    auto item = [&] {
        return Screenshot(x_->Display(), viewer->View()->x + 10, viewer->View()->y - kChromeTop + 26, 100,
                          18);
    };
    const auto shut = item();
    ASSERT_TRUE(viewer->ClickWindow(24, 10));
    ASSERT_TRUE(WaitFor([&] { return Difference(*item(), *shut).second > 0.05; })) << "the File menu opened";
    ASSERT_TRUE(viewer->ClickWindow(40, 55));
    Pause(300ms);
    // The window stands at a fixed place over the view: its path field, then Import once the
    // file's layers are read (Enter in the field reads them).
    auto importFile = [&](const fs::path& file) {
        EXPECT_TRUE(viewer->ClickWindow(290, 132));
        Pause(150ms);
        // Held for a while: the chrome reads a key's state once a frame.
        auto press = [&](const std::string& keys) {
            EXPECT_TRUE(viewer->Do("keydown " + keys));
            Pause(100ms);
            EXPECT_TRUE(viewer->Do("keyup " + keys));
        };
        press("ctrl+a");
        EXPECT_TRUE(viewer->Do("type --delay 10 '" + file.string() + "'"));
        press("Return");
        Pause(500ms);
        EXPECT_TRUE(viewer->ClickWindow(105, 235));
    };
    importFile(local);
    ASSERT_TRUE(viewer->WaitForOutput("导入失败: ")) << viewer->Output();
    EXPECT_NE(viewer->Output().find("does not say which coordinate reference system"), std::string::npos)
        << viewer->Output();
    EXPECT_EQ(bytes(), before) << "a failed import writes nothing";
    EXPECT_EQ(viewer->Output().find("没有选中标注"), std::string::npos)
        << "a click in the window is not the view's";

    importFile(points);
    ASSERT_TRUE(viewer->WaitForOutput("已导入 pois.geojson: 新增 2，更新 0，跳过 0，已保存"))
        << viewer->Output();
    ASSERT_TRUE(viewer->PointAt(kViewWidth / 2, kViewHeight - 60));
    Pause(400ms);
    ASSERT_EQ(viewer->Close(), 0) << viewer->Output();

    const Json saved = ReadJson(space_.Document());
    std::vector<std::string> names;
    for (const Json& node : saved["nodes"]) names.push_back(node["name"]);
    EXPECT_NE(std::find(names.begin(), names.end(), "North Gate"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "Pond"), names.end());
    const Json dump = ReadJson(space_.Dump());
    EXPECT_EQ(Count(dump, "labels"), 36u) << "the plug-in was told of the imported labels";
    EXPECT_EQ(Count(dump, "notBuilt"), 0u);

    double x = 0, y = 0, z = 0, east = 0, north = 0;
    const std::string ground = dump["statusBar"]["ground"], crs = dump["statusBar"]["crs"];
    ASSERT_EQ(std::sscanf(ground.c_str(), "地面点: %lf, %lf, %lf", &x, &y, &z), 3) << ground;
    ASSERT_EQ(std::sscanf(crs.c_str(), "东 %lf, 北 %lf", &east, &north), 2) << crs;
    EXPECT_NEAR(east, x + kEast, 0.011);
    EXPECT_NEAR(north, y + kNorth, 0.011);
}

std::string FileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Everyday editing, one scenario per behaviour, each checked in the document as saved.

TEST_F(ViewerTest, AnAddedLabelIsUndoneRedoneSavedAndThereOnReopening) {
    const Json original = ReadJson(space_.Document());
    auto viewer = Start();
    ASSERT_TRUE(viewer->View());
    const std::string clean = "labels.kxdoc.json - korax-host";
    ASSERT_TRUE(WaitForTitle(clean)) << MainTitle().value_or("no window");
    AddLabelPickedAt(*viewer, POINT{kViewWidth / 2, kViewHeight * 3 / 4});
    ASSERT_TRUE(viewer->WaitForOutput("已添加")) << viewer->Output();
    EXPECT_TRUE(WaitForTitle("*" + clean)) << "unsaved: " << MainTitle().value_or("no window");
    ASSERT_TRUE(viewer->PointAt(10, 10));
    ASSERT_TRUE(viewer->Do("key ctrl+z"));
    ASSERT_TRUE(viewer->WaitForOutput("已撤销")) << viewer->Output();
    EXPECT_TRUE(WaitForTitle(clean)) << "undone back to the saved state";
    ASSERT_TRUE(viewer->Do("key ctrl+y"));
    ASSERT_TRUE(viewer->WaitForOutput("已重做")) << viewer->Output();
    ASSERT_TRUE(viewer->Do("key ctrl+shift+z"));
    ASSERT_TRUE(viewer->WaitForOutput("没有可重做的操作")) << viewer->Output();
    EXPECT_TRUE(WaitForTitle("*" + clean));
    ASSERT_TRUE(viewer->Do("key ctrl+s"));
    ASSERT_TRUE(viewer->WaitForOutput("已保存")) << viewer->Output();
    EXPECT_TRUE(WaitForTitle(clean)) << "saving clears the mark";
    ASSERT_EQ(viewer->Close(), 0) << viewer->Output();

    const Json saved = ReadJson(space_.Document());
    ASSERT_EQ(saved["nodes"].size(), original["nodes"].size() + 1);
    for (size_t i = 0; i < original["nodes"].size(); ++i) EXPECT_EQ(saved["nodes"][i], original["nodes"][i]);
    EXPECT_EQ(saved["nodes"].back()["data"]["text2"], "固定名标注");
    auto again = Start();
    ASSERT_TRUE(again->View());
    EXPECT_TRUE(WaitForTitle(clean));
    ASSERT_EQ(again->Close(), 0) << again->Output();
    EXPECT_EQ(Count(ReadJson(space_.Dump()), "labels"), 35u);
    EXPECT_EQ(Count(ReadJson(space_.Dump()), "notBuilt"), 0u);
}

TEST_F(ViewerTest, ADeletedLabelUndoneSavesTheOriginalFileByteForByte) {
    const std::string before = FileBytes(space_.Document());
    const POINT anchor = PixelOf(AnchorOf(ReadJson(space_.Document()), "钟楼 Clock Tower"));
    auto viewer = Start();
    ASSERT_TRUE(viewer->View());
    ASSERT_TRUE(viewer->ClickView(anchor.x - 45, anchor.y - 8));
    ASSERT_TRUE(viewer->WaitForOutput("已选中 钟楼 Clock Tower")) << viewer->Output();
    ASSERT_TRUE(viewer->Do("key Delete"));
    ASSERT_TRUE(viewer->WaitForOutput("已删除 1 个标注")) << viewer->Output();
    ASSERT_TRUE(viewer->Do("key ctrl+s"));
    ASSERT_TRUE(viewer->WaitForOutput("已保存")) << viewer->Output();
    const Json deleted = ReadJson(space_.Document());
    ASSERT_EQ(deleted["nodes"].size(), 33u);
    for (const Json& node : deleted["nodes"]) EXPECT_NE(node["name"], "钟楼 Clock Tower");
    ASSERT_TRUE(viewer->Do("key ctrl+z"));
    ASSERT_TRUE(viewer->WaitForOutput("已撤销")) << viewer->Output();
    ASSERT_TRUE(viewer->Do("key ctrl+s"));
    ASSERT_TRUE(WaitFor([&] { return FileBytes(space_.Document()) == before; })) << "the original file";
    ASSERT_EQ(viewer->Close(), 0) << viewer->Output();
    EXPECT_EQ(Count(ReadJson(space_.Dump()), "labels"), 34u) << "the plug-in has the label back";
}

TEST_F(ViewerTest, ALabelDraggedOntoARoofStandsOnItAndEscapeCancelsADrag) {
    const POINT anchor = PixelOf(AnchorOf(ReadJson(space_.Document()), "钟楼 Clock Tower"));
    // The library's roof, 18 m above the ground.
    const POINT roof = PixelOf({30.0, 50.0, 18.0});
    auto viewer = Start();
    ASSERT_TRUE(viewer->View());
    const POINT grip{anchor.x - 45, anchor.y - 8};
    ASSERT_TRUE(viewer->ClickView(grip.x, grip.y));
    ASSERT_TRUE(viewer->WaitForOutput("已选中 钟楼 Clock Tower")) << viewer->Output();
    auto drag = [&](bool cancel) {
        EXPECT_TRUE(viewer->PointAt(grip.x, grip.y));
        Pause(150ms);
        EXPECT_TRUE(viewer->Do("mousedown 1"));
        for (int step = 1; step <= 8; ++step) {
            viewer->PointAt(grip.x + (roof.x - grip.x) * step / 8, grip.y + (roof.y - grip.y) * step / 8);
            Pause(40ms);
        }
        Pause(150ms);
        if (cancel) {
            EXPECT_TRUE(viewer->Do("key Escape"));
            EXPECT_TRUE(viewer->WaitForOutput("已取消移动")) << viewer->Output();
        }
        EXPECT_TRUE(viewer->Do("mouseup 1"));
    };
    drag(true);
    Pause(300ms);
    EXPECT_EQ(viewer->Output().find("已移动"), std::string::npos) << viewer->Output();
    drag(false);
    ASSERT_TRUE(viewer->WaitForOutput("已移动 钟楼 Clock Tower 到 ")) << viewer->Output();
    ASSERT_TRUE(viewer->Do("key ctrl+s"));
    ASSERT_TRUE(viewer->WaitForOutput("已保存")) << viewer->Output();
    ASSERT_EQ(viewer->Close(), 0) << viewer->Output();

    // Where the viewer said the roof point is, to the hundredth it prints.
    double x = 0, y = 0, z = 0;
    const size_t at = viewer->Output().find("已移动 钟楼 Clock Tower 到 ");
    ASSERT_EQ(std::sscanf(viewer->Output().c_str() + at + std::string("已移动 钟楼 Clock Tower 到 ").size(),
                          "%lf, %lf, %lf", &x, &y, &z),
              3);
    const AcGePoint3d stored = AnchorOf(ReadJson(space_.Document()), "钟楼 Clock Tower");
    EXPECT_DOUBLE_EQ(stored.z, 18.0) << "on the roof";
    EXPECT_NEAR(stored.x, x, 0.006);
    EXPECT_NEAR(stored.y, y, 0.006);
    EXPECT_NEAR(stored.x, 30.0, 1.5);
    EXPECT_NEAR(stored.y, 50.0, 1.5);
}

// An edit that is not saved is never lost silently: closing the window asks first. 取消 keeps the
// window, 否 leaves the file as it was, 是 (here after Ctrl+Q) writes the edit.
TEST_F(ViewerTest, ClosingWithAnUnsavedEditAsksWhetherToSaveIt) {
    const std::string before = FileBytes(space_.Document());
    const size_t nodes = ReadJson(space_.Document())["nodes"].size();
    auto viewer = Start();
    ASSERT_TRUE(viewer->View());
    AddDefaultLabel(*viewer);
    ASSERT_TRUE(AskWindowToClose(x_->Display(), "korax-host"));
    auto question = WaitForWindow(ViewerRun::kCloseQuestion);
    ASSERT_TRUE(question) << "no question before the edit was lost";
    ASSERT_TRUE(viewer->ClickCloseQuestion(*question, ViewerRun::kCancel));
    ASSERT_TRUE(viewer->WaitForOutput("已取消关闭")) << viewer->Output();
    EXPECT_FALSE(WaitForWindow(ViewerRun::kCloseQuestion, false));
    EXPECT_TRUE(FindWindowByTitle(x_->Display(), "korax-host")) << "取消 keeps the window";
    ASSERT_EQ(viewer->CloseDiscarding(), 0) << viewer->Output();
    EXPECT_EQ(FileBytes(space_.Document()), before) << "否 writes nothing";
    EXPECT_EQ(Count(ReadJson(space_.Dump()), "labels"), 35u) << "the edit was there until the end";

    auto again = Start();
    ASSERT_TRUE(again->View());
    AddDefaultLabel(*again);
    ASSERT_TRUE(again->Do("key ctrl+q"));
    question = WaitForWindow(ViewerRun::kCloseQuestion);
    ASSERT_TRUE(question) << again->Output();
    ASSERT_TRUE(again->ClickCloseQuestion(*question, ViewerRun::kSave));
    ASSERT_EQ(again->WaitForExit(), 0) << again->Output();
    EXPECT_EQ(ReadJson(space_.Document())["nodes"].size(), nodes + 1) << "是 saved the new label";
}

// The next start comes back as the last one ended: the window's size, the panel's width and the
// document's camera (moved here with the navigation keys).
TEST_F(ViewerTest, ARestartBringsBackTheWindowThePanelAndTheCamera) {
    auto viewer = Start();
    ASSERT_TRUE(viewer->View());
    ASSERT_TRUE(viewer->PointAt(kViewWidth / 2, kViewHeight / 2));
    for (const char* key : {"Left", "Left", "plus", "shift+Up"}) {
        ASSERT_TRUE(viewer->Do(std::string("key ") + key));
        Pause(100ms);
    }
    ASSERT_TRUE(ResizeWindow(x_->Display(), "korax-host", 1000, 520));
    Pause(500ms);
    // The panel's left edge, now 660 pixels in, dragged 40 pixels left.
    const int top = viewer->View()->y + 100;
    ASSERT_TRUE(
        viewer->Do("mousemove " + std::to_string(viewer->View()->x + 660) + " " + std::to_string(top)));
    Pause(150ms);
    ASSERT_TRUE(viewer->Do("mousedown 1"));
    for (int step = 1; step <= 4; ++step) {
        viewer->Do("mousemove " + std::to_string(viewer->View()->x + 660 - step * 10) + " " +
                   std::to_string(top));
        Pause(60ms);
    }
    ASSERT_TRUE(viewer->Do("mouseup 1"));
    Pause(300ms);
    ASSERT_EQ(viewer->Close(), 0) << viewer->Output();
    const Json first = ReadJson(space_.Dump())["view"]["camera"];
    const AcGePoint3d start = host::HostState::DefaultCamera().eye;
    EXPECT_GT(std::hypot(first["eye"][0].get<double>() - start.x, first["eye"][1].get<double>() - start.y),
              5.0)
        << "the keys moved the camera: " << first;

    auto next = Start({}, false);
    ASSERT_TRUE(next->View());
    EXPECT_EQ(next->View()->width, 1000 - 380) << next->Output();
    EXPECT_EQ(next->View()->height, 520 - kChromeTop - 24) << next->Output();
    Pause(300ms);
    ASSERT_EQ(next->Close(), 0) << next->Output();
    const Json second = ReadJson(space_.Dump())["view"]["camera"];
    for (const char* part : {"eye", "target"})
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(second[part][i].get<double>(), first[part][i].get<double>(), 1e-6) << part << second;
}

// A command is one row of the viewer's table: its key, its menu item and its tool bar button run
// the same code, and the help window (F1) lists it.
TEST_F(ViewerTest, AKeyAMenuItemAndAToolBarButtonRunTheSameCommands) {
    auto viewer = Start();
    ASSERT_TRUE(viewer->View());
    ASSERT_TRUE(viewer->PointAt(kViewWidth / 2, kViewHeight / 2));
    ASSERT_TRUE(viewer->Do("key F3"));
    ASSERT_TRUE(viewer->WaitForOutput("测量距离: 在视图中单击")) << viewer->Output();
    ASSERT_TRUE(viewer->ClickWindow(194, 10));  // 测量
    Pause(300ms);
    ASSERT_TRUE(viewer->ClickWindow(223, 136));  // › 关闭测量
    ASSERT_TRUE(viewer->WaitForOutput("测量已关闭")) << viewer->Output();
    ASSERT_TRUE(viewer->ClickWindow(283, 41));  // the tool bar's 位置
    ASSERT_TRUE(viewer->WaitForOutput("测量位置: 在视图中单击")) << viewer->Output();
    ASSERT_TRUE(viewer->ClickWindow(194, 10));  // 测量: the tool on is ticked
    Pause(300ms);
    const auto tick =
        Screenshot(x_->Display(), viewer->View()->x + 243, viewer->View()->y - kChromeTop + 28, 60, 14);
    EXPECT_GT(DarkPixels(*tick), 5u) << "位置 is ticked";
    ASSERT_TRUE(viewer->Do("key Escape"));
    Pause(300ms);

    ASSERT_TRUE(viewer->PointAt(kViewWidth / 2, kViewHeight / 2));
    const auto before = viewer->ViewPicture();
    ASSERT_TRUE(viewer->Do("key F1"));
    EXPECT_TRUE(WaitFor([&] { return Difference(*viewer->ViewPicture(), *before).second > 0.2; }))
        << "the help window covers the view";
    ASSERT_TRUE(viewer->Do("key Escape"));
    EXPECT_TRUE(WaitFor([&] { return Difference(*viewer->ViewPicture(), *before).second < 0.05; }))
        << "Escape closed it";
    ASSERT_EQ(viewer->Close(), 0) << viewer->Output();
}

// A document dropped onto the window opens beside the one open; anything else is refused with a
// notice.
TEST_F(ViewerTest, ADocumentDroppedOntoTheWindowOpens) {
    const fs::path other = space_.Root() / "other.kxdoc.json";
    fs::copy_file(space_.Document(), other);
    const fs::path picture = space_.Root() / "picture.png";
    std::ofstream(picture) << "not a document";
    auto viewer = Start();
    ASSERT_TRUE(viewer->View());
    ASSERT_TRUE(DropFile(x_->Display(), "korax-host", picture.string()));
    ASSERT_TRUE(viewer->WaitForOutput("只能打开 *.kxdoc.json 文档: picture.png")) << viewer->Output();
    ASSERT_TRUE(DropFile(x_->Display(), "korax-host", other.string()));
    ASSERT_TRUE(viewer->WaitForOutput("已打开 " + other.string())) << viewer->Output();
    ASSERT_EQ(viewer->Close(), 0) << viewer->Output();
    EXPECT_EQ(ReadJson(space_.Dump())["documents"].size(), 2u);
}

// Save As writes the edited document under the new name, in the document's folder when the name
// has no folder, and leaves the old file as it was; the File menu's recent documents then list the
// new one first.
TEST_F(ViewerTest, SaveAsWritesTheNewFileAndListsItFirstAmongTheRecentOnes) {
    const std::string before = FileBytes(space_.Document());
    auto viewer = Start();
    ASSERT_TRUE(viewer->View());
    AddDefaultLabel(*viewer);
    ASSERT_TRUE(viewer->Do("key ctrl+shift+s"));
    const auto saveAs = WaitForWindow("另存为");
    ASSERT_TRUE(saveAs) << viewer->Output();
    ASSERT_TRUE(viewer->PointInto(*saveAs));
    ASSERT_TRUE(viewer->Do("type --delay 20 copy"));
    ASSERT_TRUE(viewer->Do("key Return"));
    const fs::path copy = space_.Root() / "copy.kxdoc.json";
    ASSERT_TRUE(viewer->WaitForOutput("已另存为 " + copy.string())) << viewer->Output();
    // Saved: closing asks nothing.
    ASSERT_EQ(viewer->Close(), 0) << viewer->Output();
    EXPECT_EQ(FileBytes(space_.Document()), before);
    EXPECT_EQ(ReadJson(copy)["nodes"].size(), ReadJson(space_.Document())["nodes"].size() + 1);
    const Json state = ReadJson(space_.State() / "korax-host" / "viewer.json");
    ASSERT_GE(state["recent"].size(), 2u) << state;
    EXPECT_EQ(state["recent"][0], copy.string());
    EXPECT_EQ(state["recent"][1], space_.Document().string());
}

}  // namespace
// Ctrl+F, the label's text and Enter: the camera flies to it and it is selected, shown.
TEST_F(ViewerTest, FindALabelByItsTextAndFlyToIt) {
    const Json document = ReadJson(space_.Document());
    const AcGePoint3d anchor = AnchorOf(document, "Lake");
    auto viewer = Start();
    ASSERT_TRUE(viewer->View());
    ASSERT_TRUE(viewer->PointAt(kViewWidth / 2, kViewHeight / 2));
    ASSERT_TRUE(viewer->Do("key ctrl+f"));
    Pause(200ms);
    ASSERT_TRUE(viewer->Do("type --delay 40 lake"));
    Pause(200ms);
    // Held over a frame, as a person presses it: the chrome reads the keys once a frame.
    ASSERT_TRUE(viewer->Do("keydown Return"));
    Pause(150ms);
    ASSERT_TRUE(viewer->Do("keyup Return"));
    ASSERT_TRUE(viewer->WaitForOutput("已选中 Lake\n")) << viewer->Output();
    Pause(200ms);
    EXPECT_GT(OutlinePixels(*viewer->ViewPicture()), 50u) << "the label is outlined where it landed";
    ASSERT_EQ(viewer->Close(), 0) << viewer->Output();

    const Json view = ReadJson(space_.Dump())["view"];
    const Json& camera = view["camera"];
    const AcGePoint3d target(camera["target"][0], camera["target"][1], camera["target"][2]);
    const AcGePoint3d eye(camera["eye"][0], camera["eye"][1], camera["eye"][2]);
    const AcGeVector3d offset(view["originOffset"][0], view["originOffset"][1], view["originOffset"][2]);
    EXPECT_LT((target - (anchor + offset)).length(), 1e-6) << camera;
    EXPECT_GT((eye - target).length(), 1.0) << camera;
}

}  // namespace korax::test
