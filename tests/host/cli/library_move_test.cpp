// The picture library is user data: a library that an earlier host kept in the settings folder is
// moved to the data folder once, and nothing is lost when a move was cut short at any step.

#include <gtest/gtest.h>
#include <sys/statfs.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host_runner.h"

namespace korax::test {
namespace {

namespace fs = std::filesystem;

// Each test plants a library at the old place, runs an ordinary list command and checks that the
// library has turned up at the new one. Host() points the XDG folders into the test folder, so old
// and moved are the default places before and after. MakeOldLibrary() names its folder with
// --library, and the move happens when a later command falls back on the default library. That
// order is what the tests rely on.
class LibraryMove : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteText(dir.path() / "rgb.png", kRgbPng);
        old = dir.path() / "config" / "korax-host" / "SignboardLibrary";
        moved = dir.path() / "data" / "korax-host" / "SignboardLibrary";
    }

    // The bare KORAX_LIBRARY_DIR removes the variable from the child. If it were set where the
    // tests run, the default place under test would not be used.
    HostRun Host(const std::vector<std::string>& args, const fs::path& data) {
        return RunHost(args, dir.path(),
                       {"XDG_CONFIG_HOME=" + (dir.path() / "config").string(),
                        "XDG_DATA_HOME=" + data.string(), "KORAX_LIBRARY_DIR"});
    }
    HostRun Host(const std::vector<std::string>& args) { return Host(args, dir.path() / "data"); }

    // A library with one item, where the earlier host kept it.
    void MakeOldLibrary() {
        const HostRun added = Host({"library", "add", "路牌", "rgb.png", "--library", old.string()});
        // A failed ASSERT returns from this helper alone. The calling test carries on and fails at
        // its later checks.
        ASSERT_EQ(added.status, 0) << added.err;
    }

    // The one item is there, listed from the default library.
    void ExpectItemListed(const HostRun& run) {
        EXPECT_EQ(run.status, 0) << run.err;
        // The whole output is compared: one row of tab-separated fields, the last one empty. A
        // second row would mean that the item was duplicated by the move.
        EXPECT_EQ(run.out, "1\t路牌\t1-rgb.png\t\n");
    }

    TempFolder dir{"library-move"};
    fs::path old;
    fs::path moved;
};

// The first command reports the move on stderr and still does its own work. The second finds
// nothing to move and stays silent.
TEST_F(LibraryMove, AnEarlierLibraryIsMovedOnceWithOneLine) {
    MakeOldLibrary();
    const HostRun first = Host({"library", "list"});
    ExpectItemListed(first);
    EXPECT_EQ(first.err, "korax-host: moved the picture library from '" + old.string() + "' to '" +
                             moved.string() + "'\n");
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(fs::exists(moved / "Label" / "Pictures" / "1-rgb.png"));

    const HostRun again = Host({"library", "list"});
    ExpectItemListed(again);
    EXPECT_EQ(again.err, "");
}

TEST_F(LibraryMove, AMoveCutShortIsFinishedByTheNextCommand) {
    struct Case {
        const char* cut;
        // A plain function pointer, which the lambdas below convert to because they capture
        // nothing. That is why the paths are passed in.
        void (*arrange)(const fs::path& old, const fs::path& moved);
        bool oldRemains;
    };
    const Case cases[] = {
        {"while copying: a partial copy beside the new place",
         [](const fs::path&, const fs::path& moved) {
             fs::create_directories(moved.parent_path() / ".SignboardLibrary.moving" / "Label");
             // This is no database, so the partial copy must be discarded and the library taken
             // from the old place, which is still whole.
             WriteText(moved.parent_path() / ".SignboardLibrary.moving" / "Label" / "Library.db", "half");
         },
         false},
        {"while removing the old folder: the copy is in place with its marker",
         [](const fs::path& old, const fs::path& moved) {
             fs::copy(old, moved, fs::copy_options::recursive);
             // The marker tells a finished copy from a library that happens to be there. With it
             // the rest of the old folder can go, and without it, as in the last row, both
             // libraries stay.
             WriteText(moved / ".moved-from", old.string() + "\n");
             // Makes the old folder incomplete, as if its removal had begun. Copying from it again
             // would lose the packs.
             fs::remove_all(old / "packs");
         },
         false},
        {"never: a library at each place, and no marker",
         [](const fs::path& old, const fs::path& moved) {
             fs::copy(old, moved, fs::copy_options::recursive);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cut);
        // Clears both places, otherwise the next row would start with the library the previous one
        // had moved.
        fs::remove_all(dir.path() / "config");
        fs::remove_all(dir.path() / "data");
        MakeOldLibrary();
        // fs::copy creates the target folder but not its parents, so the parent has to exist
        // before the arrangement runs.
        fs::create_directories(moved.parent_path());
        c.arrange(old, moved);

        ExpectItemListed(Host({"library", "list"}));
        EXPECT_EQ(fs::exists(old), c.oldRemains);
        EXPECT_FALSE(fs::exists(moved / ".moved-from"));
        EXPECT_FALSE(fs::exists(moved.parent_path() / ".SignboardLibrary.moving"));
        EXPECT_TRUE(fs::exists(moved / "Label" / "Pictures" / "1-rgb.png"));
    }
}

// A rename cannot cross file systems, so this covers the move by copy and removal.
TEST_F(LibraryMove, AcrossFileSystemsTheLibraryIsCopiedThenRemoved) {
    // /dev/shm is a memory file system of its own on Linux, where the test folder is not.
    struct statfs shm {};
    struct statfs here {};
    // Without two different file systems the test would prove nothing about the copy, so it is
    // skipped rather than passed.
    if (statfs("/dev/shm", &shm) != 0 || statfs(dir.Native().c_str(), &here) != 0 ||
        (shm.f_fsid.__val[0] == here.f_fsid.__val[0] && shm.f_fsid.__val[1] == here.f_fsid.__val[1]) ||
        !fs::is_directory("/dev/shm"))
        GTEST_SKIP() << "needs /dev/shm on another file system than " << dir.Native();
    // Takes the name of the temporary folder, which keeps it apart from other runs in the shared
    // /dev/shm.
    const fs::path data = fs::path("/dev/shm") / dir.path().filename();
    // The target lies outside the test folder, so the fixture does not clean it up. The destructor
    // does, also when the test ends early.
    struct Removed {
        fs::path path;
        ~Removed() { fs::remove_all(path); }
    } removed{data};
    MakeOldLibrary();
    const fs::path target = data / "korax-host" / "SignboardLibrary";

    const HostRun run = Host({"library", "list"}, data);
    ExpectItemListed(run);
    EXPECT_EQ(run.err, "korax-host: moved the picture library from '" + old.string() + "' to '" +
                           target.string() + "'\n");
    EXPECT_FALSE(fs::exists(old));
    EXPECT_FALSE(fs::exists(target / ".moved-from"));
    EXPECT_EQ(ReadText(target / "Label" / "Pictures" / "1-rgb.png"), kRgbPng);
    // The test did not add this file itself, so it shows that the folder came across as a whole.
    EXPECT_TRUE(fs::exists(target / "packs" / "Camera.png"));
}

}  // namespace
}  // namespace korax::test
