// The transparency dialog (template 3053) run by scripts on real pictures.

#include "plugin/signboards/pic_alpha_dialog.h"

#include "platform/resources.h"
#include "platform/ui/cursor.h"
#include "platform/ui/message_box.h"
#include "plugin/res/plugin_resources.h"
#include "plugin/state/app.h"
#include "tests/plugin/signboards/signboard_dialog_fixture.h"

namespace signboard_tests {
namespace {

using KORAXAppLabel::CDlgPicAlphaProc;

// Runs the transparency dialog on pictures painted for each test, then checks the recorded looks
// of its controls and the pixels of the file it leaves. Looks()[0] shows the dialog as opened and
// Looks()[n] shows it after step n, so adding a step shifts the later indexes. The dialog edits a
// working copy in a temporary place: the source must stay as it was, and the copy outlives the
// dialog when the result is IDOK. Run collects the result and the paths that these checks need.
constexpr int kAlpha = 3053;
constexpr Bgra kWhite{255, 255, 255, 255};
// The members stand in the order blue, green, red, alpha, so the third value makes this red. RGB()
// in the checks takes red first.
constexpr Bgra kRed{0, 0, 255, 255};
constexpr Bgra kBlue{255, 0, 0, 255};

struct Outcome {
    int result = 0;
    CString working;
    CString tempFile;  // the file MakeTempFilePath made; the working copy is it + ".png"
};

class AlphaDialogTest : public SignboardDialogTest {
  protected:
    Outcome Run(const std::string& steps, const CString& source, std::optional<POINT> sample = std::nullopt) {
        Outcome outcome;
        Play(
            steps,
            [&] {
                CDlgPicAlphaProc dialog(nullptr);
                dialog.m_sourcePath = source;
                outcome.result = dialog.DoModal();
                // Read inside the callback because the dialog object is destroyed when the
                // callback returns.
                outcome.working = dialog.m_workingPath;
            },
            sample);
        // Cutting the four characters of ".png" gives the path of the temporary file made first.
        // The tests can then check that both files are cleaned up, not just the working copy.
        outcome.tempFile = outcome.working.Left(outcome.working.GetLength() - 4);
        return outcome;
    }
    // Builds one script step with kind as its key, such as {"move": {"x": 5, "y": 9}}. The tests
    // pass positions derived from recorded control rectangles, so both share one coordinate
    // system.
    static std::string Point(const char* kind, POINT p) {
        return std::string("{\"") + kind + "\": {\"x\": " + std::to_string(p.x) +
               ", \"y\": " + std::to_string(p.y) + "}}";
    }
};

TEST_F(AlphaDialogTest, OpensOnAWorkingCopyFittedToThePreviewArea) {
    const CString source = SaveSolid("wide.png", 200, 100, kRed);
    const Outcome outcome = Run(R"([{"click": 1}])", source);
    const Look& opened = Looks().front();
    EXPECT_EQ(opened.dialog, kAlpha);

    // Control 3038 is the preview area and 3039 the picture placed in it. Sizes are taken from the
    // look, so the test does not depend on how large the template comes out.
    const RECT area = opened[3038].rect;
    const int width = area.right - area.left, height = area.bottom - area.top;
    // Fitted: the picture is twice as wide as high, the area less so, so the width fills it.
    EXPECT_EQ(opened[3039].bitmapWidth, width);
    EXPECT_EQ(opened[3039].bitmapHeight, width / 2);
    // The control is at least 6 higher than its bitmap. With an area 200 wide and 150 high the
    // bitmap is 200 x 100, the margin (150 - 100 - 6) / 2 = 22 and the control 106 high. Sideways
    // the same formula gives -3, and the margin stays at 2.
    const int marginY = (height - width / 2 - 6) / 2;
    EXPECT_EQ(opened[3039].rect.left, area.left + 2);
    EXPECT_EQ(opened[3039].rect.right, area.right - 2);
    EXPECT_EQ(opened[3039].rect.top, area.top + marginY);
    EXPECT_EQ(opened[3039].rect.bottom, area.bottom - marginY);
    EXPECT_EQ(opened[3039].bitmapCentre, RGB(255, 0, 0));

    // The key colour starts as white, which is why a colour key without picking removes white.
    for (int edit : {3008, 3009, 3010}) EXPECT_EQ(opened[edit].text, u"255");
    EXPECT_EQ(opened[3012].text, u"0");
    for (int slider : {3042, 3043, 3044}) {
        EXPECT_EQ(opened[slider].sliderMin, 0);
        EXPECT_EQ(opened[slider].sliderMax, 255);
        EXPECT_EQ(opened[slider].sliderPos, 255);
    }
    // The slider ends at 99, so it cannot make a picture fully transparent; alpha 0 comes from the
    // colour key.
    EXPECT_EQ(opened[3045].sliderMax, 99);
    EXPECT_EQ(opened[3045].sliderPos, 0);
    // The swatch fills the inside of its border.
    EXPECT_EQ(opened[3041].bitmapWidth, opened[3041].rect.right - opened[3041].rect.left - 2);
    EXPECT_EQ(opened[3041].bitmapHeight, opened[3041].rect.bottom - opened[3041].rect.top - 2);
    EXPECT_EQ(opened[3041].bitmapCentre, RGB(255, 255, 255));

    EXPECT_EQ(outcome.result, IDCANCEL) << "saving without a change closes with Cancel";
    EXPECT_FALSE(Exists(outcome.working));
    EXPECT_FALSE(Exists(outcome.tempFile));
    EXPECT_TRUE(Exists(source));
}

TEST_F(AlphaDialogTest, TransparencyPercentWritesAlphaAndReadsBack) {
    // The percentage p becomes alpha (100 - p) * 2.55 plus 0.5, cut to a whole number. For 99 that
    // is 2.55 + 0.5 = 3.05, so 3. For 0 it would be 255, which is lowered to 254.
    struct Case {
        int percent;
        uint8_t alpha;
        // Reading back rounds up, so a value may return one higher than it was typed: alpha 127 is
        // 50.2 % transparent and shows 51, alpha 254 is 0.4 % and shows 1, alpha 3 is 98.8 % and
        // shows 99.
        const char16_t* readBack;
    };
    // 50 % is 127.4999… + 0.5, which truncates to 127; alpha 255 is never written.
    const Case cases[] = {{50, 127, u"51"}, {0, 254, u"1"}, {99, 3, u"99"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        const CString source = SaveSolid("opaque.png", 8, 8, kRed);
        // Typing the percentage changes the controls; click 3040 applies it to the picture and
        // click 1 saves.
        const Outcome applied = Run(R"([{"type": {"control": 3012, "text": ")" + std::to_string(c.percent) +
                                        R"("}}, {"click": 3040}, {"click": 1}])",
                                    source);
        ASSERT_EQ(applied.result, IDOK);
        ASSERT_TRUE(Exists(applied.working)) << "after OK the working copy is the caller's";
        EXPECT_FALSE(Exists(applied.tempFile));
        EXPECT_EQ(Looks()[1][3045].sliderPos, c.percent) << "typing moves the slider";
        EXPECT_EQ(PixelOf(applied.working, 2, 2).a, c.alpha);
        // Full red beside the lowered alpha shows that the colour is stored as it was, not
        // multiplied by alpha.
        EXPECT_EQ(PixelOf(applied.working, 2, 2).r, 255);

        // Opens the dialog again on the saved file. No steps are needed, since the first look
        // already shows the percentage read from the picture.
        Run("[]", applied.working);
        EXPECT_EQ(Looks().front()[3012].text, c.readBack);
        EXPECT_EQ(Looks().front()[3045].sliderPos, std::stoi(CString(c.readBack).ToUtf8()));
    }
}

