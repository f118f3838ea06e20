#pragma once
// The resource script's dialog statements, read into templates.
//
// Understood: `#define NAME value` (other preprocessor lines are skipped), `//` and `/* */`
// comments, and `id DIALOGEX x, y, cx, cy` blocks with STYLE, EXSTYLE, CAPTION, FONT and
// LANGUAGE, then BEGIN ... END holding EDITTEXT, LTEXT, RTEXT, CTEXT, PUSHBUTTON, DEFPUSHBUTTON,
// GROUPBOX, CHECKBOX, AUTOCHECKBOX, RADIOBUTTON, AUTORADIOBUTTON and CONTROL lines. Styles are
// `|`-joined names or numbers, `NOT name` removes a bit; each statement's default styles are
// those the resource compiler gives it. Strings are UTF-8 in the file and double a quote to
// escape it.

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/dialog_template.h"

namespace ui {

struct ScriptDialog {
    int id = 0;
    DialogTemplate dialog;
};

struct DialogScriptResult {
    std::vector<ScriptDialog> dialogs;
    std::string error;  // empty on success; otherwise "line N: what is wrong"
};

DialogScriptResult ParseDialogScript(std::string_view utf8Text);

// C++ source holding each dialog's binary template as a byte table and a function
// `ResourceTable <functionName>()` in namespace `nameSpace` listing them as dialog resources.
std::string WriteDialogTableSource(const std::vector<ScriptDialog>& dialogs, std::string_view nameSpace,
                                   std::string_view functionName, std::string_view scriptName);
// The header declaring that function.
std::string WriteDialogTableHeader(std::string_view nameSpace, std::string_view functionName);

// The build step: `<script.rc> <out.cpp> <out.h> <namespace> <function>`. Returns the process
// exit status; problems go to stderr.
int RunDialogScriptCompiler(int argc, char** argv);

}  // namespace ui
