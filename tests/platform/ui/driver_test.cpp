// The scripted driver and the dispatch of its events as the window system would.

#include <gtest/gtest.h>

#include "platform/environment.h"
#include "platform/ui/cursor.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"
#include "tests/platform/ui/dialog_fixture.h"

namespace {

using Events = std::vector<std::string>;

// The handler runs after the clicked radio button is checked and its neighbour in the group is
// cleared, so it sees the pair {1, 0} for 14 and {0, 1} for 15.
TEST_F(DialogTest, AutoRadioButtonIsCheckedBeforeItsHandlerRuns) {
    // A step may name a control by number or by caption; here the caption 乙 reaches the radio
    // button 15.
    Script(R"([{"click": 14}, {"click": "乙"}, {"click": 13}])");
    ProbeDialog dialog;
    std::vector<std::pair<UINT, UINT>> seen;  // (甲, 乙) when each radio's handler ran
    // 99 is no check state, so a handler that never ran would fail the comparison below.
    UINT optionInHandler = 99;
    dialog.onCommand = [&](ProbeDialog& d, int id, UINT code) {
        if (code != BN_CLICKED) return;
        if (id == 14 || id == 15) seen.emplace_back(d.IsDlgButtonChecked(14), d.IsDlgButtonChecked(15));
        if (id == 13) optionInHandler = d.IsDlgButtonChecked(13);
    };
    dialog.DoModal();
    EXPECT_EQ(seen, (std::vector<std::pair<UINT, UINT>>{{1, 0}, {0, 1}}));
    // Box 13 reads 0 after a single click because it starts out checked and toggles first.
    EXPECT_EQ(optionInHandler, 0u) << "an auto check box toggles before its handler";
    // The script has no closing step. Running out of steps cancels the dialog and is kept in
    // Stops(), so Errors() stays empty.
    EXPECT_TRUE(driver_->Errors().empty());
}

// Typing works like a user who selects the old text and types over it: the first character
// replaces what was there, and the handler can read the new text during each notification.
TEST_F(DialogTest, TypingReplacesTheTextAndNotifiesEachCharacter) {
    Script(R"([{"type": {"control": 12, "text": "a标b"}}, {"type": {"control": 12, "text": ""}}])");
    ProbeDialog dialog;
    std::vector<CString> texts;
    // Filling the dialog at its start also sends change notifications for control 12. The flag
    // keeps those that come before onInit out of the list.
    bool initialised = false;
    dialog.onInit = [&](ProbeDialog&) { initialised = true; };
    dialog.onCommand = [&](ProbeDialog& d, int id, UINT code) {
        if (!initialised || id != 12 || code != EN_CHANGE) return;
        CString text;
        d.GetDlgItemText(12, text);
        texts.push_back(text);
    };
    dialog.DoModal();
    // Three characters give three notifications, and the empty text clears the control in one
    // more.
    EXPECT_EQ(texts, (std::vector<CString>{u"a", u"a标", u"a标b", u""}));
}

TEST_F(DialogTest, AControlTheDialogLacksIsAnErrorAndCancelsTheDialog) {
    // The second step would close the dialog with OK. It must not run once the first has failed.
    Script(R"([{"click": 999}, {"click": 1}])");
    ProbeDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(driver_->Errors().size(), 1u);
    EXPECT_NE(driver_->Errors()[0].find("there is no control 999"), std::string::npos)
        << driver_->Errors()[0];
    EXPECT_NE(driver_->Errors()[0].find("dialog 500 (测试对话框)"), std::string::npos);
    EXPECT_EQ(driver_->RemainingSteps(), 1u) << "the steps after it are left";
    // The three changes come from filling the fields at the start. A "cancel" event would mean
    // that the dialog's own handler had been called, as it is for a scripted close.
    EXPECT_EQ(dialog.events, Events({"change 10", "change 11", "change 12"})) << "OnCancel is not asked";
}

// Unlike a missing control, one that cannot be used is an error that leaves the dialog open. The
// script goes on to its next step, so all three errors are collected in one run.
TEST_F(DialogTest, DisabledOrHiddenControlsCannotBeUsed) {
    Script(R"([{"click": 40}, {"type": {"control": 11, "text": "3"}}, {"click": "应用"}])");
    ProbeDialog dialog;
    // onInit runs before the first step, so the script already meets the controls in this state.
    dialog.onInit = [](ProbeDialog& d) {
        d.GetDlgItem(40)->EnableWindow(false);
        d.GetDlgItem(11)->ShowWindow(SW_HIDE);
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(driver_->Errors().size(), 3u);
    EXPECT_NE(driver_->Errors()[0].find("control 40 is disabled"), std::string::npos);
    EXPECT_NE(driver_->Errors()[1].find("control 11 is hidden"), std::string::npos);
    // The test does not touch this button; it is disabled by the dialog itself. The message quotes
    // the caption because the step named it so.
    EXPECT_NE(driver_->Errors()[2].find("control \"应用\" is disabled"), std::string::npos);
    // The single stop is the end of the steps, which is what finally cancels the dialog.
    EXPECT_EQ(driver_->Stops().size(), 1u);
}

TEST_F(DialogTest, RunningOutOfStepsCancelsAndSaysWhere) {
    Script(R"([{"type": {"control": 10, "text": "8"}}])");
    ProbeDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(driver_->Stops().size(), 1u);
    EXPECT_EQ(driver_->Stops()[0], "the steps ran out in dialog 500 (测试对话框); it was cancelled");
    // The 8 was typed into the control, but a cancelled dialog does not copy its controls back to
    // its members, so the old value stays.
    EXPECT_EQ(dialog.number, 5);
}

// An answer step is used up by the box that the preceding click opens, while that click is still
// being handled. An expectMessage step looks back at the boxes already shown.
TEST_F(DialogTest, MessageBoxesTakeScriptedOrDefaultAnswersAndAreRecorded) {
    Script(
        R"([{"click": 40}, {"answer": "no"}, {"expectMessage": "保存？"}, {"click": 40}, {"answer": "retry"},
               {"click": 40}, {"expectMessage": "别的"}, {"answer": "ok"}])");
    ProbeDialog dialog;
    std::vector<int> answers;
    dialog.onCommand = [&](ProbeDialog& d, int id, UINT code) {
        // The second button of a Yes/No box is No, so the default and the scripted answer are both
        // IDNO. The defaulted flag is what tells them apart below.
        if (id == 40 && code == BN_CLICKED)
            answers.push_back(d.MessageBox(u"保存？", u"提示", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
    };
    dialog.DoModal();
    // Scripted no; retry is not a button of the box (default no, with an error); then no answer
    // step is next, so the default again.
    EXPECT_EQ(answers, (std::vector<int>{IDNO, IDNO, IDNO}));
    const auto& boxes = driver_->MessageBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].caption, u"提示");
    // The recorded icon holds just the icon bits, without the button set and default button passed
    // in the same flags.
    EXPECT_EQ(boxes[0].icon, MB_ICONQUESTION);
    EXPECT_FALSE(boxes[0].defaulted);
    EXPECT_TRUE(boxes[1].defaulted);
    EXPECT_TRUE(boxes[2].defaulted);
    // The errors keep script order: the refused retry, the expected text 别的 that no box had, and
    // the last answer, which comes when no box is open.
    ASSERT_EQ(driver_->Errors().size(), 3u);
    EXPECT_NE(driver_->Errors()[0].find("has no such button"), std::string::npos);
    EXPECT_NE(driver_->Errors()[1].find("no such message was shown"), std::string::npos);
    EXPECT_NE(driver_->Errors()[2].find("no message box is shown"), std::string::npos);
}

// Script() is not called here, so no driver is there to answer, and the box must return at once
// instead of waiting for a user.
TEST_F(DialogTest, MessageBoxWithoutADriverTakesItsDefault) {
    // The third button of Yes/No/Cancel is Cancel. Without a default flag, as in the next line,
    // the first button counts, which is OK.
    EXPECT_EQ(AfxMessageBox(u"x", MB_YESNOCANCEL | MB_DEFBUTTON3), IDCANCEL);
    EXPECT_EQ(MessageBox(nullptr, u"x", nullptr, MB_OKCANCEL), IDOK);
}

TEST_F(DialogTest, FileDialogTakesTheScriptedChoice) {
    // The doubled backslashes are JSON escapes for single ones. A null file stands for a user who
    // cancels, and the third click has no file step after it.
    Script(R"([{"click": 40}, {"file": "Z:\\tmp\\图片\\a"}, {"click": 40}, {"file": null}, {"click": 40}])");
    ProbeDialog dialog;
    std::vector<std::pair<int, CString>> results;
    std::vector<std::pair<CString, CString>> filter;
    dialog.onCommand = [&](ProbeDialog& d, int id, UINT code) {
        if (id != 40 || code != BN_CLICKED) return;
        CFileDialog files(true, u"png", u"默认.png", OFN_FILEMUSTEXIST,
                          u"图片(*.png;*.bmp)|*.png;*.bmp|所有文件|*.*||", &d);
        files.m_ofn.lpstrTitle = u"选择图片";
        const int result = files.DoModal();
        results.emplace_back(result, files.GetPathName());
        // The filter text alternates names and patterns between bars and ends with two bars, so
        // the four pieces make two pairs.
        filter = files.FilterEntries();
    };
    dialog.DoModal();
    ASSERT_EQ(results.size(), 3u);
    // The scripted path has no extension, so the dialog adds the "png" given to its constructor.
    EXPECT_EQ(results[0], (std::pair<int, CString>{IDOK, u"Z:\\tmp\\图片\\a.png"}))
        << "the default extension";
    EXPECT_EQ(results[1].first, IDCANCEL);
    EXPECT_EQ(results[2].first, IDCANCEL) << "no file step: cancelled";
    EXPECT_EQ(filter, (std::vector<std::pair<CString, CString>>{{u"图片(*.png;*.bmp)", u"*.png;*.bmp"},
                                                                {u"所有文件", u"*.*"}}));
    // A title is recorded for the cancelled dialogs too.
    EXPECT_EQ(driver_->FileDialogTitles(), (std::vector<CString>{u"选择图片", u"选择图片", u"选择图片"}));
}

TEST_F(DialogTest, SliderMovesAreClampedAndReported) {
    Script(R"([{"slider": {"control": 20, "pos": 300}}, {"slider": {"control": 20, "pos": 17}},
               {"slider": {"control": 10, "pos": 1}}])");
    ProbeDialog dialog;
    int finalPosition = -1;
    dialog.onCommand = [&](ProbeDialog& d, int id, UINT) {
        if (id == IDCANCEL) finalPosition = d.slider.GetPos();
    };
    dialog.DoModal();
    // Each move reports twice, with code 4 and then 8, and both carry the position after clamping:
    // 300 becomes 255, while 17 is in range and stays.
    EXPECT_EQ(dialog.events, Events({"change 10", "change 11", "change 12", "scroll 20 4 255",
                                     "scroll 20 8 255", "scroll 20 4 17", "scroll 20 8 17"}));
    ASSERT_EQ(driver_->Errors().size(), 1u);
    // Control 10 is an edit, so the third step adds an error and no scroll event.
    EXPECT_NE(driver_->Errors()[0].find("is not a slider"), std::string::npos);
}

