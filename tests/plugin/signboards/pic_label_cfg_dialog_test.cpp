// The signboard configuration dialog (template 3052) run through ShowPicLabelCfg by scripts.

#include "plugin/signboards/pic_label_cfg_dialog.h"

#include <cmath>
#include <filesystem>

#include "platform/paths.h"
#include "platform/ui/message_box.h"
#include "resource-manager/db_resource.h"
#include "tests/plugin/signboards/signboard_dialog_fixture.h"

namespace signboard_tests {
namespace {

using PicLabel = KORAXAppLabel::CLabelProc::PicLabel;
using KORAXAppLabel::ShowPicLabelCfg;

constexpr int kCfg = 3052;
// The transparency dialog, opened from the configuration dialog with button 6.
constexpr int kAlpha = 3053;
constexpr Bgra kWhite{255, 255, 255, 255};
// The members run blue, green, red, alpha, so this is RGB(10, 40, 200), the form in which the
// preview's centre is checked.
constexpr Bgra kBlue{200, 40, 10, 255};

// Moves each edge inwards, so the width shrinks by 2 * dx and the height by 2 * dy.
RECT Shrunk(const RECT& r, int dx, int dy) {
    return RECT{r.left + dx, r.top + dy, r.right - dx, r.bottom - dy};
}

void ExpectRect(const RECT& actual, const RECT& expected) {
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.right, expected.right);
    EXPECT_EQ(actual.bottom, expected.bottom);
}

// The preview area's rectangle and the picture control placed in it for a size, by the margin rule.
void ExpectPreviewAt(const Look& look, int width, int height) {
    const RECT area = look[3030].rect;
    // The control is the picture plus 6, centred, with a margin of at least 2. In an area 300 wide
    // a picture of 54 gives (300 - 54 - 6) / 2 = 120 and a control of 60. A picture larger than
    // the area makes the term negative and the 2 applies. The casts give std::max two ints, and
    // with a width of 2147483647 the sum still fits as long as the area is at least 5 wide.
    const int marginX = std::max(2, (int(area.right - area.left) - width - 6) / 2);
    const int marginY = std::max(2, (int(area.bottom - area.top) - height - 6) / 2);
    ExpectRect(look[3033].rect, Shrunk(area, marginX, marginY));
    // The bitmap has the size itself without the 6, cut at 1024 in each direction even when the
    // margins are already at their smallest.
    EXPECT_EQ(look[3033].bitmapWidth, std::min(width, 1024));
    EXPECT_EQ(look[3033].bitmapHeight, std::min(height, 1024));
}

// Runs the dialog on a record and judges it by three things: the looks recorded while the script
// plays, the message boxes, and what is left in the record and the name.
class CfgDialogTest : public SignboardDialogTest {
  protected:
    // Sets only what the tests vary. The distance limit keeps the defaults of PicLabel, which the
    // dialog shows as on and 300.000, and the fixed hint text lets a test see whether something
    // replaced it.
    PicLabel Record(const CString& picture, double height, double width, bool lock = true) {
        PicLabel record;
        record.picture = picture;
        record.height = height;
        record.width = width;
        record.lockRatio = lock;
        record.hintText = u"东门入口";
        return record;
    }
    // Returns whether the dialog was confirmed. The name and the record go in and come out through
    // the same references, so a test has to keep its own copy to compare with.
    bool Run(const std::string& steps, CString& name, PicLabel& record, bool showName = true,
             bool pictureButtons = true) {
        bool confirmed = false;
        Play(steps, [&] { confirmed = ShowPicLabelCfg(nullptr, name, record, showName, pictureButtons); });
        return confirmed;
    }
};

// The edits hold tenths of the record's units: 4.0 is shown as 40. With the lock on, the stored
// width 5.3333 is not used but worked out again from the picture (480 / 640 = 0.75), so opening
// and confirming alone turns it into 5.4.
TEST_F(CfgDialogTest, OpensWithTheLockedWidthAtItsCeilingAndReturnsIt) {
    const CString picture = SaveSolid("sign.png", 640, 480, kBlue);
    PicLabel record = Record(picture, 4.0, 5.3333);
    CString name = u"入口";
    ASSERT_TRUE(Run(R"([{"click": 1}])", name, record));

    // The first look is the dialog as it opened, before any step; each later look follows a step.
    const Look& opened = Looks().front();
    EXPECT_EQ(opened.dialog, kCfg);
    EXPECT_EQ(opened[204].text, u"40");
    EXPECT_EQ(opened[205].text, u"54") << "ceiling of 40 / 0.75 = 53.33";
    EXPECT_FALSE(opened[205].enabled);
    EXPECT_EQ(opened[3031].checked, BST_CHECKED);
    EXPECT_EQ(opened[200].text, u"入口");
    EXPECT_EQ(opened[198].text, u"东门入口");
    EXPECT_EQ(opened[196].text, u"300.000");
    EXPECT_EQ(opened[193].checked, BST_CHECKED);
    EXPECT_EQ(opened[3040].text, u"全图显示");
    EXPECT_EQ(opened.focus, 200) << "the name edit is the first control with a tab stop";
    ExpectPreviewAt(opened, 54, 40);
    EXPECT_EQ(opened[3033].bitmapCentre, RGB(10, 40, 200));

    EXPECT_EQ(record.height, 4.0);
    EXPECT_DOUBLE_EQ(record.width, 5.4);
    EXPECT_EQ(name, u"入口");
    EXPECT_EQ(record.picture, picture);
    EXPECT_TRUE(Exists(picture)) << "the picture the dialog was opened with is the caller's";
    EXPECT_TRUE(Script().Errors().empty());
}

// The width is the height divided by the picture's height-to-width ratio, rounded up: 60 / 0.75 =
// 80. For 7x17 the division lands just above 7 in floating point and the ceiling makes it 8.
TEST_F(CfgDialogTest, LockedWidthFollowsTheTypedHeight) {
    struct Case {
        int pictureWidth, pictureHeight;
        const char* typed;
        int height, width;  // size units the dialog reads
    };
    const Case cases[] = {
        {640, 480, "60", 60, 80},
        {7, 17, "17", 17, 8},        // the ceiling comes out one above the exact 7
        {100, 100, "12.9", 12, 12},  // only the leading digits count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Starts from 1 x 1, a size none of the cases expects, so the values checked must come
        // from the typed height.
        PicLabel record = Record(SaveSolid("p.png", c.pictureWidth, c.pictureHeight, kBlue), 1, 1);
        CString name = u"n";
        ASSERT_TRUE(
            Run(std::string(R"([{"type": {"control": 204, "text": ")") + c.typed + R"("}}, {"click": 1}])",
                name, record));
        const Look& typed = Looks()[1];
        EXPECT_EQ(typed[205].text.ToUtf8(), std::to_string(c.width));
        ExpectPreviewAt(typed, c.width, c.height);
        EXPECT_DOUBLE_EQ(record.height, c.height / 10.0);
        EXPECT_DOUBLE_EQ(record.width, c.width / 10.0);
    }
}

// The height 1e300 is cut to 2147483647 and the NaN width becomes 0. Locking then asks for
// 2147483647 / 0.75, again beyond an int, and the width stops at the same limit. The typed
// 99999999999 is cut as well, so both sides come back as 214748364.7.
TEST_F(CfgDialogTest, SizesBeyondTheIntegerRangeOpenSafely) {
    // The marker of values differing between labels (1e300) and a NaN read from a damaged record.
    PicLabel record = Record(SaveSolid("sign.png", 640, 480, kBlue), 1e300, std::nan(""), false);
    CString name = u"n";
    ASSERT_TRUE(Run(R"([{"click": 3031}, {"click": 3040}, {"type": {"control": 204, "text": "99999999999"}},
                        {"click": 1}])",
                    name, record));
    // In order: as opened, after the lock is switched on, after the full view is switched on.
    const std::vector<Look> looks = LooksOf(kCfg);
    EXPECT_EQ(looks[0][204].text, u"2147483647");
    EXPECT_EQ(looks[0][205].text, u"0");
    EXPECT_EQ(looks[1][205].text, u"2147483647") << "the locked width stops at the integer range";
    ExpectPreviewAt(looks[1], 2147483647, 2147483647);
    EXPECT_EQ(looks[2][3040].text, u"恢复比例");
    EXPECT_DOUBLE_EQ(record.height, 214748364.7);
    EXPECT_DOUBLE_EQ(record.width, 214748364.7);
}

