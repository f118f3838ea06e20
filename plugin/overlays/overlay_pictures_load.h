#pragma once
// Filling an RgbaImage (bytes red, green, blue, alpha; rows from the top) from a picture file,
// for the overlays and the signboards.
//
// What a caller may rely on:
// - Only 24- and 32-bit pictures convert; 32-bit alpha is taken as stored (straight). Any other
//   depth, an undecodable or missing file, or a picture too large for memory gives false.
// - When the file does not load the target is left as it was. When it loads but does not
//   convert, the target is emptied (0 x 0, no pixels) and must be discarded, except where an
//   operation below says otherwise.
// - Nothing here throws.

#include <cstdint>

#include "platform/cstring.h"
#include "sdk/scene_records.h"

class CImage;

namespace KORAXAppLabel {

// The picture as it is stored.
bool LoadRgbaImage(const CString& path, RgbaImage& target);

// The picture centred on a transparent white (0x00FFFFFF) square whose side is the picture's
// diagonal truncated, so that it can be turned about the centre by any angle without its corners
// leaving the square. The picture's top-left pixel lands at ((side - w) / 2, (side - h) / 2).
// A picture that loads but does not convert leaves the blank square in the target (false). A
// square of more than twice the platform's picture limit (a long thin picture) is refused
// (false, target untouched).
bool LoadRgbaImageSquare(const CString& path, RgbaImage& target);

// The picture stretched to `width` pixels wide, its height keeping the aspect ratio (truncated),
// alpha included. Width 0 answers true and leaves the target untouched; a height that comes to 0
// gives false.
bool LoadRgbaImageScaled(const CString& path, uint32_t width, RgbaImage& target);

// Converts a loaded 24- or 32-bit picture; false (target emptied) for any other picture.
bool ConvertPictureToRgba(const CImage& picture, RgbaImage& target);

// Copies source into target with source's top-left pixel at (column, row), replacing what is
// there (no blending). Pixels that fall outside the target are not copied.
void PasteRgbaImage(const RgbaImage& source, RgbaImage& target, int64_t column, int64_t row);

}  // namespace KORAXAppLabel