TEST_F(AlphaDialogTest, ColorKeyWithoutPickingKeysWhiteAndSurvivesTransparency) {
    const CString source =
        SavePicture("half.png", 6, 4, 24, [](int x, int) { return x < 3 ? kWhite : kRed; });
    // The key comes before the transparency on purpose: applying 50 % to all pixels alike would
    // bring the white columns 0 to 2 back to alpha 127.
    const Outcome outcome =
        Run(R"([{"click": 3036}, {"type": {"control": 3012, "text": "50"}}, {"click": 3040}, {"click": 1}])",
            source);
    ASSERT_EQ(outcome.result, IDOK);
    EXPECT_EQ(PixelOf(outcome.working, 0, 0).a, 0);
    EXPECT_EQ(PixelOf(outcome.working, 2, 3).a, 0) << "keyed pixels stay fully transparent";
    EXPECT_EQ(PixelOf(outcome.working, 4, 1).a, 127);
    EXPECT_EQ(PixelOf(source, 0, 0).a, 255);
    EXPECT_TRUE(Script().Errors().empty());
}

TEST_F(AlphaDialogTest, SlidersAndEditsFollowEachOther) {
    const CString source = SaveSolid("p.png", 10, 10, kRed);
    // Sliders 3042, 3043 and 3044 belong to the edits 3008, 3009 and 3010 for red, green and blue,
    // and slider 3045 to edit 3012. The colour key is clicked while 300 still stands in the blue
    // edit, to provoke the second range message.
    Run(R"([{"slider": {"control": 3042, "pos": 128}}, {"type": {"control": 3009, "text": "64"}},
            {"type": {"control": 3010, "text": "300"}}, {"click": 3036},
            {"slider": {"control": 3045, "pos": 70}}, {"escape": true}])",
        source);
    const std::vector<Look>& looks = Looks();
    EXPECT_EQ(looks[1][3008].text, u"128");
    // Moving the red slider leaves green and blue at 255, so the swatch mixes all three current
    // values.
    EXPECT_EQ(looks[1][3041].bitmapCentre, RGB(128, 255, 255));
    EXPECT_EQ(looks[2][3043].sliderPos, 64);
    EXPECT_EQ(looks[2][3041].bitmapCentre, RGB(128, 64, 255));

    // Typed key by key, 3 and 30 are taken; 300 is refused by the framework's range check, and
    // again by the colour key, which then does nothing. Slider and swatch keep the last good blue.
    const CString range = u"请输入一个介于 0 和 255 之间的整数。";
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[0].text, range);
    EXPECT_EQ(Boxes()[1].text, range);
    EXPECT_EQ(looks[3][3044].sliderPos, 30);
    EXPECT_EQ(looks[3][3041].bitmapCentre, RGB(128, 64, 30));
    // The refused entry keeps the focus, ready to be corrected.
    EXPECT_EQ(looks[3].focus, 3010);

    // The percentage slider still works after the refusals, although the blue edit holds 300.
    EXPECT_EQ(looks[5][3012].text, u"70");
    EXPECT_EQ(looks[5][3045].sliderPos, 70);
}