// Starts unlocked at 40 x 30. Typing 77 changes the width alone; locking drops the 77 for 40 /
// 0.75 rounded up to 54; unlocking opens the edit again, and the 20 typed there is returned as
// 2.0.
TEST_F(CfgDialogTest, TogglingTheLockFreesAndRecomputesTheWidth) {
    PicLabel record = Record(SaveSolid("sign.png", 640, 480, kBlue), 4.0, 3.0, false);
    CString name = u"n";
    ASSERT_TRUE(Run(R"([{"type": {"control": 205, "text": "77"}}, {"click": 3031}, {"click": 3031},
                        {"type": {"control": 205, "text": "20"}}, {"click": 1}])",
                    name, record));
    const std::vector<Look> looks = LooksOf(kCfg);
    EXPECT_EQ(looks[0][205].text, u"30");
    EXPECT_TRUE(looks[0][205].enabled);
    EXPECT_EQ(looks[0][3031].checked, BST_UNCHECKED);
    ExpectPreviewAt(looks[1], 77, 40);
    EXPECT_EQ(looks[2][205].text, u"54");
    EXPECT_FALSE(looks[2][205].enabled);
    EXPECT_EQ(looks[2][3031].checked, BST_CHECKED);
    ExpectPreviewAt(looks[2], 54, 40);
    EXPECT_TRUE(looks[3][205].enabled);
    EXPECT_FALSE(record.lockRatio);
    EXPECT_DOUBLE_EQ(record.width, 2.0);
}

