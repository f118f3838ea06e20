/*
 * Paints the mini-map's frame from the outside in, then pastes two of the shared overlay pictures
 * over it. Each pixel's colour follows from its distance to the nearest edge, so no separate
 * border drawing is needed. The pastes must come after the fill, because they replace pixels and
 * the fill writes the whole canvas.
 */
#include "plugin/overlays/overlay_pictures_frame.h"

#include <algorithm>
#include <new>

#include "plugin/overlays/overlay_pictures.h"
#include "plugin/overlays/overlay_pictures_load.h"

namespace KORAXAppLabel {

namespace {

// Which ring a pixel lies on: 0 the outermost, 1, 2, and 3 or more for the inside.
uint32_t RingOf(uint32_t row, uint32_t column, uint32_t width, uint32_t height) {
    // The callers' loops keep row below height and column below width, so the unsigned
    // subtractions cannot wrap. In a 10 x 8 frame, row 2 and column 5 give 2, 5, 5 and 4, hence
    // ring 2.
    const uint32_t fromTop = row;
    const uint32_t fromBottom = height - 1 - row;
    const uint32_t fromLeft = column;
    const uint32_t fromRight = width - 1 - column;
    return std::min({fromTop, fromBottom, fromLeft, fromRight});
}

}  // namespace

bool BuildViewportFrameImage(RgbaImage& target, uint32_t width, uint32_t height) {
    static constexpr uint32_t kRingColors[] = {kFrameOuterColor, kFrameMiddleColor, kFrameOuterColor};
    try {
        target.pixels = HostVector<uint32_t>(static_cast<size_t>(width) * static_cast<size_t>(height));
    } catch (const std::bad_alloc&) {
        target.pixels = HostVector<uint32_t>();
        target.width = target.height = 0;
        return true;
    }
    target.width = width;
    target.height = height;
    uint32_t* out = target.pixels.data();
    for (uint32_t row = 0; row < height; ++row) {
        for (uint32_t column = 0; column < width; ++column) {
            const uint32_t ring = RingOf(row, column, width, height);
            *out++ = ring < 3 ? kRingColors[ring] : kFrameInsideColor;
        }
    }

    const OverlayPictures& pictures = GetOverlayPictures();
    const int64_t closeWidth = pictures.closeButton.width;
    const int64_t closeHeight = pictures.closeButton.height;
    // Signed 64-bit positions let a small frame give a negative column: width 10 with a 16-pixel
    // button gives -7, and the paste drops the button's first seven columns.
    PasteRgbaImage(pictures.closeButton, target, int64_t{width} - 1 - closeWidth, 1);
    PasteRgbaImage(pictures.innerNorthArrow, target,
                   int64_t{width} - 1 - closeWidth - int64_t{pictures.innerNorthArrow.width},
                   closeHeight + 5);
    return true;
}

}  // namespace KORAXAppLabel
