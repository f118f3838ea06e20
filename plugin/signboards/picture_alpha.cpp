/*
 * Edits or reads the alpha of a picture file by loading it whole, walking its pixels and, for the
 * two editing calls, encoding the result over the same path. Only the file carries state between
 * calls: pixels keyed out by ApplyColorKey stay at 0 through a later ApplyWholeAlpha, whose level
 * GetUniformAlpha then reads back. GetPictureColorAt stands apart, since it reads one pixel at
 * whatever depth loads.
 */
#include "plugin/signboards/picture_alpha.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "plugin/signboards/picture_files.h"

namespace KORAXAppLabel {

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;

// The depth check protects the four-byte steps of ForEachPixel; rows of a 24-bit picture are
// shorter than that walk.
bool LoadWorkingCopy(CImage& picture, const CString& path) {
    return LoadPicture(picture, path) && picture.GetBPP() == 32;
}

// Calls visit(bgra) for every pixel, row by row from the top.
template <typename Picture, typename Visit>
void ForEachPixel(Picture& picture, Visit visit) {
    const int width = picture.GetWidth();
    const int height = picture.GetHeight();
    auto* top =
        static_cast<std::conditional_t<std::is_const_v<Picture>, const uint8_t, uint8_t>*>(picture.GetBits());
    // The pitch is negative for a bottom-up bitmap, so the signed product below reaches row y in
    // either layout.
    const int pitch = picture.GetPitch();
    for (int y = 0; y < height; ++y) {
        auto* pixel = top + static_cast<ptrdiff_t>(y) * pitch;
        for (int x = 0; x < width; ++x, pixel += 4) {
            // A false from visit ends the whole walk, not just the row.
            if (!visit(pixel)) return;
        }
    }
}

bool WriteBack(CImage& picture, const CString& path) {
    // The alpha bytes were changed, so they are the picture's alpha now, whatever the file said.
    picture.SetHasAlphaChannel(true);
    return picture.Save(path.View(), ImageFormatPNG) == S_OK;
}

}  // namespace

bool ApplyColorKey(const CString& path, COLORREF colour) {
    CImage picture;
    if (!LoadWorkingCopy(picture, path)) return false;
    const uint8_t red = GetRValue(colour);
    const uint8_t green = GetGValue(colour);
    const uint8_t blue = GetBValue(colour);
    ForEachPixel(picture, [&](uint8_t* bgra) {
        if (bgra[0] == blue && bgra[1] == green && bgra[2] == red) bgra[3] = 0;
        return true;
    });
    return WriteBack(picture, path);
}

bool ApplyWholeAlpha(const CString& path, uint8_t alpha) {
    CImage picture;
    if (!LoadWorkingCopy(picture, path)) return false;
    ForEachPixel(picture, [&](uint8_t* bgra) {
        // With alpha 128, the bytes 0, 40 and 255 become 0, 128 and 128.
        if (bgra[3] != 0) bgra[3] = alpha;
        return true;
    });
    return WriteBack(picture, path);
}

int GetUniformAlpha(const CString& path) {
    CImage picture;
    if (!LoadWorkingCopy(picture, path)) return 255;
    int level = 255;
    bool mixed = false;
    ForEachPixel(std::as_const(picture), [&](const uint8_t* bgra) {
        const int alpha = bgra[3];
        if (alpha == 0) return true;
        // A level of 255 means none found yet, which is unambiguous because an opaque pixel ends
        // the search here. Alphas 0, 128, 128 give 128; 128 then 90 gives 255.
        if (alpha == 255 || (level != 255 && alpha != level)) {
            mixed = true;
            return false;
        }
        level = alpha;
        return true;
    });
    return mixed ? 255 : level;
}

COLORREF GetPictureColorAt(const CString& path, int x, int y, int viewWidth, int viewHeight) {
    if (viewWidth < 1 || viewHeight < 1) return kWhite;
    CImage picture;
    if (!LoadPicture(picture, path)) return kWhite;
    const int width = picture.GetWidth();
    const int height = picture.GetHeight();
    // 64-bit products: the quotient is the same as in 32 bits wherever those do not overflow.
    const int64_t column = int64_t{width} * x / viewWidth;
    const int64_t row = int64_t{height} * y / viewHeight;
    // For a picture 200 wide in a view 100 wide, x = 30 gives column 60, while x = 100 gives 200
    // and is held at 199.
    const int clampedColumn = static_cast<int>(std::clamp<int64_t>(column, 0, width - 1));
    const int clampedRow = static_cast<int>(std::clamp<int64_t>(row, 0, height - 1));
    return picture.GetPixel(clampedColumn, clampedRow) & 0xFFFFFF;
}

}  // namespace KORAXAppLabel