// The order is name, height, width, distance, and the first field that fails ends the check with
// one message and takes the focus. The order goes by field and not by kind of error: a height of 0
// is reported before an empty width.
TEST_F(CfgDialogTest, OkChecksTheFieldsInOrderAndKeepsTheDialogOpen) {
    constexpr char16_t kEmptyName[] = u"输入名称不能为空，请重新输入!";
    constexpr char16_t kEmptyEntry[] = u"输入项不能为空，请重新输入!";
    constexpr char16_t kNotPositive[] = u"输入项必须大于0，请重新输入!";
    struct Case {
        const char* what;
        bool showName;
        bool lock;
        // Inserted in front of the OK click with a comma added after it, so the text must hold at
        // least one step and no comma at its end.
        const char* steps;  // before OK
        const char16_t* message;
        int focus;
    };
    // Sizes are read as whole numbers: "abc" gives 0, and so does "0.9", which is refused although
    // it is above zero. The distance is read as a double: nan counts as not positive, while 1e999
    // and inf get the message about the range. The width cases run unlocked, because with the lock
    // on the width is computed and its edit is disabled.
    const Case cases[] = {
        {"empty name", true, true, R"({"type": {"control": 200, "text": ""}})", kEmptyName, 200},
        {"name before height", true, true,
         R"({"type": {"control": 200, "text": ""}}, {"type": {"control": 204, "text": ""}})", kEmptyName,
         200},
        {"hidden name is not checked", false, true, R"({"type": {"control": 204, "text": ""}})", kEmptyEntry,
         204},
        {"height without digits", true, true, R"({"type": {"control": 204, "text": "abc"}})", kNotPositive,
         204},
        {"negative height", true, true, R"({"type": {"control": 204, "text": "-4"}})", kNotPositive, 204},
        {"empty width", true, false, R"({"type": {"control": 205, "text": ""}})", kEmptyEntry, 205},
        {"zero width", true, false, R"({"type": {"control": 205, "text": "0.9"}})", kNotPositive, 205},
        {"height before width", true, false,
         R"({"type": {"control": 205, "text": ""}}, {"type": {"control": 204, "text": "0"}})", kNotPositive,
         204},
        {"empty distance", true, true, R"({"type": {"control": 196, "text": ""}})", kEmptyEntry, 196},
        {"zero distance", true, true, R"({"type": {"control": 196, "text": "0.000"}})", kNotPositive, 196},
        {"distance that reads as no number", true, true, R"({"type": {"control": 196, "text": "nan"}})",
         kNotPositive, 196},
        {"distance beyond the range of a double", true, true,
         R"({"type": {"control": 196, "text": "1e999"}})", u"最大显示距离(米)的数值超出范围，请重新输入!",
         196},
        {"infinite distance", true, true, R"({"type": {"control": 196, "text": "inf"}})",
         u"最大显示距离(米)的数值超出范围，请重新输入!", 196},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The width 3.0 does not fit the picture's ratio on purpose. With the lock on the dialog
        // shows 54, so anything written back on cancel would turn 3.0 into 5.4 and be seen.
        const PicLabel original = Record(SaveSolid("sign.png", 640, 480, kBlue), 4.0, 3.0, c.lock);
        PicLabel record = original;
        CString name = u"入口";
        // After the refused OK the dialog is still open and needs the escape step to end, which is
        // why Run returns false.
        EXPECT_FALSE(Run(std::string("[") + c.steps + R"(, {"click": 1}, {"escape": true}])", name, record,
                         c.showName));
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text, c.message);
        EXPECT_EQ(Boxes()[0].caption, u"TaveloMirun提示");
        EXPECT_EQ(Boxes()[0].icon, MB_ICONINFORMATION);
        // The type also carries the icon bits, so the button set has to be masked out before it is
        // compared.
        EXPECT_EQ(Boxes()[0].type & MB_TYPEMASK, MB_OK);
        EXPECT_EQ(Looks().back().dialog, kCfg) << "the dialog stays open";
        EXPECT_EQ(Looks().back().focus, c.focus);
        EXPECT_EQ(name, u"入口");
        EXPECT_EQ(record.width, original.width) << "nothing is written back on cancel";
    }
}

