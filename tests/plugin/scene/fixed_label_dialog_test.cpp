// Editing a fixed label in dialog 113 through CLabelProc::EditFixedLabel, driven by scripts.

#include "plugin/scene/fixed_label_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <new>

#include "platform/paths.h"
#include "platform/ui/scripted_driver.h"
#include "plugin/res/plugin_resources.h"
#include "plugin/state/app.h"
#include "plugin/state/resource_switch.h"
#include "sdk/label_proc.h"
#include "tests/support/temp_folder.h"

namespace {

using KORAXAppLabel::CDlgLabelFixed;
using KORAXAppLabel::CLabelProc;
using FixedLabel = CLabelProc::FixedLabel;

constexpr char16_t kEmptyEntry[] = u"输入项不能为空，请重新输入!";

// What the dialog showed when a step looked at it.
struct Seen {
    CString x, y, z, label, distance;
    bool distanceEnabled = false;
    // 9 is no button state, so a value that Look did not fill in cannot pass for checked or
    // unchecked.
    UINT yes = 9, no = 9;
    bool pickVisible = false, pickEnabled = false;
    int focus = 0;
};

// Holds the map of dialog 113: 115, 195 and 117 are x, y and z, 192 the label text, 196 the
// distance, 193 and 194 limit yes and no, 104 the pick button. The buttons and the distance edit
// are used without a null check, so the dialog must have these controls.
Seen Look(CDialog& dialog) {
    Seen seen;
    dialog.GetDlgItemText(115, seen.x);
    dialog.GetDlgItemText(195, seen.y);
    dialog.GetDlgItemText(117, seen.z);
    dialog.GetDlgItemText(192, seen.label);
    dialog.GetDlgItemText(196, seen.distance);
    seen.distanceEnabled = dialog.GetDlgItem(196)->IsWindowEnabled();
    seen.yes = dialog.IsDlgButtonChecked(193);
    seen.no = dialog.IsDlgButtonChecked(194);
    seen.pickVisible = dialog.GetDlgItem(104)->IsWindowVisible();
    seen.pickEnabled = dialog.GetDlgItem(104)->IsWindowEnabled();
    // Stays 0 when no window has the focus.
    seen.focus = CWnd::GetFocus() ? CWnd::GetFocus()->GetDlgCtrlID() : 0;
    return seen;
}

// Plays the steps, looking at the dialog whenever the script has a {"look": true}-free moment:
// each time the driver is asked for an event, the dialog is looked at first.
class LookingDriver final : public ui::UiDriver {
  public:
    explicit LookingDriver(std::unique_ptr<ui::ScriptedDriver> script) : script_(std::move(script)) {}
    ui::UiEvent NextEvent(CDialog& dialog) override {
        // The look comes before the event, so looks[0] is the dialog as it opened and looks[n] its
        // state after n events.
        looks.push_back(Look(dialog));
        return script_->NextEvent(dialog);
    }
    int AnswerMessageBox(ui::MessageBoxRecord& box) override { return script_->AnswerMessageBox(box); }
    std::optional<CString> AnswerFileDialog(const CFileDialog& request) override {
        return script_->AnswerFileDialog(request);
    }
    void ReportError(const std::string& what) override { script_->ReportError(what); }
    ui::ScriptedDriver& Script() { return *script_; }
    std::vector<Seen> looks;

  private:
    std::unique_ptr<ui::ScriptedDriver> script_;
};

class FixedLabelDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(KORAXAppLabel::GetPluginResourceHandle(), nullptr);
        // The module registers its tables at attach; registering again replaces them in place.
        ASSERT_TRUE(RegisterModuleResources(KORAXAppLabel::GetPluginResourceHandle(),
                                            KORAXAppLabel::PluginResourceTable()));
    }
    // Clears the driver even when a test ended early, so that the next one does not start with a
    // dangling pointer.
    void TearDown() override { ui::SetUiDriver(nullptr); }

    // Runs one edit from a JSON list of steps and returns whether it was confirmed. Steps that run
    // out without an OK end the dialog as a cancel, so the result is false. Tests that need a
    // picking host pass their own proc.
    bool Edit(FixedLabel& record, const std::string& steps, CLabelProc* proc = nullptr) {
        std::string error;
        auto script = ui::ScriptedDriver::FromJson(steps, error);
        EXPECT_NE(script, nullptr) << error;
        // Kept in a member and not a local, because Looks and Script are read after Edit has
        // returned. Each Edit replaces the driver, so they speak of the latest one.
        driver_ = std::make_unique<LookingDriver>(std::move(script));
        // Installed for this call alone; the scope takes the driver out again on return.
        ui::ScopedUiDriver installed(*driver_);
        CLabelProc own;
        CString unused;
        return (proc ? proc : &own)->EditFixedLabel(nullptr, &record, unused);
    }
    const std::vector<Seen>& Looks() const { return driver_->looks; }
    ui::ScriptedDriver& Script() { return driver_->Script(); }

    std::unique_ptr<LookingDriver> driver_;
};

