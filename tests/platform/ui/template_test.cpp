// Dialog statements of resource scripts and the binary form of templates.

#include <gtest/gtest.h>

#include "platform/ui/dialog_template.h"
#include "platform/ui/ui_types.h"
#include "tests/platform/ui/dialog_fixture.h"
#include "tools/resource_compiler/resource_script.h"
#include "tools/resource_compiler/table_source.h"

namespace {

// Compares whole style words, so a default bit too many fails just as a missing one does.
TEST(DialogScript, StatementsGetTheResourceCompilersDefaultStyles) {
    const rc::ScriptResult script = rc::ReadResourceScriptText(kProbeScript, "probe.rc");
    ASSERT_EQ(script.error, "");
    ASSERT_EQ(script.resources.size(), 1u);
    const ui::DialogTemplate& dialog = script.resources[0].dialog;
    EXPECT_EQ(script.resources[0].id, 500);
    EXPECT_EQ(dialog.caption, u"测试对话框");
    EXPECT_EQ(dialog.fontName, u"MS Shell Dlg");
    EXPECT_EQ(dialog.pointSize, 8);
    // DS_SETFONT marks a template that carries a font, here the 8 point face checked above.
    EXPECT_EQ(dialog.style, DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    // Sizes stay in dialog units here; they become pixels when the dialog is created.
    EXPECT_EQ(dialog.cx, 200);
    EXPECT_EQ(dialog.cy, 120);

    // One row for a control at a given position in the template. An ordinal of 0 means that the
    // class is given by name, as for the slider checked after the loop.
    struct Expected {
        size_t index;
        int id;
        uint16_t ordinal;
        uint32_t style;
    };
    const uint32_t child = WS_CHILD | WS_VISIBLE;
    // The radio button and the group box get no WS_TABSTOP by default, while the edit, the check
    // box, the slider and the default button do.
    const Expected table[] = {
        {0, 10, ui::kClassEdit, child | ES_LEFT | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},  // #define'd id
        {3, 13, ui::kClassButton, child | BS_AUTOCHECKBOX | WS_TABSTOP},
        {4, 14, ui::kClassButton, child | BS_AUTORADIOBUTTON | WS_GROUP},
        {6, 20, 0, child | TBS_BOTH | TBS_NOTICKS | WS_TABSTOP},
        {7, 30, ui::kClassStatic, child | SS_BLACKFRAME},
        {10, IDOK, ui::kClassButton, child | BS_DEFPUSHBUTTON | WS_TABSTOP},
        {12, IDC_STATIC, ui::kClassButton, child | BS_GROUPBOX},
    };
    for (const Expected& e : table) {
        // at() throws when the list is too short, so a lost control fails the test instead of
        // reading past the end.
        const ui::ControlTemplate& control = dialog.controls.at(e.index);
        EXPECT_EQ(control.id, e.id) << e.index;
        EXPECT_EQ(control.classOrdinal, e.ordinal) << e.index;
        EXPECT_EQ(control.style, e.style) << e.index;
    }
    EXPECT_EQ(dialog.controls[6].className, ui::kSliderClassName);
    EXPECT_EQ(dialog.controls[4].caption, u"甲");
    EXPECT_EQ(dialog.controls[4].x, 60);
    EXPECT_EQ(dialog.controls[4].cy, 10);
}

// A push button gets WS_TABSTOP by default, and NOT takes that bit away while the name after the
// bar is still added. A doubled quote inside a string stands for one quote.
TEST(DialogScript, NotRemovesAStyleAndQuotesDouble) {
    const rc::ScriptResult script = rc::ReadResourceScriptText(
        "1 DIALOGEX 0,0,10,10\nBEGIN\n PUSHBUTTON \"say \"\"hi\"\"\",5,0,0,5,5,NOT WS_TABSTOP | "
        "WS_DISABLED\nEND\n",
        "probe.rc");
    ASSERT_EQ(script.error, "");
    const ui::ControlTemplate& button = script.resources[0].dialog.controls[0];
    EXPECT_EQ(button.caption, u"say \"hi\"");
    EXPECT_EQ(button.style, WS_CHILD | WS_VISIBLE | WS_DISABLED | BS_PUSHBUTTON);
    // Without STYLE the dialog gets the compiler's default.
    EXPECT_EQ(script.resources[0].dialog.style, WS_POPUP | WS_BORDER | WS_SYSMENU);
}

TEST(DialogScript, ErrorsNameTheLine) {
    const std::pair<const char*, const char*> table[] = {
        {"1 DIALOGEX 0,0,10,10\nBEGIN\n  EDITTEXT 5,0,0,5\nEND\n", "probe.rc:4: ',' is expected"},
        {"1 DIALOGEX 0,0,10,10\nBEGIN\n  WIDGET 5,0,0,5,5\nEND\n", "probe.rc:3: unknown control statement"},
        {"1 DIALOGEX 0,0,10,10\nBEGIN\n  LTEXT \"open,5,0,0,5,5\nEND\n", "probe.rc:3: unterminated string"},
        {"1 DIALOGEX 0,0,10,10\nSTYLE WS_NOPE\nBEGIN\nEND\n", "probe.rc:2: unknown name 'WS_NOPE'"},
        {"1 DIALOGEX 0,0,10,10\nBEGIN\n", "END is expected"},
        {"1 DIALOGEX 0,0,1,1\nBEGIN\nEND\n1 DIALOGEX 0,0,1,1\nBEGIN\nEND\n", "defined twice"},
    };
    for (const auto& [text, message] : table) {
        const rc::ScriptResult script = rc::ReadResourceScriptText(text, "probe.rc");
        EXPECT_NE(script.error.find(message), std::string::npos) << text << " gave " << script.error;
        // An error discards everything, even the first dialog of the last row, which was read
        // correctly before its double appeared.
        EXPECT_TRUE(script.resources.empty());
    }
}

// Encodes, decodes and compares the whole dialog, then decodes shortened copies, which must be
// refused without reading past their end.
TEST(DialogTemplate, BinaryFormRoundTripsAndRefusesEveryTruncation) {
    const rc::ScriptResult script = rc::ReadResourceScriptText(kProbeScript, "probe.rc");
    ASSERT_EQ(script.error, "");
    const std::vector<uint8_t>& bytes = script.resources[0].bytes;
    // The extended header as the resource compiler writes it.
    ASSERT_GE(bytes.size(), 26u);
    // The extended form starts with version 1 and the signature 0xFFFF, which tells it from the
    // older plain template.
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[2], 0xFF);
    // The count stands at byte 16, after version, signature, help id and both style words: 2 + 2 +
    // 4 + 4 + 4. Thirteen items match the indexes 0 to 12 used above.
    EXPECT_EQ(bytes[16], 13);  // item count
    const auto decoded = ui::DecodeDialogTemplate(bytes);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, script.resources[0].dialog);
    // The last item needs no padding after it, so only cuts inside it must fail.
    for (size_t length = 0; length + 1 < bytes.size(); ++length)
        EXPECT_FALSE(ui::DecodeDialogTemplate(std::span(bytes.data(), length)).has_value()) << length;
}

// Checks the text of the generated C++ without compiling it. The array takes its name from the
// resource id, and the table entry must give the real number of bytes.
TEST(DialogTemplate, GeneratedSourceListsTheTemplates) {
    const rc::ScriptResult script = rc::ReadResourceScriptText(kProbeScript, "probe.rc");
    const std::string source = rc::WriteTableSource(script.resources, "Probe", "ProbeDialogs", "probe.rc");
    EXPECT_NE(source.find("const uint8_t kDialog500[] = {"), std::string::npos);
    EXPECT_NE(source.find("{ResourceType::Dialog, 500, kDialog500, " +
                          std::to_string(script.resources[0].bytes.size()) + "}"),
              std::string::npos);
    EXPECT_NE(source.find("ResourceTable ProbeDialogs()"), std::string::npos);
}

}  // namespace