// While the limit is off the distance edit is empty and disabled, but its value is remembered.
// Switching on brings it back, and confirming while off returns it unchanged: 123.25 survives
// although the edit is blank. A value from the record is shown with three decimals (55 as 55.000),
// whereas typed text comes back as typed (75.5).
TEST_F(CfgDialogTest, DistanceLimitKeepsItsTextWhileOff) {
    struct Case {
        const char* what;
        bool limit;
        double maxDistance;
        const char* steps;
        const char16_t* shownAfterYes;
        bool limitAfter;
        double distanceAfter;
    };
    const Case cases[] = {
        {"off, switched on", false, 55, R"({"click": 193})", u"55.000", true, 55},
        {"off stays off", false, 123.25, R"({"click": 193}, {"click": 194})", u"123.250", false, 123.25},
        {"fresh default off and on", true, 300, R"({"click": 194}, {"click": 193})", u"300.000", true, 300},
        {"typed text is kept", true, 300,
         R"({"type": {"control": 196, "text": "75.5"}}, {"click": 194}, {"click": 193})", u"75.5", true,
         75.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PicLabel record = Record(SaveSolid("sign.png", 64, 48, kBlue), 4.0, 3.0);
        record.limitDistance = c.limit;
        record.maxDistance = c.maxDistance;
        CString name = u"n";
        ASSERT_TRUE(Run(std::string("[") + c.steps + R"(, {"click": 1}])", name, record));
        const Look& opened = Looks().front();
        // Controls 193 (yes) and 194 (no) are a pair: exactly one is checked at any time.
        EXPECT_EQ(opened[193].checked, c.limit ? BST_CHECKED : BST_UNCHECKED);
        EXPECT_EQ(opened[194].checked, c.limit ? BST_UNCHECKED : BST_CHECKED);
        EXPECT_EQ(opened[196].enabled, c.limit);
        if (!c.limit) {
            EXPECT_EQ(opened[196].text, u"");
        }
        // The look after the last "是" click, which is the one before OK unless the case ends on "否".
        bool found = false;
        // Finds the change from no to yes by comparing each look with the one before, hence the
        // start at 1. The flag makes the test fail if no such change occurred, since the checks
        // inside would then never have run.
        for (size_t i = 1; i < Looks().size(); ++i)
            if (Looks()[i][193].checked == BST_CHECKED && Looks()[i - 1][193].checked == BST_UNCHECKED) {
                EXPECT_EQ(Looks()[i][196].text, c.shownAfterYes);
                EXPECT_TRUE(Looks()[i][196].enabled);
                found = true;
            }
        EXPECT_TRUE(found);
        EXPECT_EQ(record.limitDistance, c.limitAfter);
        // An exact comparison works here because 55, 123.25, 300 and 75.5 have exact binary forms
        // and three decimals lose nothing of them.
        EXPECT_EQ(record.maxDistance, c.distanceAfter);
    }
}

// The two flags decide which controls are visible, where the preview area ends and where the focus
// starts. An empty script is enough, as only the look at opening is examined and the dialog ends
// unconfirmed.
TEST_F(CfgDialogTest, EachSituationShowsItsControls) {
    struct Case {
        const char* what;
        bool showName, pictureButtons;
    };
    const Case cases[] = {
        {"adding a library item", true, true},
        {"editing a library item", false, true},
        {"editing a placed signboard", false, false},
    };
    // Where the template puts the controls that move.
    RECT templateArea{}, templateChange{}, templateCaption{};
    {
        // With both flags on nothing is moved, so this run supplies the positions that the cases
        // below are compared with. Its result does not matter.
        PicLabel record = Record(CString(), 4, 4);
        CString name;
        Run("[]", name, record, true, true);
        templateArea = Looks().front()[3030].rect;
        templateChange = Looks().front()[3].rect;
        templateCaption = Looks().front()[201].rect;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PicLabel record = Record(SaveSolid("sign.png", 64, 48, kBlue), 4.0, 3.0);
        CString name = u"n";
        EXPECT_FALSE(Run("[]", name, record, c.showName, c.pictureButtons));
        const Look& opened = Looks().front();
        EXPECT_EQ(opened[200].visible, c.showName);
        EXPECT_EQ(opened[201].visible, c.showName);
        EXPECT_EQ(opened[3].visible, c.pictureButtons);
        EXPECT_EQ(opened[6].visible, c.pictureButtons);
        EXPECT_EQ(opened[4].visible, !c.pictureButtons);
        EXPECT_EQ(opened.focus, c.showName ? 200 : 204);
        RECT area = templateArea;
        // Without the name row the preview area takes over its space: the bottom edge becomes that
        // of the name caption.
        if (!c.showName) area.bottom = templateCaption.bottom;
        ExpectRect(opened[3030].rect, area);
        ExpectPreviewAt(opened, 54, 40);
        // Button 4, for choosing another library item, takes the place of the hidden button 3.
        if (!c.pictureButtons) ExpectRect(opened[4].rect, templateChange);
    }
}

// Button 3040 switches between the real proportions and a full view in which the picture fills the
// shorter side of the area. Its caption names what the next click will do, so it reads 恢复比例 while
// the full view is on.
TEST_F(CfgDialogTest, PreviewSizesFullViewAndNaturalSize) {
    // A size beyond the area is cut to a 1024 bitmap with the smallest margins.
    PicLabel record = Record(SaveSolid("square.png", 100, 100, kBlue), 200.0, 200.0);
    CString name = u"n";
    // Five looks result: as opened, full view, back, full view again, and after typing 50. The
    // lock and the square picture make the width 50 too.
    Play(R"([{"click": 3040}, {"click": 3040}, {"click": 3040}, {"type": {"control": 204, "text": "50"}},
             {"escape": true}])",
         [&] { ShowPicLabelCfg(nullptr, name, record, true, true); });
    const std::vector<Look> looks = LooksOf(kCfg);
    ExpectPreviewAt(looks[0], 2000, 2000);
    const RECT area = looks[0][3030].rect;
    // The full view uses the whole area, without the margins and the 6 of the normal preview.
    const int side = std::min(area.right - area.left, area.bottom - area.top);
    EXPECT_EQ(looks[1][3040].text, u"恢复比例");
    EXPECT_EQ(looks[1][3033].bitmapWidth, side) << "the square fits the shorter side of the area";
    EXPECT_EQ(looks[1][3033].bitmapHeight, side);
    EXPECT_EQ(looks[2][3040].text, u"全图显示");
    ExpectPreviewAt(looks[2], 2000, 2000);
    EXPECT_EQ(looks[3][3040].text, u"恢复比例");
    EXPECT_EQ(looks[4][3040].text, u"全图显示") << "typing a size ends the full view";
    ExpectPreviewAt(looks[4], 50, 50);

    struct Case {
        int pictureWidth, pictureHeight;
        bool lock;
        const char16_t *height, *width;
    };
    // Button 5 takes the picture's pixels as the size: 640x480 gives 480 and 640, stored as 48.0
    // and 64.0. With the lock on the width still goes through the ratio, so 7x17 ends with a width
    // of 8 instead of 7.
    const Case cases[] = {{640, 480, false, u"480", u"640"}, {7, 17, true, u"17", u"8"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pictureWidth);
        PicLabel natural =
            Record(SaveSolid("n.png", c.pictureWidth, c.pictureHeight, kBlue), 1.0, 1.0, c.lock);
        ASSERT_TRUE(Run(R"([{"click": 5}, {"click": 1}])", name, natural));
        EXPECT_EQ(Looks()[1][204].text, c.height);
        EXPECT_EQ(Looks()[1][205].text, c.width);
        EXPECT_DOUBLE_EQ(natural.height, std::stoi(CString(c.height).ToUtf8()) / 10.0);
        EXPECT_DOUBLE_EQ(natural.width, std::stoi(CString(c.width).ToUtf8()) / 10.0);
    }
}

