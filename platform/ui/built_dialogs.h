#pragma once
// The platform's own windows for the window driver: the message box and the open or save file
// dialog, as dialogs over templates built in code (resources of the platform's own module), so
// they are drawn and driven as every other dialog is.

#include <optional>

#include "platform/cstring.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/ui_driver.h"

namespace ui {

// Shows the box modally; the button pressed, or nothing when the box could not be shown.
// Escape and the close box answer Cancel where the box has it, OK in a box with only OK, and do
// nothing otherwise, as the system's boxes do.
std::optional<int> RunMessageBoxWindow(const MessageBoxRecord& box);

// Shows the file dialog modally: the folder's subfolders and the files that match the chosen
// filter, a name field and the filter. Answers the chosen file as a Windows path, or nothing for
// Cancel.
std::optional<CString> RunFileDialogWindow(const CFileDialog& request);

}  // namespace ui
