#pragma once
// Transparency of working copies (32-bit PNGs with straight alpha) and colour picking.
//
// The operations that change a picture accept 32-bit pictures only and rewrite the file in
// place as PNG; any other depth, or a file that does not load, leaves the file untouched.

#include <cstdint>

#include "platform/cstring.h"
#include "platform/picture/dc.h"

namespace KORAXAppLabel {

// Makes every pixel whose blue, green and red equal those of `colour` exactly fully transparent
// (alpha 0); colour bytes stay. True when the file was rewritten.
bool ApplyColorKey(const CString& path, COLORREF colour);

// Gives every pixel that is not fully transparent the alpha `alpha`; pixels at 0 stay at 0.
// True when the file was rewritten.
bool ApplyWholeAlpha(const CString& path, uint8_t alpha);

// The one partial alpha level (1..254) the picture's visible pixels share, as ApplyWholeAlpha
// leaves it; 255 when a pixel is opaque, two levels differ, no pixel is partly transparent, the
// picture is not 32-bit or the file does not load.
int GetUniformAlpha(const CString& path);

// The colour (alpha ignored) of the picture's pixel under point x, y of a view that shows the
// whole picture scaled to viewWidth x viewHeight; points outside the view give the nearest edge
// pixel. White when the file does not load or the view has no size.
COLORREF GetPictureColorAt(const CString& path, int x, int y, int viewWidth, int viewHeight);

}  // namespace KORAXAppLabel
