/*
 * Turns picture files into RgbaImage canvases in three ways: as stored, centred on a square, or
 * scaled to a width. Each loader opens the file into a CImage and ends in ConvertPictureToRgba,
 * which reorders the channels and drops row padding. The square loader then uses PasteRgbaImage to
 * place the converted picture on its blank canvas. A failed load returns before the target is
 * touched, and failed allocations of pixel vectors are caught and turned into false.
 */
#include "plugin/overlays/overlay_pictures_load.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>

#include "platform/picture/image.h"
#include "plugin/signboards/picture_files.h"

namespace KORAXAppLabel {

namespace {

// The fully transparent white of blank canvases.
constexpr uint32_t kTransparentWhite = 0x00FFFFFF;
// The square of any picture within the decoder's limit that is not much longer than wide fits;
// a long thin picture would ask for gigabytes and is refused.
constexpr int64_t kMaxSquarePixels = 2 * CImage::kMaxPixels;

// Clears pixels and dimensions together, so that the size fields never promise pixels the vector
// does not hold.
void MakeEmpty(RgbaImage& image) noexcept {
    image.pixels = HostVector<uint32_t>();
    image.width = 0;
    image.height = 0;
}

}  // namespace

bool ConvertPictureToRgba(const CImage& picture, RgbaImage& target) {
    const int width = picture.GetWidth();
    const int height = picture.GetHeight();
    const int pitch = picture.GetPitch();
    const int bitsPerPixel = picture.GetBPP();
    if (width < 1 || height < 1 || pitch == 0 || (bitsPerPixel != 24 && bitsPerPixel != 32)) {
        MakeEmpty(target);
        return false;
    }
    // The dimensions are set only after the resize succeeds. An image being refilled may reuse its
    // vector, since every pixel is overwritten below.
    try {
        target.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    } catch (const std::bad_alloc&) {
        MakeEmpty(target);
        return false;
    }
    target.width = static_cast<uint32_t>(width);
    target.height = static_cast<uint32_t>(height);

    const auto* top = static_cast<const uint8_t*>(picture.GetBits());
    const size_t bytesPerPixel = static_cast<size_t>(bitsPerPixel / 8);
    uint32_t* out = target.pixels.data();
    for (int row = 0; row < height; ++row) {
        // The row offset is signed, so a negative pitch walks backwards through memory: with a
        // pitch of -64, row 2 starts 128 bytes before top. Advancing by pitch rather than by width
        // also skips padding at the end of a row.
        const uint8_t* pixel = top + static_cast<ptrdiff_t>(row) * pitch;
        for (int column = 0; column < width; ++column, pixel += bytesPerPixel) {
            // Stored pixels run blue, green, red and, at 32 bits, alpha; a 24-bit pixel has no
            // fourth byte to read and counts as opaque.
            const uint8_t alpha = bytesPerPixel == 4 ? pixel[3] : 255;
            *out++ = PackRgba(pixel[2], pixel[1], pixel[0], alpha);
        }
    }
    return true;
}

bool LoadRgbaImage(const CString& path, RgbaImage& target) {
    CImage picture;
    if (!LoadPicture(picture, path)) return false;
    return ConvertPictureToRgba(picture, target);
}

bool LoadRgbaImageSquare(const CString& path, RgbaImage& target) {
    CImage picture;
    if (!LoadPicture(picture, path)) return false;
    const int64_t w = picture.GetWidth();
    const int64_t h = picture.GetHeight();
    // The diagonal in 64 bits: a 32-bit sum of squares wraps for pictures over 46340 pixels wide
    // and would give a square smaller than the picture.
    auto side = static_cast<int64_t>(std::sqrt(static_cast<double>(w * w + h * h)));
    while (side * side > w * w + h * h) --side;  // sqrt may round up near perfect squares
    // Tested before allocating, so a refusal costs no memory. A 30 x 40 picture has side 50, asks
    // for 2500 pixels and is later pasted at (10, 5).
    if (side * side > kMaxSquarePixels) return false;

    try {
        target.pixels = HostVector<uint32_t>(static_cast<size_t>(side * side), kTransparentWhite);
    } catch (const std::bad_alloc&) {
        MakeEmpty(target);
        return false;
    }
    target.width = static_cast<uint32_t>(side);
    target.height = static_cast<uint32_t>(side);

    // Conversion goes to a separate image because it resizes and may empty its target, which would
    // destroy the blank square.
    RgbaImage content;
    if (!ConvertPictureToRgba(picture, content)) return false;
    PasteRgbaImage(content, target, (side - w) / 2, (side - h) / 2);
    return true;
}

bool LoadRgbaImageScaled(const CString& path, uint32_t width, RgbaImage& target) {
    if (width == 0) return true;
    CImage source;
    if (!LoadPicture(source, path)) return false;
    const uint64_t w = static_cast<uint64_t>(source.GetWidth());
    const uint64_t h = static_cast<uint64_t>(source.GetHeight());
    // Multiplying before dividing keeps the fraction until the truncation: 200 x 300 at width 50
    // gives 75. A 1000 x 10 picture at width 50 gives 0.5, which becomes 0 and is refused below.
    const double height = std::trunc(static_cast<double>(h * width) / static_cast<double>(w));

    CImage scaled;
    // The height is bounded while still a double, since converting an out-of-range double to int
    // is undefined; the width is capped at INT32_MAX for its own conversion.
    if (height < 1.0 || height > static_cast<double>(CImage::kMaxPixels) ||
        !scaled.Create(static_cast<int>(std::min<uint64_t>(width, INT32_MAX)), static_cast<int>(height), 32,
                       CImage::createAlphaChannel)) {
        MakeEmpty(target);
        return false;
    }
    HDC dc = scaled.GetDC();
    SetStretchBltMode(dc, HALFTONE);  // area averaging keeps a small arrow legible
    const bool drawn = source.StretchBlt(dc, 0, 0, scaled.GetWidth(), scaled.GetHeight(), SRCCOPY);
    // Released before the result is tested, so that success and failure both give the device
    // context back, and before the pixels are read.
    scaled.ReleaseDC();
    if (!drawn) {
        MakeEmpty(target);
        return false;
    }
    return ConvertPictureToRgba(scaled, target);
}

void PasteRgbaImage(const RgbaImage& source, RgbaImage& target, int64_t column, int64_t row) {
    const int64_t sourceWidth = source.width;
    const int64_t targetWidth = target.width;
    const int64_t targetHeight = target.height;
    // An image with fewer pixels than its dimensions claim would be read or written past its end,
    // so the paste then does nothing.
    if (source.pixels.size() < static_cast<size_t>(sourceWidth * source.height) ||
        target.pixels.size() < static_cast<size_t>(targetWidth * targetHeight))
        return;
    // The bounds are in source coordinates. For a 16-pixel-wide source at column -7 on a target 10
    // wide, columns 7 to 15 are copied and land on target columns 0 to 8.
    const int64_t firstColumn = std::max<int64_t>(0, -column);
    const int64_t lastColumn = std::min<int64_t>(sourceWidth, targetWidth - column);
    const int64_t firstRow = std::max<int64_t>(0, -row);
    const int64_t lastRow = std::min<int64_t>(source.height, targetHeight - row);
    // An empty row range simply ends the loop, but a reversed column range would give std::copy an
    // invalid range.
    if (firstColumn >= lastColumn) return;
    for (int64_t r = firstRow; r < lastRow; ++r) {
        const uint32_t* from = source.pixels.data() + r * sourceWidth + firstColumn;
        uint32_t* to = target.pixels.data() + (row + r) * targetWidth + column + firstColumn;
        std::copy(from, from + (lastColumn - firstColumn), to);
    }
}

}  // namespace KORAXAppLabel
