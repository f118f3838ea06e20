#pragma once
// Message boxes. The installed UI driver answers them (and records each one); without a driver
// a box takes its default answer. The answer is one of the box's own buttons: a driver answer
// that the box does not offer is replaced by the default one.

#include "platform/cstring.h"
#include "platform/ui/ui_types.h"

class CWnd;

// MessageBox of the platform: text, caption (null: "错误", as the system's), flags.
int MessageBox(CWnd* owner, const char16_t* text, const char16_t* caption, UINT type);
// The framework's: the application's name as caption (its module's title when it has none).
int AfxMessageBox(const char16_t* text, UINT type = MB_OK);

// The buttons a box of these flags shows, in order, and the one its default flag selects.
int MessageBoxButtons(UINT type, int* buttons);  // returns the count (1..3)
int MessageBoxDefaultAnswer(UINT type);
// The caption AfxMessageBox uses.
CString AfxMessageBoxCaption();
