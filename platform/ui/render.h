#pragma once
// A dialog's own pixels: the window drawn as the platform draws it (frame and caption, control
// captions in the dialog font, check marks, disabled greys, picture statics with their bitmaps,
// slider thumbs, the focus). The picture is 32 bits per pixel with alpha 255.

#include "platform/cstring.h"
#include "platform/picture/image.h"

class CDialog;

namespace ui {

// The whole window (frame included) or only its client area. False when the dialog has no window.
bool RenderDialog(const CDialog& dialog, CImage& picture, bool clientOnly = false);
// RenderDialog saved as PNG under a Windows path.
bool SaveDialogSnapshot(const CDialog& dialog, const CString& windowsPath);

}  // namespace ui