TEST_F(AlphaDialogTest, EyedropperPicksFromThePictureOrTheDialog) {
    // A tall picture: its preview is narrow and centred, with the dialog's face on either side.
    const CString source =
        SavePicture("tall.png", 40, 200, 24, [](int x, int) { return x == 39 ? kBlue : kRed; });
    // A first run without steps gives the control positions from which the mouse points of the
    // second run are worked out.
    Run("[]", source);
    // A copy, not a reference as elsewhere: the next Run records new looks, and the positions must
    // outlast them.
    const Look probe = Looks().front();
    const RECT area = probe[3038].rect;
    const RECT picture = probe[3039].rect;
    // The right edge of a rectangle lies just outside it, so one less is the last column inside
    // the control.
    const POINT rightOfBitmap{picture.right - 1, (picture.top + picture.bottom) / 2};
    const POINT besidePicture{area.left + 6, (area.top + area.bottom) / 2};
    const POINT outside{area.right + 40, 10};
    // Twelve above the OK button, on the dialog but outside the preview area.
    const POINT emptyDialog{probe[1].rect.left, probe[1].rect.top - 12};
    // Without this gap the point chosen above would lie on the bitmap, and the clamping would go
    // untested.
    ASSERT_GT(picture.right - picture.left, probe[3039].bitmapWidth) << "room right of the bitmap";

    // Step 5 presses outside the area and must leave picking on, so that step 6 can still pick and
    // end it. Step 7 starts picking again for the press beside the picture in step 8.
    Run("[" + Point("move", besidePicture) + R"(, {"click": 3035}, )" + Point("move", besidePicture) + ", " +
            Point("move", outside) + ", " + Point("mouse", emptyDialog) + ", " +
            Point("mouse", rightOfBitmap) + ", " + R"({"click": 3035}, )" + Point("mouse", besidePicture) +
            R"(, {"escape": true}])",
        source, besidePicture);
    const std::vector<Look>& looks = Looks();
    const HCURSOR pipette = LoadCursor(KORAXAppLabel::GetPluginResourceHandle(), IDC_PIPETTE);
    ASSERT_NE(pipette, nullptr);
    EXPECT_NE(looks[1].cursor, pipette) << "not picking yet";
    // The eyedropper button is disabled while picking and enabled again after a pick, so its state
    // tells whether picking is on.
    EXPECT_FALSE(looks[2][3035].enabled);
    EXPECT_EQ(looks[3].cursor, pipette) << "over the preview area while picking";
    EXPECT_NE(looks[4].cursor, pipette);
    EXPECT_FALSE(looks[5][3035].enabled) << "a press outside the area does not end picking";
    // Right of the bitmap inside its control: the position is clamped to the last column.
    EXPECT_EQ(looks[6][3008].text, u"0");
    EXPECT_EQ(looks[6][3009].text, u"0");
    // Only column 39 of the source is blue, so pure blue can come from nowhere but the last
    // column.
    EXPECT_EQ(looks[6][3010].text, u"255");
    EXPECT_EQ(looks[6][3041].bitmapCentre, RGB(0, 0, 255));
    EXPECT_TRUE(looks[6][3035].enabled);
    // Beside the picture the colour is the dialog's own pixel there.
    const COLORREF face = looks[7].sampled;
    // The expected colour was sampled at the same point one step before the press, so the test
    // holds for whatever face colour the dialog has.
    EXPECT_EQ(looks[8][3008].text.ToUtf8(), std::to_string(GetRValue(face)));
    EXPECT_EQ(looks[8][3009].text.ToUtf8(), std::to_string(GetGValue(face)));
    EXPECT_EQ(looks[8][3010].text.ToUtf8(), std::to_string(GetBValue(face)));
    EXPECT_TRUE(Script().Errors().empty());
}