// A chosen picture is copied under its own file name into the private temporary folder, and the
// dialog works on that copy. When it closes, only the copy handed back in the record may remain.
TEST_F(CfgDialogTest, ChangingThePictureKeepsOnlyTheLastWorkingCopy) {
    const CString initial = SaveSolid("initial.png", 640, 480, kBlue);
    // The ratios differ so that each change shows: at height 40 the width becomes 40 / 0.5 = 80
    // with this picture and 40 / 2 = 20 with the next.
    const CString first = SaveSolid("first.png", 100, 50, kWhite);
    const CString second = SaveSolid("second.jpg.png", 50, 100, kBlue);
    PicLabel record = Record(initial, 4.0, 3.0);
    CString name = u"n";
    ASSERT_TRUE(Run("[{\"click\": 3}, {\"file\": " + Quoted(first) +
                        "}, {\"click\": 3}, {\"file\": " + Quoted(second) + "}, {\"click\": 1}]",
                    name, record));
    const CString temp = GetPrivateTempFolder();
    const CString firstCopy = temp + u"\\first.png";
    const CString secondCopy = temp + u"\\second.jpg.png";
    EXPECT_EQ(record.picture, secondCopy);
    EXPECT_TRUE(Exists(secondCopy)) << "the picture chosen last is the caller's";
    EXPECT_FALSE(Exists(firstCopy)) << "the replaced working copy goes with the dialog";
    EXPECT_TRUE(Exists(initial));
    EXPECT_TRUE(Exists(first));
    // Each new picture is measured: the locked width follows its ratio.
    EXPECT_EQ(Looks()[1][205].text, u"80");
    EXPECT_EQ(Looks()[2][205].text, u"20");
    EXPECT_DOUBLE_EQ(record.width, 2.0);
    EXPECT_EQ(Script().FileDialogTitles().size(), 2u);
}

