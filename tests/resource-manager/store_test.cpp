/*
 * Drives CDBResource against a real store file and picture folder on disk, and checks both what
 * its calls return and what they leave behind. A test opens a library, changes it through the
 * public calls, then looks at the result from outside: PictureFiles and ReadBytes for the folder,
 * RunSql for the database. A row and its picture file are treated as one unit, so the failure
 * tests check that neither is left without the other. Some tests use RunSql to bring the store
 * into a state that normal calls would not produce, such as a trigger that refuses an update.
 */
#include <gtest/gtest.h>

#include "library_fixture.h"
#include "resource-manager/db_resource.h"

using KORAXResourceManager::CDBResource;
using KORAXResourceManager::LibraryItem;

namespace {

// The store must hand this string back character for character; the Chinese field makes a lossy
// text conversion show up.
const CString kParam = u"20140815;1;4.000000;6.000000;1;300.000000;标识牌;";

TEST_F(LibraryTest, OpenCreatesTheStoreAndTheFoldersOfTheLayout) {
    CDBResource library(u"Label");
    ASSERT_TRUE(library.IsOpen()) << library.GetLastError().ToUtf8();
    EXPECT_TRUE(fs::is_regular_file(Store()));
    EXPECT_TRUE(fs::is_directory(Pictures()));
    EXPECT_TRUE(library.ListItems().empty());
    // A new store is marked with schema version 1. A store marked 99 is refused in
    // StoresThatCannotBeReadAreLeftUntouched.
    EXPECT_EQ(RunSql(Store(), "PRAGMA user_version"), 1);

    const CString folder = CDBResource::GetItemPictureFolderFullPath();
    EXPECT_EQ(folder, Win(Pictures()));
    // There is no trailing separator, so callers add their own before a file name, as the next
    // path does.
    EXPECT_NE(folder[folder.GetLength() - 1], u'\\');
    EXPECT_EQ(library.GetPictureFolder(), folder);
    // The overlay pictures sit in "packs" beside the kinds, as callers compose the path.
    const CString camera = CanonicalizePath((folder + u"\\..\\..\\packs\\Camera.png").View());
    // Two steps up from the picture folder must land on the library root. A layout with one level
    // more or less would break these composed paths.
    EXPECT_EQ(ToNativePath(camera.View()), (Library() / "packs" / "Camera.png").string());
}

TEST_F(LibraryTest, ItemsRoundTripWithChineseNames) {
    const fs::path source = MakeSource("路牌 一.png", "picture one");
    CDBResource library(u"Label");
    ASSERT_TRUE(library.IsOpen());

    int id = 0;
    ASSERT_TRUE(library.AddItem(u"标识牌一", kParam, Win(source), &id)) << library.GetLastError().ToUtf8();
    EXPECT_GT(id, 0);
    EXPECT_EQ(library.GetItemName(id), u"标识牌一");
    const CString pictureName = library.GetItemPictureName(id);
    // The stored name is the item's id, a hyphen and the source's file name: id 1 gives "1-路牌
    // 一.png". Two items made from the same source therefore get different files.
    EXPECT_EQ(pictureName.ToUtf8(), std::to_string(id) + "-路牌 一.png");
    EXPECT_EQ(PictureFiles(), std::set<std::string>{pictureName.ToUtf8()});
    EXPECT_EQ(ReadBytes(Pictures() / fs::u8path(pictureName.ToUtf8())), "picture one");
    EXPECT_TRUE(fs::exists(source)) << "the source is copied, not moved";
    EXPECT_EQ(library.GetItemPictureFullPath(id),
              CDBResource::GetItemPictureFolderFullPath() + u"\\" + pictureName);

    // Null means that there is no such item, so the pointer is checked before it is read.
    CString* param = library.GetItemParam(id);
    ASSERT_NE(param, nullptr);
    EXPECT_EQ(*param, kParam);

    // The string handed out stays valid and follows later reads of the same item.
    ASSERT_TRUE(library.UpdateItemParam(id, u"20140815;0;1.000000;2.000000;0;50.000000;新;"));
    ASSERT_TRUE(library.RenameItem(id, u"标识牌二"));
    // This read refreshes the string behind the pointer obtained earlier, so *param is compared
    // only after it.
    EXPECT_EQ(library.GetItemParam(id), param);
    EXPECT_EQ(*param, u"20140815;0;1.000000;2.000000;0;50.000000;新;");
    EXPECT_EQ(library.GetItemName(id), u"标识牌二");

    // A new picture of the same file name gets a name of its own; the old file goes.
    const fs::path replacement = MakeSource("other/路牌 一.png", "picture two");
    ASSERT_TRUE(library.ReplaceItemPicture(id, Win(replacement))) << library.GetLastError().ToUtf8();
    const CString newName = library.GetItemPictureName(id);
    // The id and the source's file name are both unchanged, so id and name alone would give the
    // old file name again. The new name has to differ in some further part.
    EXPECT_NE(newName, pictureName);
    EXPECT_EQ(PictureFiles(), std::set<std::string>{newName.ToUtf8()});
    EXPECT_EQ(ReadBytes(Pictures() / fs::u8path(newName.ToUtf8())), "picture two");

    ASSERT_TRUE(library.RemoveItem(id));
    EXPECT_TRUE(PictureFiles().empty());
    EXPECT_TRUE(library.ListItems().empty());
    EXPECT_TRUE(library.GetItemName(id).IsEmpty());
    EXPECT_TRUE(library.GetItemPictureName(id).IsEmpty());
    EXPECT_EQ(library.GetItemParam(id), nullptr);
    // A second removal of the same id reports failure instead of passing silently, and so does an
    // update of the removed item.
    EXPECT_FALSE(library.RemoveItem(id));
    EXPECT_FALSE(library.UpdateItemParam(id, kParam));
}

TEST_F(LibraryTest, ReopeningKeepsItemsAndIdsAreNeverReused) {
    const fs::path source = MakeSource("a.png", "a");
    int first = 0, second = 0, third = 0;
    {
        // The inner scope closes this library before the next one opens, so the later checks read
        // what reached the disk.
        CDBResource library(u"Label");
        ASSERT_TRUE(library.AddItem(u"甲", kParam, Win(source), &first));
        ASSERT_TRUE(library.AddItem(u"乙", CString(), Win(source), &second));
        // The item with the highest id is removed on purpose: numbering by "largest id present
        // plus one" would hand that id out again.
        ASSERT_TRUE(library.RemoveItem(second));
    }
    CDBResource library(u"Label");
    ASSERT_TRUE(library.IsOpen());
    const std::vector<LibraryItem> items = library.ListItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].id, first);
    EXPECT_EQ(items[0].name, u"甲");
    EXPECT_EQ(items[0].param, kParam);

    ASSERT_TRUE(library.AddItem(u"丙", CString(), Win(source), &third));
    EXPECT_GT(third, second);
    // An empty parameter string reads as empty, not as a missing item.
    ASSERT_NE(library.GetItemParam(third), nullptr);
    EXPECT_TRUE(library.GetItemParam(third)->IsEmpty());
    // The first and third items both come from a.png; their ids keep the two files apart.
    EXPECT_EQ(PictureFiles().size(), 2u);
}