// The numbers have at most three decimals, so they survive being shown as text and read back, and
// a confirmed but unedited record still compares equal.
FixedLabel Sample() {
    FixedLabel label;
    label.x = 1.5;
    label.y = -2.25;
    label.z = 10;
    label.text = u"北门";
    label.limitDistance = true;
    label.maxDistance = 120.5;
    label.heightPixels = 40;
    label.factor = 2.5;
    return label;
}

// Compares doubles exactly, which is what the cancel and refusal tests need: the record must not
// have been written at all. A field that is not listed here goes unchecked in those tests.
bool SameRecord(const FixedLabel& a, const FixedLabel& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.text == b.text && a.limitDistance == b.limitDistance &&
           a.maxDistance == b.maxDistance && a.positionFixed == b.positionFixed &&
           a.heightPixels == b.heightPixels && a.factor == b.factor && a.version == b.version;
}

TEST_F(FixedLabelDialogTest, OpensWithTheRecordAndConfirmsItsEdits) {
    FixedLabel label = Sample();
    ASSERT_TRUE(Edit(
        label, R"([{"type": {"control": 115, "text": "12.5"}}, {"type": {"control": 192, "text": "南门"}},
                                {"type": {"control": 196, "text": "  75m"}}, {"click": 1}])"));
    // Taken before the first step, so it shows how the record was put into the controls.
    const Seen& opened = Looks().front();
    EXPECT_EQ(opened.x, u"1.500");
    EXPECT_EQ(opened.y, u"-2.250");
    EXPECT_EQ(opened.z, u"10.000");
    EXPECT_EQ(opened.label, u"北门");
    EXPECT_EQ(opened.distance, u"120.500");
    EXPECT_TRUE(opened.distanceEnabled);
    EXPECT_EQ(opened.yes, 1u);
    EXPECT_EQ(opened.no, 0u);
    EXPECT_EQ(opened.focus, 192) << "the label text edit takes the focus";
    EXPECT_TRUE(opened.pickVisible);

    EXPECT_EQ(label.x, 12.5);
    // Not edited, but still read back from its text "-2.250" on OK.
    EXPECT_EQ(label.y, -2.25);
    EXPECT_EQ(label.text, u"南门");
    EXPECT_EQ(label.maxDistance, 75.0) << "the leading number of the text";
    // These two are not part of what the steps typed; confirming must carry them through.
    EXPECT_EQ(label.heightPixels, 40);
    EXPECT_EQ(label.factor, 2.5);
    EXPECT_TRUE(Script().Errors().empty());
}

TEST_F(FixedLabelDialogTest, LimitOffThenOnRestoresTheKeptDistance) {
    FixedLabel label = Sample();
    label.limitDistance = false;
    label.maxDistance = 55;
    // With the limit off the record's 55 is not shown. Switching to yes brings up the dialog's own
    // starting distance of 300, and OK then writes that over the 55.
    ASSERT_TRUE(Edit(label, R"([{"click": 193}, {"click": 1}])"));
    EXPECT_EQ(Looks()[0].no, 1u);
    EXPECT_EQ(Looks()[0].distance, u"");
    EXPECT_FALSE(Looks()[0].distanceEnabled);
    EXPECT_EQ(Looks()[1].distance, u"300.000") << "yes shows the kept distance of a fresh dialog";
    EXPECT_TRUE(Looks()[1].distanceEnabled);
    EXPECT_TRUE(label.limitDistance);
    EXPECT_EQ(label.maxDistance, 300.0);

    // A typed distance survives switching the limit off and on again.
    label = Sample();
    // The second click on yes checks that choosing what is already chosen does not replace the
    // distance. Looks()[2] follows the click on no, Looks()[3] the first click on yes.
    ASSERT_TRUE(Edit(label, R"([{"type": {"control": 196, "text": "42"}}, {"click": 194}, {"click": 193},
                                {"click": 193}, {"click": 1}])"));
    EXPECT_EQ(Looks()[2].distance, u"");
    EXPECT_EQ(Looks()[3].distance, u"42");
    EXPECT_EQ(label.maxDistance, 42.0);
}

