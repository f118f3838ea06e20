/*
 * Builds font requests, renders text into pictures and measures the ink in them, for tests that
 * compare sizes and coverage instead of exact images. Request fills a FontRequest, Render turns it
 * into white text on a fully transparent background, and MeasureInk reads the alpha bytes of the
 * result. On any other background alpha is no longer pure ink coverage, and the measurements mean
 * something else.
 */
#pragma once
// Small measurements over rendered text pictures.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "platform/fonts/font_library.h"
#include "platform/fonts/text_raster.h"

namespace fonts_test {

using fonts::Colour;
using fonts::FontRequest;
using fonts::TextPicture;

inline FontRequest Request(int height, int weight = 400, uint8_t charSet = fonts::kGb2312Charset,
                           std::u16string face = {}) {
    FontRequest request;
    request.height = height;
    request.weight = weight;
    request.charSet = charSet;
    request.faceName = std::move(face);
    return request;
}

// Rows are tightly packed at four bytes a pixel. Nothing is range-checked, so x and y must lie
// inside the picture.
inline const uint8_t* PixelAt(const TextPicture& p, int x, int y) {
    return p.pixels.data() + (static_cast<size_t>(y) * p.width + x) * 4;
}

// Rendered over a transparent background, the alpha byte is the ink's coverage.
struct Ink {
    long pixels = 0;       // with any coverage
    long coverage = 0;     // sum of alpha
    int left = INT32_MAX;  // bounding box of the ink, inclusive
    int right = -1;
    int top = INT32_MAX;
    int bottom = -1;
};

// toRow is exclusive and both limits are clamped to the picture. Without ink the box stays
// inverted, with left at INT32_MAX and right at -1.
inline Ink MeasureInk(const TextPicture& p, int fromRow = 0, int toRow = INT32_MAX) {
    Ink ink;
    for (int y = std::max(fromRow, 0); y < std::min(toRow, p.height); ++y) {
        for (int x = 0; x < p.width; ++x) {
            const uint8_t a = PixelAt(p, x, y)[3];
            if (!a) continue;
            ++ink.pixels;
            ink.coverage += a;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    }
    return ink;
}

// White text on a transparent background, RGBA.
inline TextPicture Render(const FontRequest& request, std::u16string_view text) {
    TextPicture picture;
    fonts::RenderTextPicture(request, text, Colour{255, 255, 255, 255}, Colour{0, 0, 0, 0},
                             fonts::ChannelOrder::Rgba, picture);
    return picture;
}

inline fonts::Font* FontFor(const FontRequest& request) {
    fonts::FontLibrary* library = fonts::FontLibrary::Instance();
    return library ? library->Acquire(request) : nullptr;
}

}  // namespace fonts_test