// Both files are called same.png, so the second copy overwrites the first at one path. Removing
// the replaced copy must spare that path, because it is also the current picture.
TEST_F(CfgDialogTest, PictureOfTheSameTitleImportedAgainSurvives) {
    std::filesystem::create_directories(Native() + "/one");
    std::filesystem::create_directories(Native() + "/two");
    const CString a = SaveSolid("one/same.png", 64, 48, kBlue);
    const CString b = SaveSolid("two/same.png", 48, 64, kWhite);
    PicLabel record = Record(CString(), 4.0, 3.0);
    CString name = u"n";
    ASSERT_TRUE(Run("[{\"click\": 3}, {\"file\": " + Quoted(a) +
                        "}, {\"click\": 3}, {\"file\": " + Quoted(b) + "}, {\"click\": 1}]",
                    name, record));
    EXPECT_TRUE(Exists(record.picture)) << "both imports wrote the same working path; it is still in use";
    // Red tells the two apart: the white picture chosen last has 255, the blue one 10.
    EXPECT_EQ(PixelOf(record.picture, 0, 0).r, 255);
}

// Two ways of ending without a new picture: a file that is not a picture brings a message, and a
// cancelled file dialog brings none, hence one box in total. The width 5.4 still follows the
// initial picture.
TEST_F(CfgDialogTest, RefusedPictureChangesNothing) {
    const CString initial = SaveSolid("initial.png", 640, 480, kBlue);
    // The name ends in .png, so the refusal has to come from the content and not from the
    // extension.
    const CString text = WriteFile("notes.png", "not a picture");
    PicLabel record = Record(initial, 4.0, 3.0);
    CString name = u"n";
    ASSERT_TRUE(Run("[{\"click\": 3}, {\"file\": " + Quoted(text) +
                        "}, {\"click\": 3}, {\"file\": null}, "
                        "{\"click\": 1}]",
                    name, record));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, u"文件格式不支持!");
    EXPECT_EQ(record.picture, initial);
    EXPECT_DOUBLE_EQ(record.width, 5.4);
}

