// What opening the library may remove: only the files a change that no longer runs recorded
// before it made them, and none of them that a committed item holds.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>

#include "resource-manager/db_resource.h"
#include "tests/resource-manager/library_fixture.h"

namespace {

using KORAXResourceManager::CDBResource;
using KORAXResourceManager::NewLibraryItem;

class LeftoverTest : public LibraryTest {
  protected:
    // Every file of the library with its bytes.
    std::map<std::string, std::string> Snapshot() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(Library()))
            if (!entry.is_directory())
                files[fs::relative(entry.path(), Library()).string()] = ReadBytes(entry.path());
        return files;
    }
    std::set<std::string> Journals() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(Library() / "Label"))
            if (entry.path().filename().string().starts_with("Library.db-change-"))
                names.insert(entry.path().filename().string());
        return names;
    }
    void Drop(const std::string& name) const {
        std::ofstream(Pictures() / name, std::ios::binary) << "not ours";
    }
};

TEST_F(LeftoverTest, OpeningKeepsEveryFileNoChangeRecorded) {
    {
        CDBResource library(u"Label");
        ASSERT_TRUE(library.AddItem(u"one", u"p", Win(MakeSource("one.png", "1"))));
    }
    // Named as the store, a copy, a write temporary or a restore would name them: pictures that
    // documents restored, or the user's own.
    for (const char* name :
         {"2-shop.png", "17-cafe.png", "new1A.tmp", "a.png.~999999-0123abcd.tmp", "3-b.png.~1-deadbeef.part"})
        Drop(name);
    const auto before = Snapshot();
    for (int opening = 0; opening < 2; ++opening) {
        CDBResource library(u"Label");
        ASSERT_TRUE(library.IsOpen());
        EXPECT_EQ(library.ListItems().size(), 1u);
    }
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(LeftoverTest, AKilledChangesRecordedFilesGoOnlyOnceItIsGone) {
    {
        CDBResource library(u"Label");
        ASSERT_TRUE(library.AddItem(u"kept", u"p", Win(MakeSource("kept.png", "k"))));
    }
    Drop("9-restored.png");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        CDBResource library(u"Label");
        library.AddItemsFrom(3, [&](size_t index, NewLibraryItem& item, CString&) {
            if (index == 2) {
                // Two pictures are in the folder, uncommitted: the parent looks now.
                (void)!write(ready[1], "x", 1);
                for (;;) pause();
            }
            item = {u"new", u"p", {}, std::string(16, 'n'), u"new.png"};
            return true;
        });
        _exit(0);
    }
    char signal = 0;
    ASSERT_EQ(read(ready[0], &signal, 1), 1);
    const std::set<std::string> during = PictureFiles();
    EXPECT_EQ(during.size(), 4u) << "the item's, the restored one and the change's two";
    ASSERT_EQ(Journals().size(), 1u);
    {
        CDBResource library(u"Label");  // the change still runs: nothing of it goes
        EXPECT_EQ(library.ListItems().size(), 1u);
    }
    EXPECT_EQ(PictureFiles(), during);

    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    CDBResource library(u"Label");
    const auto items = library.ListItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(PictureFiles(), (std::set<std::string>{items[0].pictureName.ToUtf8(), "9-restored.png"}));
    EXPECT_TRUE(Journals().empty());
}

TEST_F(LeftoverTest, ALibraryOfTheFirstSchemaOpensWithAllItsFiles) {
    fs::create_directories(Pictures());
    ASSERT_EQ(
        RunSql(Store(),
               "CREATE TABLE items (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL CHECK "
               "(length(name) > 0), picture TEXT NOT NULL DEFAULT '', param TEXT NOT NULL DEFAULT '');"
               "INSERT INTO items (name, picture, param) VALUES ('a', '1-a.png', 'p'), ('b', '2-b.png', 'q');"
               "PRAGMA user_version = 1; SELECT 0;"),
        0);
    for (const char* name : {"1-a.png", "2-b.png", "3-restored.png", "4-restored.png"}) Drop(name);
    const auto before = Snapshot();
    CDBResource library(u"Label");
    ASSERT_TRUE(library.IsOpen()) << library.GetLastError().ToUtf8();
    ASSERT_EQ(library.ListItems().size(), 2u);
    EXPECT_EQ(library.GetItemPictureName(2), u"2-b.png");
    EXPECT_EQ(Snapshot(), before);
    // and it takes changes as a new one does
    EXPECT_TRUE(library.AddItem(u"c", u"r", Win(MakeSource("c.png", "c"))));
    EXPECT_EQ(RunSql(Store(), "PRAGMA user_version"), 1);
}

}  // namespace
