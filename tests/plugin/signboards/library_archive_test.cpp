// Exporting the signboard library into one file and importing it into another library.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <iterator>

#include "platform/paths.h"
#include "plugin/signboards/pic_label_library.h"
#include "resource-manager/db_resource.h"
#include "resource-manager/library_folder.h"
#include "tests/plugin/signboards/signboard_fixture.h"
#include "tests/support/files.h"

namespace signboard_tests {
namespace {

using KORAXResourceManager::CDBResource;
using KORAXResourceManager::LibraryItem;

// One library item reduced to what an export has to preserve. The id is left out, and the picture
// is held as the bytes of its file instead of its path, so items of libraries in different folders
// can compare equal.
struct Stored {
    CString name, param;
    std::string picture;
    bool operator==(const Stored&) const = default;
};

std::string Bytes(const fs::path& path) {
    return korax::test::ReadText(path);
}

class LibraryArchiveTest : public SignboardLibraryTest {
  protected:
    // Runs the library manager while the script plays its steps; the callers end each script with
    // a close. The last argument of ManagePicLabel is ignored, since the tests judge by the
    // messages and by what the library holds afterwards.
    void Manage(const std::string& steps) {
        KORAXAppLabel::CLabelProc proc;
        Play(steps, [&] {
            CString unused;
            return proc.ManagePicLabel(&owner_, nullptr, unused);
        });
    }
    // Opens the library anew at each call, so the result belongs to the folder last given to
    // SetLibraryFolder. Items keep the order of ListItems, and comparing two results depends on
    // that order too.
    std::vector<Stored> Contents() const {
        CDBResource library(u"Label");
        std::vector<Stored> contents;
        for (const LibraryItem& item : library.ListItems())
            contents.push_back(
                {item.name, item.param, Bytes(ToNativePath(library.GetItemPictureFullPath(item.id).View()))});
        return contents;
    }
    // The two items differ in parameters and in picture size (30x20 and 12x40), so a mix-up
    // between them would show. The export step names only the folder root_; the file name in the
    // returned path is the manager's default.
    fs::path ExportSample() {
        AddItem(u"北门", u"20140815;1;4.000000;6.000000;1;300.000000;北门;", 30, 20);
        AddItem(u"南门", u"20140815;0;2.000000;2.500000;0;120.000000;;", 12, 40);
        Manage(R"([{"export": )" + Json(Win(root_)) + R"(}, {"close": true}])");
        ExpectCleanRun();
        return root_ / "标识牌管理器.LabelExport";
    }
};

TEST_F(LibraryArchiveTest, ExportThenImportIntoAnEmptyLibraryGivesTheSameItems) {
    const fs::path exported = ExportSample();
    ASSERT_TRUE(fs::exists(exported)) << "the default name and the extension of the callbacks";
    EXPECT_EQ(Messages().back(), CString(u"已导出2个标识牌到“") + Win(exported) + u"”。");
    const std::vector<Stored> before = Contents();
    ASSERT_EQ(before.size(), 2u);

    // The folder has to change before the import. The check that the new library is empty proves
    // that the items compared below come from the file.
    KORAXResourceManager::SetLibraryFolder(Win(root_ / "other"));
    ASSERT_TRUE(Contents().empty());
    Manage(R"([{"import": )" + Json(Win(exported)) + R"(}, {"close": true}])");
    ExpectCleanRun();
    EXPECT_EQ(Messages().back(), u"已导入2个标识牌。");
    EXPECT_EQ(Contents(), before);

    // Importing again adds the items once more, as new ones.
    Manage(R"([{"import": )" + Json(Win(exported)) + R"(}, {"close": true}])");
    EXPECT_EQ(Contents().size(), 4u);
}

// Goes through the button and the file dialog instead of the export step. The chosen path "saved"
// has no extension, and the file has to appear as saved.LabelExport.
TEST_F(LibraryArchiveTest, TheExportButtonProposesTheDefaultName) {
    AddItem(u"北门", u"20140815;1;4.000000;6.000000;1;300.000000;;");
    const fs::path chosen = root_ / "saved";
    Manage(R"([{"click": "导出..."}, {"file": )" + Json(Win(chosen)) + R"(}, {"close": true}])");
    ExpectCleanRun();
    EXPECT_TRUE(fs::exists(root_ / "saved.LabelExport")) << "the extension is added to a bare name";
}

TEST_F(LibraryArchiveTest, RefusesFilesThatAreNoExportOrAreDamaged) {
    const fs::path exported = ExportSample();
    const std::string whole = Bytes(exported);
    const fs::path flipped = root_ / "flipped.LabelExport";
    // The copy stays a readable database with the same table, and zeroblob(length(picture)) keeps
    // the picture's length. Only the bytes of the second picture differ, so the import has to
    // check content to notice.
    fs::copy_file(exported, flipped);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(flipped.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(db, "UPDATE items SET picture = CAST(zeroblob(length(picture)) AS BLOB) WHERE seq = 2",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    const fs::path other = root_ / "other.db";
    ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
    // A valid database that even has a table called items, but with other columns: neither the
    // file format nor the table name is enough to pass as an export.
    sqlite3_exec(db, "CREATE TABLE items (x); INSERT INTO items VALUES (1);", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    WriteFile("notes.LabelExport", "not an export\n");
    WriteFile("half.LabelExport", whole.substr(0, whole.size() / 2));
    struct Case {
        const char* what;
        fs::path file;
    } cases[] = {
        {"a text file", Sources() / "notes.LabelExport"},
        {"cut in half", Sources() / "half.LabelExport"},
        {"a picture changed", flipped},
        {"another database", other},
        {"no such file", root_ / "missing.LabelExport"},
    };
    // One empty target serves all five cases, so anything a refused file left behind would also
    // fail the cases after it.
    KORAXResourceManager::SetLibraryFolder(Win(root_ / "target"));
    for (const Case& c : cases) {
        const fs::path& file = c.file;
        Manage(R"([{"import": )" + Json(Win(file)) + R"(}, {"close": true}])");
        ExpectCleanRun();
        ASSERT_EQ(Messages().size(), 1u) << c.what;
        const CString refusal = CString(u"无法导入“") + Win(file) + u"”：它不是有效的标识牌导出文件";
        // Position 0 means that the message begins with the refusal; what follows it is left open.
        EXPECT_EQ(Messages().front().Find(refusal.View()), 0)
            << c.what << ": " << Messages().front().ToUtf8();
        EXPECT_TRUE(Contents().empty()) << c.what << ": nothing added";
        // Looks at the folder itself, because a picture written before the refusal would belong to
        // no item and would not show in Contents.
        EXPECT_TRUE(FilesIn(root_ / "target" / "Label" / "Pictures").empty()) << c.what;
    }
}

}  // namespace
}  // namespace signboard_tests

namespace signboard_tests {
namespace {

// Values a signboard cannot have are refused at import, naming the field; the library that holds
// them still opens and lists every item.
TEST_F(LibraryArchiveTest, ImportRefusesParametersThatAreNotFiniteOrOutOfRange) {
    // 1e309 is above the largest double (about 1.8e308) and nan is no number, while -1e308 is
    // finite and is refused for its range. The second member is the name by which the message must
    // call the field.
    const struct {
        const char16_t* param;
        const char16_t* field;
    } cases[] = {
        {u"20140815;1;1e309;6.000000;1;300.000000;;", u"the height"},
        {u"20140815;1;4.000000;nan;1;300.000000;;", u"the width"},
        {u"20140815;1;4.000000;6.000000;1;-1e308;;", u"the maximum distance"},
    };
    // Numbers the folders (source0, target0, source1 and so on), so no case sees the items of
    // another.
    int round = 0;
    for (const auto& c : cases) {
        KORAXResourceManager::SetLibraryFolder(Win(root_ / ("source" + std::to_string(round))));
        // The good item is stored first, so the empty target at the end shows that one bad item
        // holds back the whole file.
        AddItem(u"好", u"20140815;1;4.000000;6.000000;1;300.000000;;", 10, 10);
        AddItem(u"坏", c.param, 10, 10);
        EXPECT_EQ(Contents().size(), 2u) << "the library holding the value opens and lists it";
        Manage(R"([{"export": )" + Json(Win(root_)) + R"(}, {"close": true}])");
        const fs::path exported = root_ / "标识牌管理器.LabelExport";
        ASSERT_TRUE(fs::exists(exported));

        KORAXResourceManager::SetLibraryFolder(Win(root_ / ("target" + std::to_string(round))));
        Manage(R"([{"import": )" + Json(Win(exported)) + R"(}, {"close": true}])");
        ASSERT_FALSE(Messages().empty());
        const CString refusal = Messages().back();
        EXPECT_GE(refusal.Find(c.field), 0) << refusal.ToUtf8();
        EXPECT_GE(refusal.Find(u"坏"), 0) << refusal.ToUtf8();
        EXPECT_TRUE(Contents().empty()) << "nothing of the file is added";
        KORAXAppLabel::CLabelProc::PicLabel record;
        CString why;
        // The parser is also called directly with the same text. Its reason has to start with the
        // field name, whereas the import message may have it anywhere.
        EXPECT_FALSE(KORAXAppLabel::ParseItemParam(record, c.param, &why));
        EXPECT_EQ(why.Find(c.field), 0) << why.ToUtf8();
        ++round;
    }
}

}  // namespace
}  // namespace signboard_tests
