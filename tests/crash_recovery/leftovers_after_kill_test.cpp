// After a process is killed, the next run leaves the temporary folder and the library as a run
// after a clean end does: no working-copy folder, no restore temporary, no picture of a cut
// item update, no change journal.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "platform/native_file.h"
#include "platform/paths.h"
#include "resource-manager/db_resource.h"
#include "resource-manager/library_folder.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_host.h"

namespace {

namespace fs = std::filesystem;
using KORAXResourceManager::CDBResource;

// Every path under the folder, relative to it.
std::set<std::string> Tree(const fs::path& folder) {
    std::set<std::string> names;
    // An absent folder thus compares equal to an empty one.
    if (!fs::exists(folder)) return names;
    // Directories are listed as well as files, so an empty folder left behind still shows up in a
    // comparison.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.insert(fs::relative(entry.path(), folder).string());
    return names;
}

// Holds the steps for playing a run that is killed or ends cleanly, followed by a fresh start.
// TMPDIR and the library folder belong to the whole process, so TearDown resets both for the tests
// that follow.
class LeftoversAfterKill : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* saved = std::getenv("TMPDIR");
        savedTmpdir_ = saved ? saved : "";
        // Kept apart from the text because an unset TMPDIR and an empty one both save as an empty
        // string, and TearDown must unset only the first.
        hadTmpdir_ = saved != nullptr;
    }
    void TearDown() override {
        KORAXResourceManager::SetLibraryFolder(CString());
        if (hadTmpdir_)
            setenv("TMPDIR", savedTmpdir_.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    // One run in `root`: a working copy in the private temporary folder and a picture restore
    // under way in the library, then killed (`kill`) or ended cleanly. Then the next run starts
    // the plug-in.
    void RunThenStartAgain(const fs::path& root, bool killIt) {
        fs::create_directories(root / "tmp");
        setenv("TMPDIR", (root / "tmp").c_str(), 1);
        KORAXResourceManager::SetLibraryFolder(FromNativePath((root / "lib").string()));
        { CDBResource library(u"Label"); }
        const std::string pictures = ToNativePath(CDBResource::GetItemPictureFolderFullPath().View());
        // The child sends one byte once both of its files are written. Without that wait the kill
        // could land before there is anything to leave behind.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        if (child == 0) {
            // Asked for in the child, so the folder is that of the process about to end, not of
            // the parent that lives on.
            const std::string own = ToNativePath(GetPrivateTempFolder().View());
            std::ofstream(own + "working.png") << "copy";
            const std::string restore = MakeWriterTemporaryName(pictures + "/1-shop.png", ".part");
            // The unnamed stream closes at the end of the statement, so the text is in the file
            // before the byte is sent.
            std::ofstream(restore) << "half";
            (void)!write(ready[1], "x", 1);
            if (killIt)
                for (;;) pause();
            // The clean run removes its files by hand, since _exit runs no destructors.
            std::remove((own + "working.png").c_str());
            ReleasePrivateTempFolder();
            std::remove(restore.c_str());
            _exit(0);
        }
        char signal = 0;
        ASSERT_EQ(read(ready[0], &signal, 1), 1);
        if (killIt) kill(child, SIGKILL);
        // A killed child keeps its process id until it is waited for, so this comes before the
        // next start.
        waitpid(child, nullptr, 0);
        close(ready[0]);
        close(ready[1]);
        // The host is destroyed on return, so callers compare the folders after this second run
        // has ended too.
        korax::test::TestHost next;
        ASSERT_TRUE(next.Start());
    }

    std::string savedTmpdir_;
    bool hadTmpdir_ = false;
};

TEST_F(LeftoversAfterKill, TheNextStartLeavesTemporaryFolderAndLibraryAsAfterACleanRun) {
    const korax::test::TempFolder folder("kill-left");
    RunThenStartAgain(folder.path() / "clean", false);
    RunThenStartAgain(folder.path() / "killed", true);
    // Comparing with a clean run, not a fixed list, allows for whatever a normal start creates
    // itself.
    EXPECT_EQ(Tree(folder.path() / "killed" / "tmp"), Tree(folder.path() / "clean" / "tmp"));
    EXPECT_EQ(Tree(folder.path() / "killed" / "lib"), Tree(folder.path() / "clean" / "lib"));
    // Equality alone would also hold if both runs left the same files.
    EXPECT_TRUE(Tree(folder.path() / "killed" / "tmp").empty());
}

TEST_F(LeftoversAfterKill, AnItemUpdateCutAnywhereIsRolledBackOrFinishedByTheNextOpening) {
    const korax::test::TempFolder folder("kill-update");
    const fs::path root = folder.path();
    KORAXResourceManager::SetLibraryFolder(FromNativePath((root / "lib").string()));
    const fs::path sources[] = {root / "a.png", root / "b.png"};
    std::ofstream(sources[0], std::ios::binary) << std::string(256 << 10, 'a');
    std::ofstream(sources[1], std::ios::binary) << std::string(256 << 10, 'b');
    {
        CDBResource library(u"Label");
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(library.AddItem(u"item", u"p", FromNativePath(sources[0].string())));
    }
    const fs::path pictures = root / "lib" / "Label" / "Pictures";
    // Belongs to no item, so it shows that the opening removes only what a cut update left, not
    // every unlisted picture.
    std::ofstream(pictures / "9-restored.png") << "a document's";
    std::mt19937 random(20270104);
    int killed = 0;
    for (int round = 0; round < 16; ++round) {
        const pid_t child = fork();
        if (child == 0) {
            CDBResource library(u"Label");
            const CString files[] = {FromNativePath(sources[0].string()),
                                     FromNativePath(sources[1].string())};
            // Three items against two pictures makes each item alternate: item 1 gets a.png at n =
            // 0 and b.png at n = 3. The loop has no end, so the child is always at or between
            // updates once its library is open.
            for (int n = 0;; ++n) library.UpdateItem(1 + n % 3, nullptr, &files[n % 2]);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 30000));
        killed += kill(child, SIGKILL) == 0;
        waitpid(child, nullptr, 0);

        // This opening does the rollback or the finishing, so it must precede the look at the
        // folders.
        CDBResource library(u"Label");
        ASSERT_TRUE(library.IsOpen());
        std::set<std::string> expected = {"9-restored.png"};
        for (const auto& item : library.ListItems()) expected.insert(item.pictureName.ToUtf8());
        // Three items with distinct picture names plus the restored one; two items sharing a name
        // would shrink the set.
        ASSERT_EQ(expected.size(), 4u);
        EXPECT_EQ(Tree(pictures), expected) << "round " << round;
        const std::set<std::string> store = Tree(root / "lib" / "Label");
        for (const std::string& name : store) EXPECT_FALSE(name.starts_with("Library.db-change-")) << name;
    }
    EXPECT_GT(killed, 10);
}

}  // namespace
