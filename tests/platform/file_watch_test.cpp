/*
 * Checks a watch that tells whether the file a path names may have changed since the watch was
 * armed. A watch is made for a path, asked whether it could be set up (Watching), armed, and then
 * asked for Quiet as often as needed; the first relevant change spends it for good. The cases run
 * against real files in a temporary folder and cover changes to the file, to its folder and to
 * folders above. Paths that cannot be followed exactly, and a copy inherited through fork, must
 * answer "not quiet" instead of guessing. Where inotify does not report changes, the tests that
 * need an armed watch skip.
 */
#include "platform/file_watch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

class FileChangeWatchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A symbolic link anywhere on the path makes it unwatchable, as a later test shows, so
        // links in the temporary folder's own path are resolved first.
        root_ = fs::canonical(temp_.path());
        Reset();
    }
    // The settings folder with its file, as every case starts.
    void Reset() {
        // Cases rename "top" or its subfolder to "moved", so both are cleared, or a later rename
        // would run into leftovers.
        fs::remove_all(root_ / "top");
        fs::remove_all(root_ / "moved");
        fs::remove_all(root_ / "elsewhere");
        fs::create_directories(folder());
        fs::create_directories(root_ / "elsewhere");
        Put(file(), "[s]\nk=1\n");
    }
    fs::path folder() const { return root_ / "top" / "settings"; }
    fs::path file() const { return folder() / "Config.ini"; }
    static void Put(const fs::path& path, const char* text) {
        // The temporary stream closes at the end of the statement, so the write is complete when
        // Put returns. An existing file is truncated and rewritten in place and stays the same
        // file.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
    // An armed watch of the file; null (the test skips) where this machine cannot watch it.
    std::unique_ptr<FileChangeWatch> Armed(const std::string& path) const {
        auto watch = std::make_unique<FileChangeWatch>(path);
        if (!watch->Watching()) return nullptr;
        watch->Arm();
        return watch;
    }

    korax::test::TempFolder temp_{"watch"};
    fs::path root_;
};

TEST_F(FileChangeWatchTest, StaysQuietUntilSomethingChangesWhatThePathNames) {
    struct Case {
        const char* name;
        std::function<void()> change;
        // Whether the change must end the quiet state.
        bool spends;
    };
    const Case cases[] = {
        {"the file read", [&] { korax::test::ReadText(file()); }, false},
        {"another file of the folder written", [&] { Put(folder() / "Other.ini", "x"); }, false},
        {"another file of the folder renamed",
         [&] {
             // Both steps raise events in the watched file's folder, but under names other than
             // Config.ini.
             Put(folder() / "a.tmp", "x");
             fs::rename(folder() / "a.tmp", folder() / "b.tmp");
         },
         false},
        {"rewritten in place to the same size", [&] { Put(file(), "[s]\nk=2\n"); }, true},
        {"its modification time set", [&] { fs::last_write_time(file(), fs::file_time_type{}); }, true},
        {"its permissions changed", [&] { fs::permissions(file(), fs::perms::owner_read); }, true},
        {"replaced by a rename",
         [&] {
             // Written beside the target and moved over it, so the path ends up naming a different
             // file though Config.ini itself was never opened for writing.
             Put(folder() / "Config.ini.new", "[s]\nk=3\n");
             fs::rename(folder() / "Config.ini.new", file());
         },
         true},
        {"removed", [&] { fs::remove(file()); }, true},
        {"its folder renamed", [&] { fs::rename(folder(), root_ / "moved"); }, true},
        {"its folder replaced by another with the same file",
         [&] {
             // Afterwards the path and the contents are the same as before, so comparing those
             // would miss the change. The watch has to notice that the file behind the path is
             // another one.
             fs::rename(folder(), root_ / "moved");
             fs::create_directories(folder());
             Put(file(), "[s]\nk=1\n");
         },
         true},
        {"a folder above its folder renamed", [&] { fs::rename(root_ / "top", root_ / "moved"); }, true},
        {"a folder above replaced by another with the same file",
         [&] {
             fs::rename(root_ / "top", root_ / "moved");
             fs::create_directories(folder());
             Put(file(), "[s]\nk=1\n");
         },
         true},
        {"a file made beside a folder above", [&] { Put(root_ / "top" / "Other.ini", "x"); }, false},
        {"written through a link in another folder",
         [&] {
             // A hard link is a second name for the same file, so this write arrives through a
             // folder that is not on the watched path.
             fs::create_hard_link(file(), root_ / "elsewhere" / "link.ini");
             Put(root_ / "elsewhere" / "link.ini", "[s]\nk=4\n");
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        const std::unique_ptr<FileChangeWatch> watch = Armed(file().string());
        if (!watch) GTEST_SKIP() << "this file system's changes are not reported to inotify";
        // Asked twice because asking must not itself use up the watch.
        EXPECT_TRUE(watch->Quiet());
        EXPECT_TRUE(watch->Quiet());
        c.change();
        EXPECT_EQ(watch->Quiet(), !c.spends);
        // A spent watch stays spent, whatever happens next.
        EXPECT_EQ(watch->Quiet(), !c.spends);
        EXPECT_EQ(watch->Spent(), c.spends);
    }
}

TEST_F(FileChangeWatchTest, PathsThatCannotBeWatchedExactlyAreNeverQuiet) {
    fs::create_symlink(file(), root_ / "link.ini");
    fs::create_directory_symlink(folder(), root_ / "linked");
    const std::string paths[] = {
        (root_ / "link.ini").string(),               // the file through a symbolic link
        (root_ / "linked" / "Config.ini").string(),  // a folder on the path through one
        (folder() / "." / "Config.ini").string(),
        (folder() / "missing.ini").string(),
        "top/settings/Config.ini",  // relative
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        FileChangeWatch watch(path);
        EXPECT_FALSE(watch.Watching());
        // Arming a watch that could not be set up must do no harm and must not make it look quiet.
        watch.Arm();
        EXPECT_FALSE(watch.Quiet());
    }
    // Made, but not armed yet: not quiet either.
    FileChangeWatch unarmed(file().string());
    EXPECT_FALSE(unarmed.Quiet());
}

TEST_F(FileChangeWatchTest, AForkedChildFindsItsCopySpentAndLeavesTheParentsQueueAlone) {
    const std::unique_ptr<FileChangeWatch> watch = Armed(file().string());
    if (!watch) GTEST_SKIP() << "this file system's changes are not reported to inotify";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child shares the parent's queue: it must not read (and so take) the parent's events.
        Put(file(), "[s]\nk=5\n");
        // The verdict travels in the exit code, since a failed expectation in the child would not
        // reach the parent's results. _exit skips destructors and exit handlers, which could
        // otherwise delete the temporary folder the parent still uses.
        _exit(watch->Quiet() ? 1 : 0);
    }
    int status = 0;
    // Waiting first guarantees that the child has written and asked its copy before the parent
    // reads the queue.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(watch->Quiet()) << "the child's write is the parent's event";
}

}  // namespace