// The second step acts inside the transparency dialog, the first OK closes that dialog and the
// second confirms the configuration. The size 4.8 x 6.4 matches the 64x48 picture exactly (48 /
// 0.75 = 64), so it has to come back unchanged.
TEST_F(CfgDialogTest, TransparencyTakesTheWorkingCopy) {
    const CString initial = SaveSolid("initial.png", 64, 48, kWhite);
    PicLabel record = Record(initial, 4.8, 6.4);
    CString name = u"n";
    ASSERT_TRUE(Run(R"([{"click": 6}, {"click": 3036}, {"click": 1}, {"click": 1}])", name, record));
    EXPECT_EQ(LooksOf(kAlpha).size(), 2u);
    EXPECT_NE(record.picture, initial);
    ASSERT_TRUE(Exists(record.picture));
    EXPECT_EQ(PixelOf(record.picture, 3, 3).a, 0) << "white was keyed out";
    EXPECT_EQ(PixelOf(initial, 3, 3).a, 255) << "the source is never touched";
    EXPECT_DOUBLE_EQ(record.height, 4.8);
    EXPECT_DOUBLE_EQ(record.width, 6.4);

    // Without a picture the transparency dialog has nothing to hand over.
    PicLabel empty = Record(CString(), 4.0, 4.0);
    ASSERT_TRUE(Run(R"([{"click": 6}, {"click": 3036}, {"click": 1}, {"click": 1}])", name, empty));
    EXPECT_EQ(empty.picture, u"");
}