TEST_F(FixedLabelDialogTest, VariousValuesRoundTripAsTheMarker) {
    // One number and one text stand for "several values" when more than one label is edited. The
    // number is shown as the text, and the text is read back as the number, so an untouched field
    // stays undecided.
    const double various = CLabelProc::GetMutiDoubleValue();
    EXPECT_EQ(various, 1e300);
    EXPECT_EQ(CLabelProc::GetMutiStrValue(), u"*多种*");
    FixedLabel label = Sample();
    label.x = various;
    label.maxDistance = various;
    ASSERT_TRUE(Edit(label, R"([{"type": {"control": 195, "text": "*多种*"}}, {"click": 1}])"));
    EXPECT_EQ(Looks()[0].x, u"*多种*");
    EXPECT_EQ(Looks()[0].distance, u"*多种*");
    EXPECT_EQ(label.x, various) << "left untouched";
    EXPECT_EQ(label.y, various) << "typed";
    EXPECT_EQ(label.z, 10.0);
    EXPECT_EQ(label.maxDistance, various);
    EXPECT_TRUE(KORAXAppLabel::IsVariousText(u"*多种*"));
    // The marker must match exactly; one trailing space makes it ordinary text.
    EXPECT_FALSE(KORAXAppLabel::IsVariousText(u"*多种* "));
}

TEST_F(FixedLabelDialogTest, DisabledDistanceKeepsMaxDistance) {
    // With the limit off the distance edit is empty and is not read, so neither the empty-entry
    // message nor a zero may result. The stored distance stays, including the marker 1e300.
    for (double kept : {120.5, 1e300}) {
        FixedLabel label = Sample();
        label.maxDistance = kept;
        ASSERT_TRUE(Edit(label, R"([{"click": 194}, {"click": 1}])"));
        EXPECT_FALSE(label.limitDistance);
        EXPECT_EQ(label.maxDistance, kept);
    }
}

TEST_F(FixedLabelDialogTest, EmptyEntriesAreRefusedWithTheFocusOnTheirEdit) {
    struct Case {
        const char* steps;
        int focus;
    };
    const Case table[] = {
        {R"({"type": {"control": 115, "text": "3"}}, {"type": {"control": 195, "text": ""}})", 195},
        {R"({"type": {"control": 195, "text": ""}}, {"type": {"control": 115, "text": ""}})", 115},
        {R"({"type": {"control": 192, "text": ""}})", 192},
        {R"({"type": {"control": 196, "text": ""}})", 196},
    };
    for (const Case& c : table) {
        FixedLabel label = Sample();
        const FixedLabel before = label;
        EXPECT_FALSE(Edit(label, std::string("[") + c.steps +
                                     R"(, {"click": 1}, {"expectMessage": "输入项不能为空，请重新输入!"}])"));
        // One message for one click on OK, even with two empty fields: checking ends at the first
        // failure.
        ASSERT_EQ(Script().MessageBoxes().size(), 1u) << c.steps;
        EXPECT_EQ(Script().MessageBoxes()[0].text, kEmptyEntry);
        EXPECT_EQ(Script().MessageBoxes()[0].caption, u"TaveloMirun提示");
        EXPECT_EQ(Script().MessageBoxes()[0].icon, MB_ICONINFORMATION);
        // The last look comes after the message was answered, so it shows where the refusal left
        // the focus.
        EXPECT_EQ(Looks().back().focus, c.focus) << c.steps;
        EXPECT_EQ(Script().Stops().size(), 1u) << "the dialog stayed open until the steps ran out";
        // The text after << is evaluated just when the check fails, so indexing the empty list
        // does no harm on success.
        EXPECT_TRUE(Script().Errors().empty()) << Script().Errors()[0];
        EXPECT_TRUE(SameRecord(label, before));
    }
}

