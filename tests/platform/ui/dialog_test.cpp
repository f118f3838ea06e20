// Modal dialogs: templates from the current resource handle, geometry, data exchange.

#include <gtest/gtest.h>

#include "platform/ui/cursor.h"
#include "platform/ui/message_box.h"
#include "tests/platform/ui/dialog_fixture.h"

namespace {

TEST_F(DialogTest, TemplateIsFoundOnlyInTheModuleOfTheCurrentResourceHandle) {
    Script(R"([{"click": 1}])");
    AfxSetResourceHandle(nullptr);  // the executable's own handle: no resources
    ProbeDialog elsewhere;
    EXPECT_EQ(elsewhere.DoModal(), -1);
    EXPECT_EQ(elsewhere.m_hWnd, nullptr);

    AfxSetResourceHandle(module_);
    ProbeDialog here;
    EXPECT_EQ(here.DoModal(), IDOK);
    EXPECT_EQ(here.m_hWnd, nullptr);
}

TEST_F(DialogTest, WithoutADriverNoDialogCanBeShown) {
    ProbeDialog dialog;
    EXPECT_EQ(dialog.DoModal(), -1);
}

TEST_F(DialogTest, ControlsArePlacedInPixelsFromDialogUnits) {
    Script("[]");
    ProbeDialog dialog;
    dialog.onInit = [](ProbeDialog& d) {
        // Dialog units x 6/4 and x 13/8, each rounded: the edit at 10, 10, 40 x 12 units.
        RECT rect;
        d.GetDlgItem(10)->GetWindowRect(&rect);
        d.ScreenToClient(&rect);
        EXPECT_EQ(rect.left, 15);
        EXPECT_EQ(rect.top, 16);  // 16.25
        EXPECT_EQ(rect.right - rect.left, 60);
        EXPECT_EQ(rect.bottom - rect.top, 20);  // 19.5 rounds up
        // The slider at 60, 42, 80 x 12 units has no border: its client area is its window.
        d.GetDlgItem(20)->GetClientRect(&rect);
        EXPECT_EQ(rect.right, 120);
        EXPECT_EQ(rect.bottom, 20);
        // The dialog: 200 x 120 units of client area, at the fixed screen origin with its frame.
        d.GetClientRect(&rect);
        EXPECT_EQ(rect.right, 300);
        EXPECT_EQ(rect.bottom, 195);
        RECT window;
        d.GetWindowRect(&window);
        EXPECT_EQ(window.left, 100);
        EXPECT_EQ(window.top, 100);
        EXPECT_EQ(window.right - window.left, 300 + 2 * 3);
        EXPECT_EQ(window.bottom - window.top, 195 + 2 * 3 + 23);
        POINT origin{0, 0};
        d.ClientToScreen(&origin);
        EXPECT_EQ(origin.x, 103);
        EXPECT_EQ(origin.y, 126);
        // A control's client point on the screen, and MapDialogRect's conversion of corners.
        POINT inEdit{1, 1};
        d.GetDlgItem(10)->ClientToScreen(&inEdit);
        EXPECT_EQ(inEdit.x, 103 + 15 + 2 + 1);  // bordered edits have a 2-pixel client edge
        EXPECT_EQ(inEdit.y, 126 + 16 + 2 + 1);
        RECT units{10, 10, 50, 22};
        d.MapDialogRect(&units);
        EXPECT_EQ(units.left, 15);
        EXPECT_EQ(units.bottom, 36);  // 35.75
        // Moving a control keeps the new rectangle.
        d.GetDlgItem(31)->MoveWindow(5, 6, 70, 80);
        d.GetDlgItem(31)->GetClientRect(&rect);
        EXPECT_EQ(rect.right, 70);
        EXPECT_EQ(rect.bottom, 80);
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(DialogTest, InitialisationMovesMembersInAndNotifiesTheEdits) {
    ProbeDialog dialog;
    dialog.number = 42;
    dialog.ratio = 0.1;
    dialog.option = BST_UNCHECKED;
    CString number, ratio, name;
    dialog.onCommand = [&](ProbeDialog& d, int id, UINT) {
        if (id != IDCANCEL) return;
        d.GetDlgItemText(10, number);
        d.GetDlgItemText(11, ratio);
        d.GetDlgItemText(12, name);
        EXPECT_EQ(d.IsDlgButtonChecked(13), 0u);
    };
    Script(R"([{"escape": true}])");
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(number, u"42");
    EXPECT_EQ(ratio, u"0.1");
    EXPECT_EQ(name, u"名字");
    // Setting the texts told the dialog about each edit's change, then Escape cancelled.
    EXPECT_EQ(dialog.events,
              (std::vector<std::string>{"change 10", "change 11", "change 12", "click 2", "cancel"}));
}

// Looks at the focus when the loop asks for its first event, then ends the dialog.
class FocusProbe final : public ui::UiDriver {
  public:
    ui::UiEvent NextEvent(CDialog&) override {
        CWnd* focus = CWnd::GetFocus();
        focused = focus ? focus->GetDlgCtrlID() : 0;
        if (focus) static_cast<CEdit*>(focus)->GetSel(start, end);
        return {};
    }
    int AnswerMessageBox(ui::MessageBoxRecord& box) override { return box.answer = IDOK; }
    std::optional<CString> AnswerFileDialog(const CFileDialog&) override { return std::nullopt; }
    void ReportError(const std::string&) override {}
    int focused = -1, start = -1, end = -1;
};

TEST_F(DialogTest, FirstTabStopGetsTheFocusWithItsTextSelected) {
    FocusProbe probe;
    ui::ScopedUiDriver installed(probe);
    ProbeDialog dialog;
    dialog.number = 1234;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(probe.focused, 10);
    EXPECT_EQ(probe.start, 0);
    EXPECT_EQ(probe.end, 4);
    EXPECT_EQ(CWnd::GetFocus(), nullptr) << "the focus does not outlive the dialog";
}

struct FailureCase {
    const char* field;  // the step that spoils one entry
    const char16_t* message;
    int focused;
    int numberAfter;  // a range check runs after the member was read, as the framework's does
};

TEST_F(DialogTest, DataExchangeFailureShowsTheFrameworksMessageAndFocusesTheControl) {
    const FailureCase table[] = {
        {R"({"type": {"control": 10, "text": "12abc"}})", kDdxIntegerMessage, 10, 5},
        {R"({"type": {"control": 10, "text": ""}})", kDdxIntegerMessage, 10, 5},
        {R"({"type": {"control": 10, "text": "99999999999"}})", kDdxIntegerMessage, 10, 5},
        {R"({"type": {"control": 10, "text": "100"}})", u"请输入一个介于 0 和 99 之间的整数。", 10, 100},
        {R"({"type": {"control": 11, "text": "1.5x"}})", kDdxNumberMessage, 11, 5},
    };
    for (const FailureCase& c : table) {
        Script(std::string("[") + c.field + R"(, {"click": 40}])");
        ProbeDialog dialog;
        bool saved = true;
        int focused = 0, start = -1, end = -1;
        dialog.onCommand = [&](ProbeDialog& d, int id, UINT code) {
            if (id != 40 || code != BN_CLICKED) return;
            saved = d.UpdateData(true);
            focused = CWnd::GetFocus() ? CWnd::GetFocus()->GetDlgCtrlID() : 0;
            static_cast<CEdit*>(d.GetDlgItem(focused))->GetSel(start, end);
        };
        dialog.DoModal();
        EXPECT_FALSE(saved) << c.field;
        EXPECT_EQ(focused, c.focused) << c.field;
        EXPECT_EQ(start, 0) << c.field;  // the failing entry is selected for retyping
        ASSERT_EQ(driver_->MessageBoxes().size(), 1u) << c.field;
        const ui::MessageBoxRecord& box = driver_->MessageBoxes()[0];
        EXPECT_EQ(box.text, CString(c.message)) << c.field;
        EXPECT_EQ(box.icon, MB_ICONEXCLAMATION);
        EXPECT_EQ(box.caption, AfxMessageBoxCaption());
        EXPECT_EQ(dialog.number, c.numberAfter) << c.field;
        EXPECT_EQ(dialog.name, u"名字") << "the pass stops at the failure";
    }
}

TEST_F(DialogTest, SuccessfulSaveReadsEveryMember) {
    Script(R"([{"type": {"control": 10, "text": " 7 "}}, {"type": {"control": 11, "text": "2.5e1"}},
               {"type": {"control": 12, "text": "新名字"}}, {"click": 13}, {"click": 1}])");
    ProbeDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(driver_->MessageBoxes().empty());
    // OnOK saved before it ended the dialog.
    EXPECT_EQ(dialog.number, 7);
    EXPECT_EQ(dialog.ratio, 25.0);
    EXPECT_EQ(dialog.name, u"新名字");
    EXPECT_EQ(dialog.option, BST_UNCHECKED);
}

}  // namespace