// Runs in the form used for a placed signboard, with the name and the picture buttons hidden. The
// steps open the item selection, pick the item by its id, confirm the selection and then confirm
// the configuration.
TEST_F(CfgDialogTest, ReselectingTakesTheItemsPictureAndName) {
    int itemId = 0;
    {
        // The block closes this library object before the dialog runs.
        KORAXResourceManager::CDBResource library(u"Label");
        ASSERT_TRUE(library.IsOpen());
        // Size, distance, limit and hint all differ from those of the record, so any of them taken
        // over by mistake would show below.
        ASSERT_TRUE(library.AddItem(u"北门标识", u"20140815;0;9.000000;9.000000;0;10.000000;别的提示;",
                                    SaveSolid("item.png", 50, 100, kWhite), &itemId));
    }
    const CString initial = SaveSolid("initial.png", 640, 480, kBlue);
    PicLabel record = Record(initial, 4.0, 3.0);
    CString name = u"旧名";
    ASSERT_TRUE(
        Run("[{\"click\": 4}, {\"select\": " + std::to_string(itemId) + "}, {\"click\": 1}, {\"click\": 1}]",
            name, record, false, false));
    EXPECT_EQ(name, u"北门标识") << "the item's name although the name field is hidden";
    // The record points straight at the file in the library's picture folder; unlike a picture
    // chosen from disk, it is not a working copy.
    EXPECT_EQ(record.picture, KORAXResourceManager::CDBResource::GetItemPictureFolderFullPath() + u"\\" +
                                  KORAXResourceManager::CDBResource(u"Label").GetItemPictureName(itemId));
    EXPECT_TRUE(Exists(record.picture));
    EXPECT_TRUE(Exists(initial));
    // Only picture and name are taken from the item; the size follows the new picture's ratio.
    EXPECT_DOUBLE_EQ(record.height, 4.0);
    // The item's picture is 50x100, so the ratio is 2 and the width is 40 / 2 = 20 units.
    EXPECT_DOUBLE_EQ(record.width, 2.0);
    EXPECT_EQ(record.hintText, u"东门入口");
    EXPECT_TRUE(record.limitDistance);
    EXPECT_EQ(LooksOf(kCfg).back()[200].text, u"北门标识");
    EXPECT_TRUE(Script().Errors().empty());
}

// Takes a picture of the normal preview and one of the full view. Only the number of files written
// and a script without errors are checked, not the pixels.
TEST_F(CfgDialogTest, SnapshotWithAPicturePreviewed) {
    const CString picture = SavePicture("gradient.png", 320, 200, 32, [](int x, int y) {
        // A transparent disc around the centre, tested by squared distance: (199, 100) gives 1521,
        // below 1600, and is inside; (200, 100) gives exactly 1600 and is opaque.
        const bool hole = (x - 160) * (x - 160) + (y - 100) * (y - 100) < 40 * 40;
        // Both ramps stay within a byte: the largest x gives 319 * 255 / 320 = 254 and the largest
        // y gives 199 * 255 / 200 = 253.
        return Bgra{uint8_t(255 - x * 255 / 320), uint8_t(y * 255 / 200), uint8_t(x * 255 / 320),
                    uint8_t(hole ? 0 : 255)};
    });
    PicLabel record = Record(picture, 16.0, 25.6);
    CString name = u"标识牌";
    // The snapshots go to the test's folder, which goes with the test.
    const std::string preview = Native() + "/sbdialogs_cfg_preview.png";
    const std::string fullView = Native() + "/sbdialogs_cfg_fullview.png";
    Play(R"([{"snapshot": ")" + preview + R"("}, {"click": 3040}, {"snapshot": ")" + fullView +
             R"("}, {"escape": true}])",
         [&] { ShowPicLabelCfg(nullptr, name, record, true, true); });
    EXPECT_TRUE(Script().Errors().empty());
    EXPECT_EQ(Script().SnapshotsWritten().size(), 2u);
}

}  // namespace
}  // namespace signboard_tests
