// The signboard manager window driven as a user would: add, edit, draw, double click, delete.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "plugin/signboards/pic_label_library.h"
#include "resource-manager/db_resource.h"
#include "tests/plugin/signboards/signboard_fixture.h"

namespace signboard_tests {
namespace {

using KORAXResourceManager::CDBResource;
using KORAXResourceManager::LibraryItem;

// Plays user sessions into the manager window and checks what they leave in the library, the
// picture folder and the temporary folder. Manage takes the CLabelProc from the test, so a derived
// host can record the draws the window asks for, or throw from them. One step list runs through
// the manager and the dialogs it opens, so its steps must stand in the order in which those
// windows appear. Items reads the library through an object of its own after the session.
class ManagerCommandsTest : public SignboardLibraryTest {
  protected:
    bool Manage(const std::string& steps, KORAXAppLabel::CLabelProc& proc) {
        return Play(steps, [&] {
            CString unused;
            return proc.ManagePicLabel(&owner_, nullptr, unused);
        });
    }
    static std::vector<LibraryItem> Items() {
        CDBResource library(u"Label");
        return library.ListItems();
    }
    // Returns steps without brackets or an outer comma, so several additions can be joined in one
    // script. The file step answers the file dialog that the menu entry opens; dialogSteps then
    // run in the configuration dialog and must end by closing it, with 1 for OK or 2 for Cancel.
    std::string AddSteps(const CString& picture, const std::string& dialogSteps) const {
        return R"({"menu": "添加标识牌"}, {"file": )" + Json(picture) + "}, " + dialogSteps;
    }
};

TEST_F(ManagerCommandsTest, AddsEditsAndDrawsSignboards) {
    const CString wide = MakePicture("wide_sign.png", 300, 100, 24);
    DrawingLabelProc proc;
    // Nothing is selected after the addition, yet the edit reaches the new item. Control 204 takes
    // the height in tenths of a metre, so 50 means 5 m.
    EXPECT_TRUE(Manage("[" + AddSteps(wide, R"({"click": 1})") + R"(,
        {"menu": "编辑参数"}, {"type": {"control": 204, "text": "50"}}, {"type": {"control": 198, "text": "东门"}},
        {"click": 1},
        {"doubleClick": 1}, {"menu": "绘制到图面"}, {"close": true}])",
                       proc));
    ExpectCleanRun();

    const std::vector<LibraryItem> items = Items();
    ASSERT_EQ(items.size(), 1u);
    // The underscore of the file name becomes a hyphen in the item name, while the stored picture
    // keeps it and gets the item id in front.
    EXPECT_EQ(items[0].name, u"wide-sign");
    EXPECT_EQ(items[0].pictureName, u"1-wide_sign.png");
    // 300 x 100 pixels start at 12 x 4 m; the height typed as 50 makes it 15 x 5 m with the lock on.
    EXPECT_EQ(items[0].param, u"20140815;1;5.000000;15.000000;1;300.000000;东门;");

    ASSERT_EQ(proc.drawn.size(), 2u) << "a double click draws as the entry does";
    for (const auto& record : proc.drawn) {
        EXPECT_EQ(record.itemId, 1);
        EXPECT_EQ(record.name, u"wide-sign");
        EXPECT_EQ(record.picture, u"1-wide_sign.png") << "relative to the picture folder";
        EXPECT_EQ(record.height, 5.0);
        EXPECT_EQ(record.width, 15.0);
        EXPECT_EQ(record.hintText, u"东门");
        // Differs from the 20140815 that starts the stored string, so the record's version is not
        // copied from there.
        EXPECT_EQ(record.version, 20140905);
    }
    EXPECT_TRUE(FilesIn(Temp()).empty()) << "the working copy went with the manager";
}

// A host whose draw throws: the callback answers false to the window, which goes on.
TEST_F(ManagerCommandsTest, ADrawThatThrowsInTheHostIsRefusedAndTheWindowGoesOn) {
    struct ThrowingHost : KORAXAppLabel::CLabelProc {
        bool DrawPicLabel(CDialog*, void*) override {
            // Counted before the throw, so the count is of attempts and not of finished draws.
            ++calls;
            throw std::runtime_error("the host cannot draw");
        }
        int calls = 0;
    } proc;
    const int item = AddItem(u"gate", u"20140815;1;5.000000;15.000000;1;300.000000;东门;");
    EXPECT_TRUE(Manage(
        R"([{"doubleClick": )" + std::to_string(item) + R"(}, {"menu": "绘制到图面"}, {"close": true}])",
        proc));
    ExpectCleanRun();
    EXPECT_EQ(proc.calls, 2) << "the second draw came after the first one failed";
}

TEST_F(ManagerCommandsTest, ACancelledAddLeavesNothingBehind) {
    const CString picture = MakePicture("door.png", 40, 40, 32);
    KORAXAppLabel::CLabelProc proc;
    // The picture was already chosen when 2 cancels the dialog, so a working copy may exist by
    // then. The checks below cover both places where it could remain.
    EXPECT_TRUE(Manage("[" + AddSteps(picture, R"({"click": 2})") + R"(, {"close": true}])", proc));
    ExpectCleanRun();
    EXPECT_TRUE(Items().empty());
    EXPECT_TRUE(FilesIn(Temp()).empty());
    EXPECT_TRUE(FilesIn(Pictures()).empty());
}