TEST_F(LibraryTest, TwoOpenHandlesSeeEachOthersChanges) {
    const fs::path source = MakeSource("a.png", "a");
    // Both handles are open before the first change, so contents read only at opening would be
    // stale in the checks below.
    CDBResource window(u"Label");
    CDBResource reader(u"Label");
    int id = 0;
    ASSERT_TRUE(window.AddItem(u"甲", kParam, Win(source), &id));
    EXPECT_EQ(reader.GetItemName(id), u"甲");
    ASSERT_TRUE(reader.UpdateItemParam(id, u"x"));
    EXPECT_EQ(*window.GetItemParam(id), u"x");
}

TEST_F(LibraryTest, AddRecreatesAPictureFolderRemovedWhileOpen) {
    CDBResource library(u"Label");
    // This has to follow the opening, which creates the folder itself.
    fs::remove_all(Pictures());
    int id = 0;
    ASSERT_TRUE(library.AddItem(u"甲", kParam, Win(MakeSource("a.png", "a")), &id))
        << library.GetLastError().ToUtf8();
    EXPECT_EQ(PictureFiles(), std::set<std::string>{library.GetItemPictureName(id).ToUtf8()});
}

TEST_F(LibraryTest, AddWhosePictureCannotBeCopiedLeavesNoRowAndNoFile) {
    CDBResource library(u"Label");
    const fs::path folder = MakeSource("folder/a.png", "a").parent_path();
    const CString sources[] = {
        Win(root_ / "sources" / "missing.png"),  // no such file
        Win(folder),                             // a folder, not a file
        Win(folder) + u"\\",                     // no file name at all
    };
    for (const CString& source : sources) {
        SCOPED_TRACE(source.ToUtf8());
        EXPECT_FALSE(library.AddItem(u"甲", kParam, source));
        EXPECT_FALSE(library.GetLastError().IsEmpty());
        // AddItem needs a row before it can name the file, so a failed copy must take that row
        // back.
        EXPECT_TRUE(library.ListItems().empty());
        EXPECT_TRUE(PictureFiles().empty());
    }
}

