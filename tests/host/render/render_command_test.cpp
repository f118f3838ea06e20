// Frames from the command line: `korax-host render` and the `render` step of session scripts.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/host_error.h"
#include "host/session/session_script.h"
#include "platform/paths.h"
#include "platform/picture/image.h"
#include "tests/host/render/render_fixture.h"

namespace korax::test {
namespace {

namespace fs = std::filesystem;

// A status of -1 means that the command could not be started or did not exit normally.
struct HostRun {
    int status = -1;
    std::string output;  // stdout and stderr
};

// Runs the host through the shell and waits for it. The environment text stands before the
// program, so the shell applies it to this command alone. Callers put paths in single quotes, so a
// path must not contain one.
HostRun RunHost(const std::string& arguments, const std::string& environment = "") {
    const std::string command = environment + " '" KORAX_HOST_BINARY "' " + arguments + " 2>&1";
    HostRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 512> buffer;
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) run.output.append(buffer.data(), n);
    // Called only after the output has been read to its end, so the host is not cut off while
    // still writing.
    const int status = pclose(pipe);
    // pclose returns a wait status, not the exit code, and WEXITSTATUS has a meaning only after a
    // normal exit.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string Sample() {
    return std::string(KORAX_SOURCE_DIR) + "/examples/sample.kxdoc.json";
}

// Width and height of a PNG file; 0 × 0 when it does not load.
std::pair<int, int> PictureSize(const fs::path& file) {
    CImage image;
    if (FAILED(image.Load(FromNativePath(file.string()).View()))) return {0, 0};
    return {image.GetWidth(), image.GetHeight()};
}

// Makes a view in the test's own process and drops it at once. It only decides whether to skip,
// since the host under test runs as a separate process.
bool CanRender() {
    std::string reason;
    return MakeViewOrReason(reason) != nullptr;
}

TEST(RenderCommand, WritesTheViewAtTheGivenSize) {
    if (!CanRender()) GTEST_SKIP() << "no EGL display";
    TempFolder folder;
    const fs::path out = folder.path() / "view.png";
    // The six camera numbers are the eye (0, -220, 90) and the target (0, 0, 10); up is left out.
    const HostRun run =
        RunHost("render '" + Sample() + "' --out '" + out.string() + "' --size 320x200 --mode screen" +
                " --camera 0,-220,90,0,0,10 --home '" + folder.path().string() + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(PictureSize(out), std::make_pair(320, 200));
    // The display mode was this frame's alone: the settings folder got no Config.ini of it.
    EXPECT_FALSE(fs::exists(folder.path() / "Config.ini"));
}

TEST(RenderCommand, BadArgumentsAreOneLine) {
    TempFolder folder;
    const std::string out = " --out '" + (folder.path() / "x.png").string() + "'";
    struct Case {
        std::string arguments;
        std::string message;
    };
    // The first size has the right form but a zero width, while the second has no height. Three
    // camera numbers are neither 6 nor 9. In the last case the view runs from (0, 0, 5) down to
    // the origin, parallel to the up vector (0, 0, 1).
    const Case cases[] = {
        {"--size 0x10", "korax-host: --size '0x10': expected WIDTHxHEIGHT, each 1 to 16384 pixels\n"},
        {"--size 1600", "korax-host: --size '1600': expected WIDTHxHEIGHT, each 1 to 16384 pixels\n"},
        {"--mode flat", "korax-host: --mode 'flat': expected \"3d\" or \"screen\"\n"},
        {"--camera 1,2,3", "korax-host: --camera '1,2,3': expected EYE,TARGET[,UP] as 6 or 9 numbers\n"},
        {"--camera 0,0,5,0,0,0,0,0,1",
         "korax-host: --camera '0,0,5,0,0,0,0,0,1': the eye must be apart from the target and up not along "
         "the view\n"},
    };
    for (const Case& c : cases) {
        const HostRun run = RunHost("render '" + Sample() + "'" + out + " " + c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments;  // values the command line cannot take
        // Compares the whole of both streams, so an additional line on either one fails the test.
        EXPECT_EQ(run.output, c.message);
    }
    // Every case names the same output file, so one check after the loop covers them all.
    EXPECT_FALSE(fs::exists(folder.path() / "x.png"));
}

TEST(RenderCommand, AMachineWithoutEglSaysSoInOneLine) {
    TempFolder folder;
    const fs::path out = folder.path() / "view.png";
    // The EGL loader then finds no driver, as on a machine without Mesa.
    const HostRun run = RunHost("render '" + Sample() + "' --out '" + out.string() + "'",
                                "__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent/egl_vendor.json");
    // Success means that the loader found a driver despite the variable, so there is no failure to
    // look at.
    if (run.status == 0) GTEST_SKIP() << "this EGL loader does not take its driver list from the environment";
    EXPECT_EQ(run.status, 1);
    // rfind with position 0 can match only at the start, so this tests a prefix and leaves the
    // rest of the message open.
    EXPECT_EQ(run.output.rfind("korax-host: cannot render: no EGL display", 0), 0u) << run.output;
    // The first line break must also be the last character, which makes the output exactly one
    // line.
    EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << run.output;
    EXPECT_FALSE(fs::exists(out));
}

TEST(RenderStep, ScriptsRenderTheViewIntoTheirFolder) {
    if (!CanRender()) GTEST_SKIP() << "no EGL display";
    TempFolder folder;
    const fs::path script = folder.path() / "frames.json";
    // The stream is a temporary that closes at the end of this statement, so the script is fully
    // on disk before the host reads it. Its picture names are relative and must end up beside it.
    // The second resize shows that each render uses the size set last.
    std::ofstream(script) << R"({"format": "korax-session", "version": 1, "steps": [
        {"do": "start"}, {"do": "resize", "width": 240, "height": 160},
        {"do": "open", "document": ")"
                          << Sample() << R"("},
        {"do": "render", "file": "first.png"},
        {"do": "resize", "width": 200, "height": 100}, {"do": "render", "file": "second.png"}]})";
    const HostRun run = RunHost("run '" + script.string() + "' --home '" + folder.path().string() + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(PictureSize(folder.path() / "first.png"), std::make_pair(240, 160));
    EXPECT_EQ(PictureSize(folder.path() / "second.png"), std::make_pair(200, 100));
}

TEST(RenderStep, AStepWithoutAFileStopsTheScriptBeforeItStarts) {
    const auto json = nlohmann::ordered_json::parse(
        R"({"format": "korax-session", "version": 1, "steps": [{"do": "start"}, {"do": "render"}]})");
    try {
        // Reading the script alone must throw, before any step runs. The index in the message
        // counts from zero, so steps[1] is the render step.
        host::SessionScriptFromJson(json, ".", "s.json");
        FAIL() << "the script was accepted";
    } catch (const host::HostError& error) {
        EXPECT_STREQ(error.what(), "s.json: steps[1]: missing \"file\"");
    }
    // An empty file name must be refused just as a missing one is.
    const auto empty = nlohmann::ordered_json::parse(
        R"({"format": "korax-session", "version": 1, "steps": [{"do": "render", "file": ""}]})");
    EXPECT_THROW(host::SessionScriptFromJson(empty, ".", "s.json"), host::HostError);
}

}  // namespace
}  // namespace korax::test
