// Large imports: every item in one transaction, progress along the way, the limits of an export
// file, and what a cut-short import leaves behind removed by the next opening of the library.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "platform/ui/ui_driver.h"
#include "resource-manager/db_resource.h"
#include "resource-manager/library_archive.h"
#include "resource-manager/library_folder.h"
#include "resource-manager/library_window_layout.h"
#include "sdk/label_proc.h"
#include "tests/plugin/signboards/signboard_fixture.h"

namespace signboard_tests {
namespace {

using KORAXResourceManager::CDBResource;
using KORAXResourceManager::NewLibraryItem;

// Items with small pictures of their own (the bytes tell the item).
std::vector<NewLibraryItem> Items(int count) {
    std::vector<NewLibraryItem> items;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        // The name, the picture bytes and the file name carry the same number, so a mix-up between
        // items shows. The picture is plain text, which is enough here because the tests compare
        // bytes only.
        items.push_back({CString::FromUtf8("item " + n),
                         u"20140815;1;4.000000;3.000000;1;300.000000;;",
                         {},
                         "picture " + n,
                         CString::FromUtf8("p" + n + ".png")});
    }
    return items;
}

class BigImportTest : public SignboardLibraryTest {
  protected:
    // An export file of `count` items, made from a library of its own.
    fs::path Exported(int count) {
        // The folder is set before the library is opened. Once done, Exported() switches it to
        // "lib", so a test calls it before opening the library it imports into.
        KORAXResourceManager::SetLibraryFolder(Win(root_ / "source"));
        {
            CDBResource source(u"Label");
            // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
            // returns a value.
            EXPECT_TRUE(source.AddItems(Items(count))) << source.GetLastError().ToUtf8();
            int written = 0;
            CString error;
            EXPECT_TRUE(KORAXResourceManager::ExportLibraryArchive(source, Win(root_ / "all.LabelExport"),
                                                                   written, error))
                << error.ToUtf8();
            EXPECT_EQ(written, count);
        }
        KORAXResourceManager::SetLibraryFolder(Win(root_ / "lib"));
        return root_ / "all.LabelExport";
    }
    // The picture folder holds exactly the items' pictures.
    void ExpectPicturesAreTheItems(CDBResource& library) {
        // Comparing whole sets fails in both directions: for a file no item names and for an item
        // whose file is missing.
        std::set<std::string> named;
        for (const auto& item : library.ListItems()) named.insert(item.pictureName.ToUtf8());
        EXPECT_EQ(FilesIn(Pictures()), named);
    }
};

TEST_F(BigImportTest, TenThousandItemsArriveWholeWithProgress) {
    const fs::path file = Exported(10000);
    CDBResource library(u"Label");
    // These three have the names and picture names of the first three imported items. The import
    // must add to them and not replace them, giving 10003 items.
    ASSERT_TRUE(library.AddItems(Items(3)));  // items already there stay
    std::vector<size_t> reported;
    int count = 0;
    CString error;
    ASSERT_TRUE(KORAXResourceManager::ImportLibraryArchive(library, Win(file), count, error,
                                                           [&](size_t done, size_t total) {
                                                               EXPECT_EQ(total, 10000u);
                                                               reported.push_back(done);
                                                           }))
        << error.ToUtf8();
    EXPECT_EQ(count, 10000);
    ASSERT_EQ(reported.size(), 10000u);
    // Progress comes after each item and counts from 1 without gaps. ASSERT stops at the first
    // wrong number instead of reporting thousands.
    for (size_t i = 0; i < reported.size(); ++i) ASSERT_EQ(reported[i], i + 1);
    const auto items = library.ListItems();
    ASSERT_EQ(items.size(), 10003u);
    // The list keeps the order of arrival, so the last item of the file is the last one here.
    EXPECT_EQ(items.back().name, u"item 9999");
    std::ifstream last(ToNativePath(library.GetItemPictureFullPath(items.back().id).View()));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(last), {}), "picture 9999");
    ExpectPicturesAreTheItems(library);
}

