#include "plugin/signboards/picture_preview.h"

#include <cstdint>

#include "platform/picture/image.h"
#include "platform/ui/controls.h"
#include "plugin/signboards/checkerboard_pattern.h"
#include "plugin/signboards/picture_files.h"

namespace KORAXAppLabel {

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;

// A modulo that stays within 0..divisor - 1 for negative values, so a pattern offset or size
// below zero still lands inside the pattern.
int WrapInto(int64_t value, int divisor) {
    const int64_t rest = value % divisor;
    return static_cast<int>(rest < 0 ? rest + divisor : rest);
}

// A memory context compatible with `dc` holding a new bitmap of width x height, released (the
// bitmap kept) when the scope ends.
class BitmapCanvas {
  public:
    BitmapCanvas(HDC dc, int width, int height) : memory_(CreateCompatibleDC(dc)) {
        if (!memory_) return;
        bitmap_ = CreateCompatibleBitmap(dc, width, height);
        if (bitmap_) previous_ = SelectObject(memory_, bitmap_);
        if (bitmap_ && !previous_) {
            DeleteObject(bitmap_);
            bitmap_ = nullptr;
        }
    }
    ~BitmapCanvas() {
        if (previous_) SelectObject(memory_, previous_);
        if (bitmap_) DeleteObject(bitmap_);
        if (memory_) DeleteDC(memory_);
    }
    BitmapCanvas(const BitmapCanvas&) = delete;
    BitmapCanvas& operator=(const BitmapCanvas&) = delete;

    bool Ready() const { return bitmap_ != nullptr; }
    HDC Context() const { return memory_; }
    // Hands the bitmap to the caller; it is deselected first.
    HBITMAP Release() {
        if (previous_) SelectObject(memory_, previous_);
        previous_ = nullptr;
        HBITMAP bitmap = bitmap_;
        bitmap_ = nullptr;
        return bitmap;
    }

  private:
    HDC memory_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

}  // namespace

void FitPictureSize(int boxWidth, int boxHeight, int picWidth, int picHeight, int& outWidth, int& outHeight) {
    if (picHeight < 1 || picWidth < 1 || boxWidth < 1) return;
    const double boxRatio = static_cast<double>(boxWidth) / boxHeight;
    const double pictureRatio = static_cast<double>(picWidth) / picHeight;
    // 64-bit products: the same as 32 bits wherever those do not overflow.
    if (boxRatio >= pictureRatio) {
        outWidth = static_cast<int>(static_cast<double>(int64_t{boxHeight} * picWidth) / picHeight);
        outHeight = boxHeight;
    } else {
        outWidth = boxWidth;
        outHeight = static_cast<int>(static_cast<double>(int64_t{boxWidth} * picHeight) / picWidth);
    }
}

HBITMAP CreateColorBitmap(HDC dc, int width, int height, COLORREF colour) {
    BitmapCanvas canvas(dc, width, height);
    if (!canvas.Ready()) return nullptr;
    FillSolidRect(canvas.Context(), RECT{0, 0, width, height}, colour);
    return canvas.Release();
}

HBITMAP CreatePreviewBitmap(HDC dc, const CString& path, int width, int height, int offsetX, int offsetY) {
    CImage picture;
    if (!LoadPicture(picture, path)) return nullptr;
    BitmapCanvas canvas(dc, width, height);
    if (!canvas.Ready()) return nullptr;
    FillSolidRect(canvas.Context(), RECT{0, 0, width, height}, kWhite);
    const int previousMode = SetStretchBltMode(canvas.Context(), HALFTONE);
    // Flattening before stretching looks the pattern up once per picture pixel, not per preview pixel.
    if (picture.GetBPP() == 32) FlattenOnCheckerboard(picture, width, height, offsetX, offsetY);
    picture.StretchBlt(canvas.Context(), 0, 0, width, height, 0, 0, picture.GetWidth(), picture.GetHeight(),
                       SRCCOPY);
    if (previousMode != 0) SetStretchBltMode(canvas.Context(), previousMode);
    return canvas.Release();
}

void FlattenOnCheckerboard(CImage& picture, int width, int height, int offsetX, int offsetY) {
    if (picture.IsNull() || picture.GetBPP() != 32) return;
    const int pictureWidth = picture.GetWidth();
    const int pictureHeight = picture.GetHeight();
    auto* top = static_cast<uint8_t*>(picture.GetBits());
    const int pitch = picture.GetPitch();
    const CheckerboardPattern* pattern = nullptr;  // looked up at the first pixel that needs it

    // Rows are counted from the bottom edge, as a bottom-up picture stores them.
    for (int row = 0; row < pictureHeight; ++row) {
        uint8_t* pixel = top + static_cast<ptrdiff_t>(pictureHeight - 1 - row) * pitch;
        const int64_t scaledRow = int64_t{row} * height / pictureHeight;
        for (int column = 0; column < pictureWidth; ++column, pixel += 4) {
            const int alpha = pixel[3];
            if (alpha == 255) continue;
            if (!pattern) pattern = &GetCheckerboardPattern();
            COLORREF background = kWhite;
            if (pattern->available) {
                const int64_t scaledColumn = int64_t{column} * width / pictureWidth;
                const auto& patternRow = pattern->rows[WrapInto(scaledRow + offsetY, pattern->height)];
                background = patternRow[WrapInto(scaledColumn + offsetX, pattern->width)];
            }
            const int keep = 255 - alpha;
            pixel[0] = static_cast<uint8_t>((GetBValue(background) * keep + pixel[0] * alpha) / 255);
            pixel[1] = static_cast<uint8_t>((GetGValue(background) * keep + pixel[1] * alpha) / 255);
            pixel[2] = static_cast<uint8_t>((GetRValue(background) * keep + pixel[2] * alpha) / 255);
            pixel[3] = 255;
        }
    }
}

void ShowPreviewBitmap(CStatic& control, HBITMAP bitmap, HBITMAP& shown) {
    HBITMAP previous = control.SetBitmap(bitmap);
    if (previous) ::DeleteObject(previous);
    if (shown && shown != previous) ::DeleteObject(shown);
    shown = bitmap;
}

}  // namespace KORAXAppLabel
