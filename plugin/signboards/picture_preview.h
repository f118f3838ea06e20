#pragma once
// Preview bitmaps of the signboard dialogs: a picture scaled to a box, a colour swatch, and a
// picture shown over the checkerboard where it is transparent.

#include "platform/cstring.h"
#include "platform/picture/dc.h"

class CImage;
class CStatic;

namespace KORAXAppLabel {

// The largest size of the picture's proportions that fits the box. The outputs are written only
// when picWidth, picHeight and boxWidth are at least 1.
void FitPictureSize(int boxWidth, int boxHeight, int picWidth, int picHeight, int& outWidth, int& outHeight);

// A bitmap compatible with `dc` of width x height filled with `colour`; the caller deletes it.
// Null when no bitmap of that size can be made.
HBITMAP CreateColorBitmap(HDC dc, int width, int height, COLORREF colour);

// The picture file scaled (halftone) to exactly width x height on a bitmap compatible with `dc`,
// its transparent parts flattened over the checkerboard (32-bit pictures only), the pattern
// shifted by offsetX, offsetY. The caller deletes the bitmap. Null when the file does not load.
HBITMAP CreatePreviewBitmap(HDC dc, const CString& path, int width, int height, int offsetX, int offsetY);

// Puts `bitmap` into the picture control and makes it the one `shown` holds: the bitmap the control
// showed before and the one `shown` held are deleted (each once).
void ShowPreviewBitmap(CStatic& control, HBITMAP bitmap, HBITMAP& shown);

// Blends every pixel of a 32-bit picture whose alpha is below 255 over the checkerboard colour that
// lies under it once the picture is stretched to width x height (white when the pattern is not
// available), and makes it opaque. Other pictures are left as they are.
void FlattenOnCheckerboard(CImage& picture, int width, int height, int offsetX, int offsetY);

}  // namespace KORAXAppLabel