TEST_F(BigImportTest, AFailureAtTheLastItemAddsNothing) {
    CDBResource library(u"Label");
    const std::vector<NewLibraryItem> items = Items(500);
    const bool added =
        library.AddItemsFrom(items.size(), [&](size_t index, NewLibraryItem& item, CString& error) {
            // Items are fetched one by one, so the source fails at index 499 after handing over
            // 499 good ones, and these must all be undone.
            if (index == items.size() - 1) {
                error = u"the source ran dry";
                return false;
            }
            item = items[index];
            return true;
        });
    EXPECT_FALSE(added);
    // The text the source set is passed on as the library's own last error.
    EXPECT_EQ(library.GetLastError(), u"the source ran dry");
    EXPECT_TRUE(library.ListItems().empty());
    EXPECT_TRUE(FilesIn(Pictures()).empty()) << "no picture of the refused change stays";
}

TEST_F(BigImportTest, FilesBeyondTheLimitsAreRefusedAsDamaged) {
    const fs::path file = Exported(10);
    // Each case breaks one limit and leaves the other wide: 10 items against 9, then ten pictures
    // of 9 bytes ("picture 0" to "picture 9"), 90 bytes in all, against 50.
    const struct {
        const char* what;
        KORAXResourceManager::ArchiveLimits limits;
    } cases[] = {
        {"more items than the limit", {9, uint64_t{1} << 30}},
        {"more picture bytes than the limit", {1000, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDBResource library(u"Label");
        // Starts at -1 so that the 0 expected below proves the failed import set it.
        int count = -1;
        CString error;
        EXPECT_FALSE(
            KORAXResourceManager::ImportLibraryArchive(library, Win(file), count, error, {}, c.limits));
        EXPECT_EQ(error, u"the export file is damaged");
        EXPECT_EQ(count, 0);
        EXPECT_TRUE(library.ListItems().empty());
        EXPECT_TRUE(FilesIn(Pictures()).empty());
    }
}

// Passes the script through and notes what the page line says whenever the window asks to be
// drawn in the middle of its work.
class ProgressWatcher : public ui::UiDriver {
  public:
    // Keeps only a reference, so the inner driver must outlive the watcher.
    explicit ProgressWatcher(ui::UiDriver& inner) : inner_(inner) {}
    ui::UiEvent NextEvent(CDialog& dialog) override { return inner_.NextEvent(dialog); }
    int AnswerMessageBox(ui::MessageBoxRecord& box) override { return inner_.AnswerMessageBox(box); }
    std::optional<CString> AnswerFileDialog(const CFileDialog& request) override {
        return inner_.AnswerFileDialog(request);
    }
    void ReportError(const std::string& what) override { inner_.ReportError(what); }
    // The only call not passed on. The text is read at once, as the next step of the import
    // overwrites it.
    void Repaint(CWnd& window) override {
        CString text;
        window.GetDlgItemText(KORAXResourceManager::layout::kPageText, text);
        shown.push_back(text);
    }
    std::vector<CString> shown;

  private:
    ui::UiDriver& inner_;
};

TEST_F(BigImportTest, TheManagerWindowCountsTheImportedItems) {
    const fs::path file = Exported(1000);
    std::string error;
    // Two steps: import the file, then close the window, which lets ManagePicLabel return.
    driver_ =
        ui::ScriptedDriver::FromJson(R"([{"import": )" + Json(Win(file)) + R"(}, {"close": true}])", error);
    ASSERT_NE(driver_, nullptr) << error;
    ProgressWatcher watcher(*driver_);
    // Installed before the window opens, so that the repaints during the import reach the watcher.
    ui::ScopedUiDriver installed(watcher);
    KORAXAppLabel::CLabelProc proc;
    CString unused;
    proc.ManagePicLabel(&owner_, nullptr, unused);
    // The import reports each item, but the window repaints only every tenth: 1000 / 10 = 100
    // texts, from 10/1000 to 1000/1000.
    ASSERT_EQ(watcher.shown.size(), 100u) << "about a hundred steps";
    EXPECT_EQ(watcher.shown.front(), u"正在导入 10/1000 个标识牌…");
    EXPECT_EQ(watcher.shown.back(), u"正在导入 1000/1000 个标识牌…");
    EXPECT_EQ(Messages().back(), u"已导入1000个标识牌。");
}

}  // namespace
}  // namespace signboard_tests
