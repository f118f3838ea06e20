// The exported signboard operations: picking a library item and editing a placed signboard.

#include <gtest/gtest.h>

#include "plugin/signboards/pic_label_library.h"
#include "resource-manager/db_resource.h"
#include "tests/plugin/signboards/signboard_fixture.h"

namespace signboard_tests {
namespace {

using KORAXResourceManager::CDBResource;
using PicLabel = KORAXAppLabel::CLabelProc::PicLabel;

// Runs the selecting and editing entry points under a scripted list of window steps. Both wrappers
// hand the record over by pointer, so a test sees directly what the operation wrote into it or
// left alone.
class EntryPointsTest : public SignboardLibraryTest {
  protected:
    bool SelectItem(const std::string& steps, PicLabel& record) {
        return Play(steps, [&] {
            // The operation requires this third argument, but the tests do not look at it.
            CString unused;
            return proc_.SelectPicLabel(&owner_, &record, unused);
        });
    }
    bool EditItem(const std::string& steps, PicLabel& record) {
        return Play(steps, [&] {
            CString unused;
            return proc_.EditPicLable(&owner_, &record, unused);
        });
    }
    // Asks the library for the stored picture name instead of assuming that it equals the file
    // name given when the item was added.
    static CString PictureName(int itemId) {
        CDBResource library(u"Label");
        return library.GetItemPictureName(itemId);
    }
    KORAXAppLabel::CLabelProc proc_;
};

TEST_F(EntryPointsTest, SelectingAnItemFillsAFreshRecordWithIt) {
    // A second item is present so that the selection has to follow the id and cannot succeed by
    // taking whatever comes first.
    AddItem(u"东门", u"20140815;1;4.000000;6.000000;1;300.000000;;");
    const int itemId = AddItem(u"西门", u"20140815;0;2.500000;3.000000;0;80.000000;西侧入口;");
    PicLabel record;
    // These stale values must not survive: the operation starts from a fresh record and does not
    // merge the item into the old one.
    record.x = 5;
    record.text0 = u"old";
    record.version = 7;
    ASSERT_TRUE(SelectItem(R"([{"select": )" + std::to_string(itemId) + R"(}, {"click": 1}])", record));
    ExpectCleanRun();
    EXPECT_EQ(record.itemId, itemId);
    EXPECT_EQ(record.name, u"西门");
    EXPECT_EQ(record.picture, PictureName(itemId)) << "relative, without a leading separator";
    // From here the values follow the item's parameter string: 0 for the ratio lock, height 2.5
    // before width 3, 0 for the distance limit, then 80 and the hover text.
    EXPECT_FALSE(record.lockRatio);
    EXPECT_EQ(record.height, 2.5);
    EXPECT_EQ(record.width, 3.0);
    EXPECT_FALSE(record.limitDistance);
    EXPECT_EQ(record.maxDistance, 80.0);
    EXPECT_EQ(record.hintText, u"西侧入口");
    EXPECT_EQ(record.x, 0.0) << "a fresh record's position";
    EXPECT_EQ(record.text0, u"");
    // The version comes from the fresh record. It is neither the 7 set above nor the 20140815 at
    // the head of the item's string.
    EXPECT_EQ(record.version, 20140905);
}

TEST_F(EntryPointsTest, NothingChosenOrNothingToFillLeavesTheRecordAlone) {
    const int itemId = AddItem(u"东门", u"20140815;1;4.000000;6.000000;1;300.000000;;");
    // This string stops after its third field.
    const int broken = AddItem(u"坏", u"20140815;1;4.000000");
    PicLabel record;
    record.name = u"mine";
    // The item itself is readable; what leaves the record alone here is button 2, which cancels.
    EXPECT_FALSE(SelectItem(R"([{"select": )" + std::to_string(itemId) + R"(}, {"click": 2}])", record));
    // A double click chooses the item without a further button, so the false result comes from the
    // unreadable string.
    EXPECT_FALSE(SelectItem(R"([{"doubleClick": )" + std::to_string(broken) + "}]", record))
        << "an item without a readable parameter string is not read";
    EXPECT_EQ(record.name, u"mine");

    CString unused;
    // A null owner or a null record makes either operation return false. These calls run outside
    // Play, with no steps to drive a window.
    EXPECT_FALSE(proc_.SelectPicLabel(nullptr, &record, unused));
    EXPECT_FALSE(proc_.SelectPicLabel(&owner_, nullptr, unused));
    EXPECT_FALSE(proc_.EditPicLable(nullptr, &record, unused));
    EXPECT_FALSE(proc_.EditPicLable(&owner_, nullptr, unused));
}

TEST_F(EntryPointsTest, ReselectingInAPlacedSignboardTakesTheItemsNameAndPicture) {
    const int first = AddItem(u"东门", u"20140815;1;4.000000;6.000000;1;300.000000;;", 30, 20);
    const int second = AddItem(u"西门", u"20140815;1;4.000000;4.000000;1;300.000000;;", 20, 20);
    PicLabel record;
    record.itemId = first;
    record.name = u"东门";
    record.picture = PictureName(first);
    record.x = 10;
    record.height = 4;
    record.width = 6;
    // The order matters: button 4 opens the library from the edit window, the item is selected,
    // the first 1 accepts it there, and the second 1 accepts the edit itself.
    ASSERT_TRUE(EditItem(
        R"([{"click": 4}, {"select": )" + std::to_string(second) + R"(}, {"click": 1}, {"click": 1}])",
        record));
    ExpectCleanRun();
    EXPECT_EQ(record.name, u"西门") << "although the name field is hidden";
    EXPECT_EQ(record.picture, PictureName(second));
    EXPECT_EQ(record.itemId, first) << "the id comes back as it went in";
    EXPECT_EQ(record.x, 10);
    EXPECT_EQ(record.height, 4.0);
    // The ratio lock is on by default. The new picture is 20 by 20, so at the kept height of 4 the
    // width goes from 6 to 4.
    EXPECT_EQ(record.width, 4.0) << "the lock keeps the new picture's ratio";
}

TEST_F(EntryPointsTest, EditingKeepsAPictureOutsideTheLibraryAsANormalisedFullPath) {
    MakePicture("outside.png", 10, 10, 24);
    PicLabel record;
    // The doubled separators and the "." step must vanish from the stored path, which stays
    // absolute because the picture is not in the library.
    record.picture = Win(Sources()) + u"//.//outside.png";
    record.height = 1;
    record.width = 1;
    ASSERT_TRUE(EditItem(R"([{"click": 1}])", record));
    EXPECT_EQ(record.picture, Win(Sources() / "outside.png"));

    PicLabel untouched = record;
    untouched.hintText = u"kept";
    // Typed text reaches the record only on acceptance; button 2 drops it.
    EXPECT_FALSE(EditItem(R"([{"type": {"control": 198, "text": "new"}}, {"click": 2}])", untouched));
    EXPECT_EQ(untouched.hintText, u"kept");
}

}  // namespace
}  // namespace signboard_tests
