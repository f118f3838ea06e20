#pragma once
// A dialog's own pixels: the window drawn as the platform draws it (frame and caption, control
// captions in the dialog font, check marks, disabled greys, picture statics with their bitmaps,
// slider thumbs, the focus). The picture is 32 bits per pixel with alpha 255.

#include "platform/cstring.h"
#include "platform/picture/image.h"

class CDialog;

namespace ui {

// The whole window (frame included) or only its client area. False when the dialog has no window.
// With `caret`, the focused edit shows its caret, as a window on the screen does.
bool RenderDialog(const CDialog& dialog, CImage& picture, bool clientOnly = false, bool caret = false);
// The caret position nearest to `x` (pixels from the edit's left edge) in the text of the edit
// `control` of the dialog, as a press in the edit places it; 0 when there is no such edit.
int EditCaretAt(const CDialog& dialog, int control, int x);
// RenderDialog saved as PNG under a Windows path.
bool SaveDialogSnapshot(const CDialog& dialog, const CString& windowsPath);

}  // namespace ui