TEST_F(DialogTest, PressesGoThroughStaticsToTheDialogAndMoveThePointer) {
    // 30 is a frame at 15, 98 .. 135, 146 (pixels); 40 a push button at 15, 163.
    Script(R"([{"move": {"x": 20, "y": 20}}, {"mouse": {"x": 20, "y": 100}}, {"mouse": {"x": 20, "y": 170}},
               {"mouse": {"x": 2, "y": 2}}, {"mouse": {"x": 400, "y": 2}}, {"close": true}])");
    ProbeDialog dialog;
    std::vector<POINT> pointerAtPress;
    std::vector<int> cursorAsked;
    // The pointer is read inside the handler to show that the driver moves it before it delivers
    // the press.
    dialog.onPress = [&](ProbeDialog&, POINT) {
        POINT pointer;
        GetCursorPos(pointer);
        pointerAtPress.push_back(pointer);
    };
    dialog.onSetCursor = [&](ProbeDialog&, CWnd* window) {
        cursorAsked.push_back(window->GetDlgCtrlID());
        // False leaves the cursor to the default handling, which sets the arrow checked below.
        return false;
    };
    HCURSOR cursorAfterMove = nullptr;
    dialog.onCommand = [&](ProbeDialog&, int id, UINT) {
        if (id == 40) cursorAfterMove = GetCursor();
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The press at 20, 100 lies inside the frame 30 and still reaches the dialog. The scripted
    // close passes through button 2 and then the cancel handler.
    EXPECT_EQ(dialog.events, Events({"change 10", "change 11", "change 12", "press 20,100", "click 40",
                                     "press 2,2", "click 2", "cancel"}));
    ASSERT_EQ(pointerAtPress.size(), 2u);
    // Taking the client point 20, 100 from 123, 226 puts the corner of the client area at 103, 126
    // on the screen.
    EXPECT_EQ(pointerAtPress[0].x, 123);  // client 20, 100 on the screen
    EXPECT_EQ(pointerAtPress[0].y, 226);
    // The edit under the first point, then the dialog (the frame lets the mouse through), the
    // button and the dialog again.
    EXPECT_EQ(cursorAsked, (std::vector<int>{10, 0, 40, 0}));
    EXPECT_EQ(cursorAfterMove, LoadStandardCursor(IDC_ARROW));
    ASSERT_EQ(driver_->Errors().size(), 1u);
    EXPECT_NE(driver_->Errors()[0].find("outside the dialog"), std::string::npos);
}

