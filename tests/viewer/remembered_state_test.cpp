// What the viewer remembers between starts: read back as written, the recent list kept short and
// without repeats, and a damaged file read as far as it is sound.

#include "host/viewer/remembered_state.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <string>

#include "tests/support/temp_folder.h"

namespace korax::test {
namespace {

namespace fs = std::filesystem;
using namespace host::viewer;

// Saves the viewer's state and loads it again, and checks the recent list and the place of the
// file. The tests that read or write a file use one in a temporary folder of their own; only the
// last test depends on the environment. Loading reports no error for a missing or damaged file:
// what cannot be used is simply absent from the result, so the tests look at what is left.
TEST(RememberedState, ReadsBackWhatWasWritten) {
    const TempFolder folder("remembered");
    // The "state" folder does not exist yet, so saving has to create it.
    const fs::path file = folder.path() / "state" / "viewer.json";
    RememberedState state;
    state.window = WindowPlace{30, 40, 1000, 600};
    state.panelWidth = 280;
    ViewCamera camera;
    camera.eye = AcGePoint3d(1.5, -2.25, 30.0);
    camera.target = AcGePoint3d(4.0, 5.0, 0.0);
    camera.up = AcGeVector3d(0.0, 0.6, 0.8);
    camera.angle = 0.9;
    state.cameras["/work/a.kxdoc.json"] = camera;
    state.recent = {"/work/a.kxdoc.json", "/work/b.kxdoc.json"};
    ASSERT_TRUE(SaveRememberedState(state, file));
    // Saving must not leave behind the partial file that carries this process's id in its name.
    EXPECT_FALSE(fs::exists(file.string() + "." + std::to_string(getpid()) + ".partial"));

    const RememberedState read = LoadRememberedState(file);
    ASSERT_TRUE(read.window);
    EXPECT_EQ(read.window->x, 30);
    EXPECT_EQ(read.window->height, 600);
    EXPECT_EQ(read.panelWidth, 280);
    ASSERT_EQ(read.cameras.count("/work/a.kxdoc.json"), 1u);
    const ViewCamera& back = read.cameras.at("/work/a.kxdoc.json");
    EXPECT_EQ(back.eye, camera.eye);
    EXPECT_EQ(back.target, camera.target);
    EXPECT_EQ(back.up, camera.up);
    EXPECT_DOUBLE_EQ(back.angle, camera.angle);
    EXPECT_EQ(read.recent, state.recent);
}

TEST(RememberedState, TheRecentListPutsTheLatestFirstOnceAndKeepsTen) {
    std::vector<std::string> recent;
    // Twelve documents, 0 to 11, go into a list of ten: 11 ends up first, and 0 and 1 drop off the
    // end, which leaves 2 last.
    for (int i = 0; i < 12; ++i) AddRecentDocument(recent, "/docs/" + std::to_string(i) + ".kxdoc.json");
    ASSERT_EQ(recent.size(), kRecentDocuments);
    EXPECT_EQ(recent.front(), "/docs/11.kxdoc.json");
    EXPECT_EQ(recent.back(), "/docs/2.kxdoc.json");
    // Opened again (by another spelling of its path): moved to the front, not listed twice.
    AddRecentDocument(recent, "/docs/x/../5.kxdoc.json");
    EXPECT_EQ(recent.front(), "/docs/5.kxdoc.json");
    EXPECT_EQ(std::count(recent.begin(), recent.end(), "/docs/5.kxdoc.json"), 1);
    // The document was already listed, so moving it to the front pushes no other one out.
    EXPECT_EQ(recent.size(), kRecentDocuments);
}

TEST(RememberedState, ADamagedFileKeepsWhatIsSoundAndAMissingOneIsEmpty) {
    const TempFolder folder("remembered");
    const fs::path file = folder.path() / "viewer.json";
    // Nothing has been written yet: a missing file loads as an empty state.
    EXPECT_FALSE(LoadRememberedState(file).window);
    struct Case {
        const char* text;
        bool window;
        size_t cameras;
        size_t recent;
    };
    // Each part is judged by itself. In the third case a width of 0 costs the window, yet both
    // paths around the 7 are kept. In the last one a negative x is accepted, and of the cameras
    // only "/c" remains: "/a" has a word for a coordinate and "/b" an angle of 0, while a missing
    // angle is allowed.
    const Case cases[] = {
        {"{\"window\": {\"x\": 1, \"y\": 2, \"width\": 3", false, 0, 0},  // cut short
        {"[1, 2]", false, 0, 0},
        {R"({"window": {"x": 1, "y": 2, "width": 0, "height": 5}, "recent": ["/a", 7, "/b"]})", false, 0, 2},
        {R"({"window": {"x": -5, "y": 2, "width": 800, "height": 500},
             "cameras": {"/a": {"eye": [0, 0, "high"], "target": [0, 0, 0], "up": [0, 0, 1]},
                         "/b": {"eye": [0, -10, 10], "target": [0, 0, 0], "up": [0, 0, 1], "angle": 0},
                         "/c": {"eye": [0, -10, 10], "target": [0, 0, 0], "up": [0, 0, 1]}}})",
         true, 1, 0},
    };
    for (const Case& each : cases) {
        // Each case replaces the text of the one before, and the stream is closed before the file
        // is loaded.
        std::ofstream(file, std::ios::trunc) << each.text;
        const RememberedState read = LoadRememberedState(file);
        EXPECT_EQ(read.window.has_value(), each.window) << each.text;
        EXPECT_EQ(read.cameras.size(), each.cameras) << each.text;
        EXPECT_EQ(read.recent.size(), each.recent) << each.text;
    }
}

TEST(RememberedState, LivesInTheUsersStateFolder) {
    const char* saved = std::getenv("XDG_STATE_HOME");
    // Copied at once, because the pointer from getenv may not stay valid after the setenv below.
    const std::string restore = saved ? saved : "";
    setenv("XDG_STATE_HOME", "/var/tmp/state-here", 1);
    EXPECT_EQ(RememberedStateFile(), fs::path("/var/tmp/state-here/korax-host/viewer.json"));
    // A relative folder is ignored, as the base directory rules say.
    setenv("XDG_STATE_HOME", "relative/state", 1);
    // The fallback is built from HOME, so this check needs HOME to be set.
    EXPECT_EQ(RememberedStateFile(), fs::path(std::getenv("HOME")) / ".local/state/korax-host/viewer.json");
    setenv("XDG_STATE_HOME", restore.c_str(), 1);
}

}  // namespace
}  // namespace korax::test