TEST_F(AlphaDialogTest, SaveAndCancelAskOnlyAfterAChange) {
    struct Case {
        const char* what;
        const char* steps;
        int result;
        // Whether the question about saving appears. Saving goes ahead without asking; leaving by
        // Cancel, Escape or the close box asks once something has changed.
        bool asked;
        // True when the box took its default button because the scripted answer was not among its
        // buttons.
        bool defaulted;
    };
    // The reset row changes the picture and takes the change back, and saving then ends like the
    // unchanged case. So reset clears the changed state as well as the picture.
    const Case cases[] = {
        {"save unchanged", R"([{"click": 1}])", IDCANCEL, false, false},
        {"cancel unchanged", R"([{"click": 2}])", IDCANCEL, false, false},
        {"cancel after a change, yes", R"([{"click": 3036}, {"click": 2}, {"answer": "yes"}])", IDOK, true,
         false},
        {"escape after a change, no", R"([{"click": 3036}, {"escape": true}, {"answer": "no"}])", IDCANCEL,
         true, false},
        // The box has no Cancel button: the answer is not offered and the box takes its default, Yes.
        {"close box after a change, cancel", R"([{"click": 3040}, {"close": true}, {"answer": "cancel"}])",
         IDOK, true, true},
        {"save after a change", R"([{"click": 3040}, {"click": 1}])", IDOK, false, false},
        {"save after reset", R"([{"click": 3036}, {"click": 3037}, {"click": 1}])", IDCANCEL, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CString source = SaveSolid("white.png", 5, 5, kWhite);
        const Outcome outcome = Run(c.steps, source);
        EXPECT_EQ(outcome.result, c.result);
        // Answering Yes on the way out counts as OK, so the copy must exist in those rows too.
        EXPECT_EQ(Exists(outcome.working), c.result == IDOK) << "the working copy survives only OK";
        EXPECT_FALSE(Exists(outcome.tempFile));
        ASSERT_EQ(Boxes().size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(Boxes()[0].text, u"是否保存修改？");
            EXPECT_EQ(Boxes()[0].caption, u"Mirun提示");
            EXPECT_EQ(Boxes()[0].type & MB_TYPEMASK, MB_YESNO);
            EXPECT_EQ(Boxes()[0].icon, MB_ICONQUESTION);
            EXPECT_EQ(Boxes()[0].defaulted, c.defaulted);
        }
    }
}

TEST_F(AlphaDialogTest, ResetRestoresTheSourceAndItsPercent) {
    // Both halves start at alpha 127, which reads as 51 %. The white half would show a colour key
    // that survived the reset, the red half a leftover of the 80 %.
    const CString source = SavePicture("half.png", 4, 4, 32, [](int x, int) {
        return x < 2 ? Bgra{255, 255, 255, 127} : Bgra{0, 0, 255, 127};
    });
    // Step 4 resets, and step 5 applies the percentage as the reset left it, without typing. The
    // saved pixels therefore depend on the reset having renewed that edit.
    const Outcome outcome =
        Run(R"([{"type": {"control": 3012, "text": "80"}}, {"click": 3040}, {"click": 3036}, {"click": 3037},
                {"click": 3040}, {"click": 1}])",
            source);
    const std::vector<Look>& looks = Looks();
    EXPECT_EQ(looks[0][3012].text, u"51") << "the source's own level";
    EXPECT_EQ(looks[4][3012].text, u"51") << "reset reads it again";
    EXPECT_EQ(looks[4][3045].sliderPos, 51);
    EXPECT_EQ(looks[4][3008].text, u"255") << "the transparent colour stays";
    ASSERT_EQ(outcome.result, IDOK);
    // After the reset only the last apply (51 %) counts: nothing is keyed out.
    EXPECT_EQ(PixelOf(outcome.working, 0, 0).a, 125);
    // 51 % writes 49 * 2.55 + 0.5 = 125.45, so 125. It replaces the source's 127 and is not
    // multiplied with it, which would give about 62.
    EXPECT_EQ(PixelOf(outcome.working, 3, 0).a, 125);
}