TEST_F(FixedLabelDialogTest, NumbersBeyondTheRangeOfADoubleAreRefusedNamingTheirField) {
    struct Case {
        int control;
        const char* text;
        const char16_t* message;
    };
    // A double ends near 1.8e308, so these numbers overflow. The second row shows that this also
    // holds for negative numbers and for a number followed by other text, and that the message
    // names the field concerned.
    const Case table[] = {
        {115, "1e309", u"X的数值超出范围，请重新输入!"},
        {195, "-2e400m", u"Y的数值超出范围，请重新输入!"},
        {117, "1E999", u"Z的数值超出范围，请重新输入!"},
        {196, "1e999", u"最大显示距离(米)的数值超出范围，请重新输入!"},
    };
    for (const Case& c : table) {
        FixedLabel label = Sample();
        const FixedLabel before = label;
        EXPECT_FALSE(Edit(label, R"([{"type": {"control": )" + std::to_string(c.control) + R"(, "text": ")" +
                                     c.text + R"("}}, {"click": 1}])"));
        ASSERT_EQ(Script().MessageBoxes().size(), 1u) << c.text;
        EXPECT_EQ(Script().MessageBoxes()[0].text, c.message);
        EXPECT_EQ(Script().MessageBoxes()[0].caption, u"TaveloMirun提示");
        EXPECT_EQ(Looks().back().focus, c.control) << c.text;
        EXPECT_TRUE(SameRecord(label, before));
    }
    // The largest finite numbers are still numbers.
    FixedLabel label = Sample();
    // 1e308 is larger than the marker 1e300 and still an ordinary value, so the marker has to be
    // recognised by equality and not by size.
    EXPECT_TRUE(Edit(label, R"([{"type": {"control": 115, "text": "1e308"}}, {"click": 1}])"));
    EXPECT_EQ(label.x, 1e308);
}

TEST_F(FixedLabelDialogTest, ALineBreakCannotBeTypedIntoItsOneLineEdits) {
    FixedLabel label = Sample();
    // The raw string leaves \r\n to the JSON reader, which turns it into a real line break. The
    // driver reports the step and goes on, so the following OK confirms the old text.
    EXPECT_TRUE(Edit(label, R"([{"type": {"control": 192, "text": "南门\r\n[Evil]"}}, {"click": 1}])"));
    ASSERT_EQ(Script().Errors().size(), 1u);
    EXPECT_NE(
        Script().Errors()[0].find("holds one line; a text with a line break (CR or LF) cannot be typed"),
        std::string::npos)
        << Script().Errors()[0];
    EXPECT_EQ(label.text, u"北门") << "the step was skipped";
}

TEST_F(FixedLabelDialogTest, FixedPositionHidesThePickButton) {
    FixedLabel label = Sample();
    label.positionFixed = true;
    // Clicking a hidden control is an error of the script and not a pick. No step is left after
    // it, so the edit ends unconfirmed.
    EXPECT_FALSE(Edit(label, R"([{"click": 104}])"));
    EXPECT_FALSE(Looks()[0].pickVisible);
    EXPECT_FALSE(Looks()[0].pickEnabled);
    ASSERT_EQ(Script().Errors().size(), 1u);
    EXPECT_NE(Script().Errors()[0].find("control 104 is hidden"), std::string::npos);
}

// A host that picks points: it sees the start point and answers its own.
class PickingHost : public CLabelProc {
  public:
    bool SelectPosition(CDialog* dialog, double& x, double& y, double& z) override {
        // Stored before the references are overwritten below, as they carry the start point in and
        // the picked point out.
        asked.push_back({x, y, z});
        dialogSeen = dialog && dialog->TemplateId() == 113;
        x = 7;
        // The marker for several values, so that the second pick starts from a point that is not
        // fully known.
        y = 1e300;
        z = -0.0005;
        return answer;
    }
    std::vector<std::array<double, 3>> asked;
    bool dialogSeen = false;
    bool answer = true;
};

