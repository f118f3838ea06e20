/*
 * Builds an enlarged copy of a picture with a coloured halo beneath it. One pass spreads each
 * visible pixel's alpha over a disc into a coverage map; a second turns that coverage into halo
 * pixels and blends the source over them. The source is replaced only after both passes, since
 * both read it.
 */
#include "sdk/image_outline.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kWidestOutline = 16;

// Index 0 is the lowest byte and 3 the alpha; a larger index would shift by 32 bits or more, which
// is undefined.
uint8_t Channel(uint32_t pixel, int index) {
    return static_cast<uint8_t>(pixel >> (8 * index));
}

// Straight-alpha "source over destination".
uint32_t Over(uint32_t source, uint32_t destination) {
    const double sa = Channel(source, 3) / 255.0;
    const double da = Channel(destination, 3) / 255.0;
    const double oa = sa + da * (1.0 - sa);
    // Both pixels are fully transparent here, and the colour division below would be by zero.
    if (oa <= 0.0) return 0;
    uint8_t out[4];
    for (int c = 0; c < 3; ++c) {
        const double value = (Channel(source, c) * sa + Channel(destination, c) * da * (1.0 - sa)) / oa;
        out[c] = static_cast<uint8_t>(std::lround(std::clamp(value, 0.0, 255.0)));
    }
    out[3] = static_cast<uint8_t>(std::lround(oa * 255.0));
    return PackRgba(out[0], out[1], out[2], out[3]);
}

}  // namespace

void OutlineRgbaImage(RgbaImage& image, int widthPixels, uint32_t color) {
    if (widthPixels <= 0 || image.width == 0 || image.height == 0) return;
    if (image.pixels.size() < size_t{image.width} * image.height) return;
    const int r = std::min(widthPixels, kWidestOutline);
    const int w = static_cast<int>(image.width);
    const int h = static_cast<int>(image.height);
    const int ow = w + 2 * r;
    const int oh = h + 2 * r;

    // The disc's offsets, once.
    std::vector<std::pair<int, int>> disc;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (dx * dx + dy * dy <= r * r + r) disc.emplace_back(dx, dy);

    // Dilated coverage: the largest alpha of a source pixel within the disc.
    std::vector<uint8_t> coverage(size_t(ow) * oh, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t alpha = Channel(image.pixels[size_t(y) * w + x], 3);
            if (alpha == 0) continue;
            for (const auto& [dx, dy] : disc) {
                // Offsets stay within -r..r and the map has a margin of r, so no bounds check is
                // needed.
                uint8_t& cell = coverage[size_t(y + r + dy) * ow + (x + r + dx)];
                cell = std::max(cell, alpha);
            }
        }
    }

    RgbaImage out;
    out.width = static_cast<uint32_t>(ow);
    out.height = static_cast<uint32_t>(oh);
    out.pixels.resize(size_t(ow) * oh, 0u);
    const uint32_t haloRgb = color & 0x00FFFFFFu;
    const double haloAlpha = Channel(color, 3) / 255.0;
    for (int y = 0; y < oh; ++y) {
        for (int x = 0; x < ow; ++x) {
            const size_t at = size_t(y) * ow + x;
            // Coverage 128 with a colour alpha of 128 gives 128 * 128 / 255, rounded to 64.
            const auto alpha = static_cast<uint32_t>(std::lround(coverage[at] * haloAlpha));
            uint32_t pixel = alpha ? (haloRgb | alpha << 24) : 0u;
            const int sx = x - r;
            const int sy = y - r;
            if (sx >= 0 && sy >= 0 && sx < w && sy < h) {
                const uint32_t source = image.pixels[size_t(sy) * w + sx];
                pixel = Channel(source, 3) ? Over(source, pixel) : pixel;
            }
            out.pixels[at] = pixel;
        }
    }
    image = std::move(out);
}