TEST_F(LibraryTest, AddRefusedByTheStoreLeavesNoFile) {
    const fs::path source = MakeSource("a.png", "a");
    CDBResource library(u"Label");
    // The name must not be empty: the table refuses the row before the picture is copied.
    EXPECT_FALSE(library.AddItem(CString(), kParam, Win(source)));
    EXPECT_TRUE(PictureFiles().empty());

    // Refused after the copy is in the folder: the copy goes with the rolled-back row.
    RunSql(
        Store(),
        "CREATE TRIGGER refuse BEFORE UPDATE OF picture ON items BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // The trigger fires on an update of the picture column, not on an insert. It works here
    // because AddItem first inserts the row to learn the id, copies the file under a name made
    // from it, and then writes that name into the row.
    EXPECT_FALSE(library.AddItem(u"甲", kParam, Win(source)));
    // Finding the trigger's own text shows that the add got as far as the update and did not fail
    // earlier for another reason.
    EXPECT_NE(library.GetLastError().Find(u"refused"), -1) << library.GetLastError().ToUtf8();
    EXPECT_TRUE(library.ListItems().empty());
    EXPECT_TRUE(PictureFiles().empty());
}

TEST_F(LibraryTest, FailedPictureReplacementKeepsTheOldPicture) {
    const fs::path source = MakeSource("a.png", "old");
    CDBResource library(u"Label");
    int id = 0;
    ASSERT_TRUE(library.AddItem(u"甲", kParam, Win(source), &id));
    const CString name = library.GetItemPictureName(id);

    // The trigger comes after the item is added, because AddItem updates the picture column too
    // and would be refused.
    RunSql(
        Store(),
        "CREATE TRIGGER refuse BEFORE UPDATE OF picture ON items BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_FALSE(library.ReplaceItemPicture(id, Win(MakeSource("b.png", "new"))));
    // The first replacement fails in the store, the second for want of a source file; after both,
    // the row must still name a file that exists.
    EXPECT_FALSE(library.ReplaceItemPicture(id, Win(root_ / "missing.png")));
    EXPECT_EQ(library.GetItemPictureName(id), name);
    EXPECT_EQ(PictureFiles(), std::set<std::string>{name.ToUtf8()});
    EXPECT_EQ(ReadBytes(Pictures() / name.ToUtf8()), "old");
}

TEST_F(LibraryTest, StoredNamesOutsideThePictureFolderAreNeverUsed) {
    const fs::path source = MakeSource("a.png", "a");
    // This file has to exist where the edited path leads, or the last check of the test would
    // prove nothing.
    const fs::path victim = MakeSource("victim.txt", "keep me");
    CDBResource library(u"Label");
    int id = 0;
    ASSERT_TRUE(library.AddItem(u"甲", kParam, Win(source), &id));
    // A store edited by hand (or by an older tool) pointing outside the folder.
    RunSql(Store(), "UPDATE items SET picture = '..\\..\\..\\sources\\victim.txt'");

    EXPECT_TRUE(library.GetItemPictureName(id).IsEmpty());
    EXPECT_TRUE(library.GetItemPictureFullPath(id).IsEmpty());
    // The row can still be removed although its picture name is unusable; only the file outside is
    // left alone.
    EXPECT_TRUE(library.RemoveItem(id));
    EXPECT_EQ(ReadBytes(victim), "keep me");
}

TEST_F(LibraryTest, KindsThatAreNotAFolderNameAreRefused) {
    // A kind must name a single folder directly below the library root. These are an empty name,
    // the parent, a climb out of the root, a nested path and a path relative to a drive.
    for (const char16_t* kind : {u"", u"..", u"..\\..\\x", u"a/b", u"C:x"}) {
        CDBResource library(kind);
        EXPECT_FALSE(library.IsOpen());
        EXPECT_FALSE(library.GetLastError().IsEmpty());
        // Calls on a library that did not open give empty, null or false, so callers get the same
        // answers as for a missing item.
        EXPECT_TRUE(library.GetItemName(1).IsEmpty());
        EXPECT_EQ(library.GetItemParam(1), nullptr);
        EXPECT_FALSE(library.AddItem(u"甲", kParam, Win(MakeSource("a.png", "a"))));
    }
    EXPECT_FALSE(fs::exists(root_ / "x"));
    EXPECT_FALSE(fs::exists(Library()));
}

TEST_F(LibraryTest, StoresThatCannotBeReadAreLeftUntouched) {
    struct Case {
        const char* what;
        // Lambdas without captures convert to this plain pointer, which is why the store's path is
        // passed in as an argument.
        void (*prepare)(const fs::path& store);
    };
    const Case cases[] = {
        {"newer schema", [](const fs::path& store) { RunSql(store, "PRAGMA user_version = 99"); }},
        {"not a database",
         [](const fs::path& store) { std::ofstream(store, std::ios::binary) << std::string(4096, 'x'); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the store of the previous case, so that each case starts from a file made by its
        // own prepare.
        fs::remove_all(Library());
        fs::create_directories(Store().parent_path());
        c.prepare(Store());
        const std::string before = ReadBytes(Store());

        CDBResource library(u"Label");
        EXPECT_FALSE(library.IsOpen());
        EXPECT_FALSE(library.GetLastError().IsEmpty());
        EXPECT_TRUE(library.ListItems().empty());
        // The bytes must match exactly: opening may neither upgrade, repair nor replace a store it
        // cannot read.
        EXPECT_EQ(ReadBytes(Store()), before);
    }
}

}  // namespace