TEST_F(FixedLabelDialogTest, PickAsksTheHostFromTheTypedPoint) {
    PickingHost host;
    FixedLabel label = Sample();
    // The first pick starts at the typed z of 4, not at the record's 10, so the edits are read and
    // not the record. It answers y = 1e300, and because of that one value the second pick starts
    // at the origin in all three coordinates.
    ASSERT_TRUE(Edit(
        label, R"([{"type": {"control": 117, "text": "4"}}, {"click": 104}, {"click": 104}, {"click": 1}])",
        &host));
    ASSERT_EQ(host.asked.size(), 2u);
    EXPECT_EQ(host.asked[0], (std::array<double, 3>{1.5, -2.25, 4}));
    EXPECT_EQ(host.asked[1], (std::array<double, 3>{0, 0, 0}))
        << "a various value starts the pick at the origin";
    EXPECT_TRUE(host.dialogSeen);
    EXPECT_EQ(Looks()[2].x, u"7.000");
    EXPECT_EQ(Looks()[2].y, u"*多种*");
    // -0.0005 shown with three decimals rounds to -0.001.
    EXPECT_EQ(Looks()[2].z, u"-0.001");
    EXPECT_EQ(label.x, 7.0);
    EXPECT_EQ(label.y, 1e300);

    // Without an override nothing changes.
    label = Sample();
    // The base class picks nothing, so the edits keep their text and OK reads the same record
    // back.
    ASSERT_TRUE(Edit(label, R"([{"click": 104}, {"click": 1}])"));
    EXPECT_TRUE(SameRecord(label, Sample()));
}

// A host whose pick throws inside the dialog: the edit answers false with the record as it was,
// the host's resources are current again and the dialog is gone, so the next edit runs as ever.
TEST_F(FixedLabelDialogTest, APickThatThrowsInTheHostEndsTheEditAsACancel) {
    struct ThrowingHost : CLabelProc {
        bool SelectPosition(CDialog*, double&, double&, double&) override { throw std::bad_alloc(); }
    } host;
    // The dialog switches to the plug-in's resources while it runs. The handle is remembered to
    // prove that the switch is undone when an exception ends the edit.
    const HINSTANCE hostResources = AfxGetResourceHandle();
    FixedLabel label = Sample();
    EXPECT_FALSE(
        Edit(label, R"([{"type": {"control": 115, "text": "99"}}, {"click": 104}, {"click": 1}])", &host));
    // 99 was typed before the throw, but edits reach the record on OK alone.
    EXPECT_TRUE(SameRecord(label, Sample()));
    EXPECT_EQ(AfxGetResourceHandle(), hostResources);

    // The same host again without a pick: nothing left over from the failed edit may disturb this
    // one.
    EXPECT_TRUE(Edit(label, R"([{"type": {"control": 115, "text": "99"}}, {"click": 1}])", &host));
    EXPECT_EQ(label.x, 99.0);
}

TEST_F(FixedLabelDialogTest, CancelLeavesTheRecordWhateverWasTyped) {
    // The three ways to leave without OK: the cancel button, the Escape key and closing the
    // window.
    for (const char* cancel : {R"({"click": 2})", R"({"escape": true})", R"({"close": true})"}) {
        FixedLabel label = Sample();
        EXPECT_FALSE(Edit(label, std::string(R"([{"type": {"control": 115, "text": "99"}}, {"click": 194},
                                                 {"type": {"control": 192, "text": "别的"}}, )") +
                                     cancel + "]"));
        EXPECT_TRUE(SameRecord(label, Sample())) << cancel;
        // No stop means that the dialog ended by the cancel itself and not because the steps had
        // run out, which would also answer false.
        EXPECT_TRUE(Script().Stops().empty()) << cancel;
    }
    FixedLabel label = Sample();
    CString unused;
    EXPECT_FALSE(CLabelProc().EditFixedLabel(nullptr, nullptr, unused));
}

TEST_F(FixedLabelDialogTest, TemplateNeedsThePluginsResourceHandle) {
    std::string error;
    // A single click has to serve both dialogs: the first fails before it asks for an event, so
    // the click is still there for the second.
    auto script = ui::ScriptedDriver::FromJson(R"([{"click": 1}])", error);
    ui::ScopedUiDriver installed(*script);
    // The host's handle is current: the plug-in's template is not found, as on Windows.
    CDlgLabelFixed outside;
    EXPECT_EQ(outside.DoModal(), -1);
    // Makes the plug-in's resources current for the rest of the scope. It must come before the
    // DoModal that looks up the template.
    KORAXAppLabel::CResourceSwitch resources;
    CDlgLabelFixed inside;
    EXPECT_EQ(inside.DoModal(), IDOK);
}