TEST_F(ManagerCommandsTest, ASessionOfAddEditAndDeleteLeavesNoWorkingCopy) {
    const CString first = MakePicture("first.png", 20, 10, 24);
    const CString second = MakePicture("second.png", 10, 10, 32);
    KORAXAppLabel::CLabelProc proc;
    // Click 3 changes the picture while editing, so the session goes through two working copies.
    // Deleting asks first, hence the answer step.
    EXPECT_TRUE(Manage("[" + AddSteps(first, R"({"click": 1})") + R"(,
        {"menu": "编辑参数"}, {"click": 3}, {"file": )" +
                           Json(second) + R"(}, {"click": 1},
        {"delete": 1}, {"answer": "yes"}, {"close": true}])",
                       proc));
    ExpectCleanRun();
    EXPECT_TRUE(Items().empty());
    EXPECT_TRUE(FilesIn(Temp()).empty()) << "both working copies are gone";
    EXPECT_TRUE(FilesIn(Pictures()).empty()) << "the item's pictures went with it";
}

TEST_F(ManagerCommandsTest, EditingTakesTheChangedPictureIntoTheLibrary) {
    const int itemId = AddItem(u"窗口", u"20140815;1;2.000000;2.000000;1;300.000000;;", 10, 10);
    const CString replacement = MakePicture("tall.png", 10, 40, 24);
    KORAXAppLabel::CLabelProc proc;
    // The item was added outside the window, so the script has to select it before the menu entry
    // can act on it.
    EXPECT_TRUE(Manage(R"([{"select": )" + std::to_string(itemId) + R"(}, {"menu": "编辑参数"}, {"click": 3},
        {"file": )" + Json(replacement) +
                           R"(}, {"click": 1}, {"close": true}])",
                       proc));
    ExpectCleanRun();
    const std::vector<LibraryItem> items = Items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].name, u"窗口") << "the name cannot change here";
    // Comparing the whole folder with one name shows two things: the item's new picture is there
    // and the replaced one is gone.
    EXPECT_EQ(FilesIn(Pictures()), std::set<std::string>{items[0].pictureName.ToUtf8()});
    CDBResource library(u"Label");
    int width = 0, height = 0;
    ASSERT_TRUE(KORAXAppLabel::GetPictureSize(library.GetItemPictureFullPath(itemId), width, height));
    // The stored file has the 10 x 40 pixels of the replacement, so more than its name has
    // changed.
    EXPECT_EQ(width, 10);
    EXPECT_EQ(height, 40);
    EXPECT_TRUE(FilesIn(Temp()).empty());
}

TEST_F(ManagerCommandsTest, TheNextAddStartsWithTheLastConfirmedDistanceSettings) {
    const CString picture = MakePicture("post.png", 20, 20, 24);
    KORAXAppLabel::CLabelProc proc;
    // Click 194 switches the distance limit off in the first addition. The second one leaves that
    // choice alone and types a name, because both use the same picture.
    EXPECT_TRUE(
        Manage("[" + AddSteps(picture, R"({"click": 194}, {"click": 1})") + ", " +
                   AddSteps(picture, R"({"type": {"control": 200, "text": "second"}}, {"click": 1})") +
                   R"(, {"close": true}])",
               proc));
    ExpectCleanRun();
    const std::vector<LibraryItem> items = Items();
    ASSERT_EQ(items.size(), 2u);
    // The fifth field is the limit switch: 0 is off, while the distance of 300 stays stored beside
    // it.
    EXPECT_EQ(items[0].param, u"20140815;1;4.000000;4.000000;0;300.000000;;");
    EXPECT_EQ(items[1].name, u"second");
    EXPECT_EQ(items[1].param, u"20140815;1;4.000000;4.000000;0;300.000000;;") << "the limit stays off";
}

TEST_F(ManagerCommandsTest, EditingAMalformedParameterStringChangesNothing) {
    const int itemId = AddItem(u"坏", u"1;2;3");
    KORAXAppLabel::CLabelProc proc;
    // The string has three fields where the others here have seven. The script goes from the menu
    // entry straight to closing the manager, with no step for a configuration dialog.
    EXPECT_TRUE(Manage(
        R"([{"select": )" + std::to_string(itemId) + R"(}, {"menu": "编辑参数"}, {"close": true}])", proc));
    ExpectCleanRun();
    EXPECT_EQ(Items().front().param, u"1;2;3");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ManagerCommandsTest, DrawingWithTheBaseClassReportsFalseAndChangesNothing) {
    const int itemId = AddItem(u"牌", u"20140815;0;1.000000;2.000000;1;30.000000;;");
    KORAXAppLabel::CLabelProc proc;
    // The session still yields true although the base class draws nothing: a draw that is not
    // carried out does not make the manager fail.
    EXPECT_TRUE(Manage(R"([{"doubleClick": )" + std::to_string(itemId) + R"(}, {"close": true}])", proc));
    ExpectCleanRun();
    EXPECT_EQ(Items().front().param, u"20140815;0;1.000000;2.000000;1;30.000000;;");
}

}  // namespace
}  // namespace signboard_tests
