#pragma once
// A resource script read into the resources a module carries.
//
// Statements, one per resource, ids being numbers or #define'd names:
//
//   id BITMAP "file.bmp"     the bitmap without its 14-byte file header (a packed DIB)
//   id CURSOR "file.cur"     the cursor file as it is
//   id DIALOGEX x, y, cx, cy [, help id]
//   STYLE, EXSTYLE, CAPTION, FONT, LANGUAGE lines, then BEGIN ... END holding EDITTEXT, LTEXT,
//   RTEXT, CTEXT, PUSHBUTTON, DEFPUSHBUTTON, GROUPBOX, CHECKBOX, AUTOCHECKBOX, RADIOBUTTON,
//   AUTORADIOBUTTON and CONTROL lines; the template in its binary form
//
// A top-level LANGUAGE line is skipped. Styles are `|`-joined names or numbers, `NOT name` removes
// a bit; each statement starts from the default styles the resource compiler gives it. Files are
// found beside the script. Strings are UTF-8 in the file.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/resources.h"
#include "platform/ui/dialog_template.h"

namespace rc {

struct ScriptResource {
    ResourceType type = ResourceType::Bitmap;
    int id = 0;
    std::vector<uint8_t> bytes;  // as the module carries it
    ui::DialogTemplate dialog;   // dialogs: what `bytes` encode
};

struct ScriptResult {
    std::vector<ScriptResource> resources;  // in the script's order
    // The script, the files it includes and the files its resources name.
    std::vector<std::filesystem::path> inputs;
    std::string error;  // empty on success, else "file:line: what is wrong" (and no resources)
};

ScriptResult ReadResourceScript(const std::filesystem::path& script);
// The same for a script held in memory; `path` names it and is where its files are looked for.
ScriptResult ReadResourceScriptText(std::string_view text, const std::filesystem::path& path);

}  // namespace rc