TEST_F(FixedLabelDialogTest, ControlsSitWhereTheTemplateSays) {
    FixedLabel label = Sample();
    RECT pick{}, ok{}, client{};
    // A local struct cannot reach the test's variables, so it gets pointers to them and fills the
    // rectangles while the dialog is open.
    struct Probe final : ui::UiDriver {
        RECT* pick;
        RECT* ok;
        RECT* client;
        ui::UiEvent NextEvent(CDialog& dialog) override {
            dialog.GetDlgItem(104)->GetWindowRect(pick);
            // Window rectangles come in screen coordinates; the conversion below makes them
            // independent of where the dialog was placed.
            dialog.ScreenToClient(pick);
            dialog.GetDlgItem(IDOK)->GetWindowRect(ok);
            dialog.ScreenToClient(ok);
            dialog.GetClientRect(client);
            // An empty event ends the dialog without OK, so the edit answers false.
            return {};
        }
        int AnswerMessageBox(ui::MessageBoxRecord& box) override { return box.answer = IDOK; }
        std::optional<CString> AnswerFileDialog(const CFileDialog&) override { return std::nullopt; }
        void ReportError(const std::string&) override {}
    } probe;
    probe.pick = &pick;
    probe.ok = &ok;
    probe.client = &client;
    ui::ScopedUiDriver installed(probe);
    CString unused;
    EXPECT_FALSE(CLabelProc().EditFixedLabel(nullptr, &label, unused));
    // 54, 18, 28 x 13 units; 179, 86, 50 x 14 units; 304 x 107 units.
    EXPECT_EQ(pick.left, 81);
    // One dialog unit is 1.5 pixels wide and 1.625 high here, rounded to the nearest pixel: left
    // 54 x 1.5 = 81, top 18 x 1.625 = 29.25 gives 29, height 13 x 1.625 = 21.125 gives 21. A half
    // rounds up, so 268.5 becomes 269. Width and height are rounded on their own.
    EXPECT_EQ(pick.top, 29);
    EXPECT_EQ(pick.right - pick.left, 42);
    EXPECT_EQ(pick.bottom - pick.top, 21);
    EXPECT_EQ(ok.left, 269);  // 268.5
    EXPECT_EQ(ok.top, 140);   // 139.75
    EXPECT_EQ(ok.right - ok.left, 75);
    EXPECT_EQ(ok.bottom - ok.top, 23);  // 22.75
    EXPECT_EQ(client.right, 456);
    EXPECT_EQ(client.bottom, 174);  // 173.875
}

TEST(FixedLabelValues, LeadingNumberOfATextAndThreeDecimals) {
    // Reading skips leading blanks and stops at the first character that does not fit: "  -1.5e2x"
    // gives -150. An exponent without digits is dropped, so "1e" is 1 and "2e+" is 2. Words such
    // as "inf" and hexadecimal are not numbers here, and text without a number gives 0.
    const std::pair<const char16_t*, double> table[] = {
        {u"abc", 0},        {u"12m", 12}, {u"  -1.5e2x", -150}, {u"+.5", 0.5}, {u"3.", 3},
        {u"1e", 1},         {u"2e+", 2},  {u"inf", 0},          {u"0x10", 0},  {u"", 0},
        {u"*多种*", 1e300}, {u"-", 0},    {u"7.25E-1", 0.725},
    };
    for (const auto& [text, value] : table)
        EXPECT_EQ(KORAXAppLabel::ReadLabelValue(text), value) << CString(text).ToUtf8();
    EXPECT_EQ(KORAXAppLabel::FormatLabelValue(300), u"300.000");
    // The sign stays even though the digits round to zero.
    EXPECT_EQ(KORAXAppLabel::FormatLabelValue(-0.0004), u"-0.000");
    EXPECT_EQ(KORAXAppLabel::FormatLabelValue(1e300), u"*多种*");
}

TEST_F(FixedLabelDialogTest, SnapshotOfAChineseLabel) {
    const korax::test::TempFolder folder("fixed-label-dialog");
    // The path is placed in the JSON step unescaped, so it must hold no quotes or backslashes.
    const std::string png = folder.NativeFile("korax_fixed_label_dialog.png");
    FixedLabel label = Sample();
    label.text = u"行政楼东门";
    // The script ends after the snapshot without OK, hence false. The check covers that the
    // picture was written, not how it looks.
    EXPECT_FALSE(Edit(label, R"([{"snapshot": ")" + png + R"("}])"));
    EXPECT_TRUE(std::filesystem::exists(png));
    EXPECT_TRUE(Script().Errors().empty());
}

}  // namespace