// A bad script yields no driver at all, so no part of it can run. Where a step is at fault, the
// message counts steps from 1.
TEST(ScriptedDriverScript, MalformedScriptsAreRefusedWithTheStep) {
    const std::pair<const char*, const char*> table[] = {
        {"{", "not JSON"},
        {R"({"click": 1})", "a list of steps"},
        {R"([{"click": 1, "escape": true}])", "step 1: a step is an object with one key"},
        {R"([{"click": 1}, {"wave": 2}])", "step 2: unknown step \"wave\""},
        {R"([{"type": {"control": 1}}])", "needs \"control\" and a string \"text\""},
        {R"([{"answer": "maybe"}])", "unknown answer"},
        {R"([{"mouse": {"x": 1.5, "y": 2}}])", "integer \"x\" and \"y\""},
        {R"([{"click": {"id": 3}}])", "a control is a number"},
        {R"([{"escape": false}])", "takes true"},
    };
    for (const auto& [script, message] : table) {
        // A fresh string for each row keeps an earlier message from satisfying a later check.
        std::string error;
        EXPECT_EQ(ui::ScriptedDriver::FromJson(script, error), nullptr) << script;
        EXPECT_NE(error.find(message), std::string::npos) << script << " gave " << error;
    }
}

}  // namespace