TEST_F(AlphaDialogTest, UnreadableSourceLeavesADialogWithoutPicture) {
    const CString source = WriteFile("broken.png", "no picture here");
    // The eyedropper is clicked and the mouse moved although there is no picture: both must do
    // nothing, and so does saving, which ends with Cancel.
    const Outcome outcome = Run(R"([{"click": 3035}, {"move": {"x": 100, "y": 100}}, {"click": 1}])", source);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, u"图片打开失败");
    EXPECT_EQ(Boxes()[0].caption, u"Mirun提示");
    EXPECT_EQ(Boxes()[0].icon, MB_ICONWARNING);
    const Look& opened = Looks().front();
    EXPECT_EQ(opened.dialog, kAlpha) << "the dialog stays open";
    EXPECT_EQ(opened[3039].bitmapWidth, 0);
    EXPECT_EQ(opened[3045].sliderMax, 100) << "the ranges were never set";
    const HCURSOR pipette = LoadCursor(KORAXAppLabel::GetPluginResourceHandle(), IDC_PIPETTE);
    EXPECT_NE(Looks()[2].cursor, pipette) << "no eyedropper was loaded";
    EXPECT_EQ(outcome.result, IDCANCEL);
    EXPECT_FALSE(Exists(outcome.tempFile));
    EXPECT_TRUE(Exists(source));
}

TEST_F(AlphaDialogTest, SnapshotsBeforeAndAfterAColorKey) {
    // A red disc and a blue bar on white; the white is keyed out.
    const CString source = SavePicture("sign.png", 320, 200, 24, [](int x, int y) {
        // The disc spans x from 41 to 179 and the bar x from 211 to 289, so white lies between
        // them and around both for the key to remove.
        if ((x - 110) * (x - 110) + (y - 100) * (y - 100) < 70 * 70) return kRed;
        if (x > 210 && x < 290 && y > 40 && y < 160) return kBlue;
        return kWhite;
    });
    // The snapshots go to the test's folder, which goes with the test.
    const std::string before = Native() + "/sbdialogs_alpha_preview.png";
    const std::string after = Native() + "/sbdialogs_alpha_keyed.png";
    const Outcome outcome = Run(R"([{"snapshot": ")" + before + R"("}, {"click": 3036}, {"snapshot": ")" +
                                    after + R"("}, {"click": 1}])",
                                source);
    EXPECT_EQ(outcome.result, IDOK);
    EXPECT_TRUE(Script().Errors().empty());
    // Checks that both snapshots were written, not what they look like.
    EXPECT_EQ(Script().SnapshotsWritten().size(), 2u);
}

}  // namespace
}  // namespace signboard_tests
