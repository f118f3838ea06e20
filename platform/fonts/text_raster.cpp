#include "platform/fonts/text_raster.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "platform/fonts/text_layout.h"

namespace fonts {

namespace {

// 67,108,864 pixels, which at four bytes each is 256 MiB of picture.
constexpr int64_t kMaxPicturePixels = int64_t{64} * 1024 * 1024;

// Half-open pixel box.
struct Box {
    int64_t left = 0;
    int64_t top = 0;
    int64_t right = 0;
    int64_t bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
    // Empty boxes are passed over. Otherwise the zero box that a union starts from would stretch
    // the result to the origin.
    void Unite(const Box& other) {
        if (other.Empty()) return;
        if (Empty()) {
            *this = other;
            return;
        }
        left = std::min(left, other.left);
        top = std::min(top, other.top);
        right = std::max(right, other.right);
        bottom = std::max(bottom, other.bottom);
    }
    // Boxes that do not meet give a right below left or a bottom below top, so callers test
    // Empty() before they use the sizes.
    Box Intersect(const Box& other) const {
        return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                std::min(bottom, other.bottom)};
    }
};

// Where the text sits: x is the alignment anchor, y the top of the first cell.
struct Placement {
    int64_t x = 0;
    int64_t y = 0;
    TextAlign align = TextAlign::Left;

    int64_t LineLeft(const LaidOutLine& line) const {
        switch (align) {
            case TextAlign::Centre:
                return x - line.width / 2;
            case TextAlign::Right:
                return x - line.width;
            default:
                return x;
        }
    }
};

// Visits every box of coverage the text makes: glyph bitmaps, underlines and strike-outs.
// `glyph` receives the image too; decorations are solid.
template <typename GlyphFn, typename BarFn>
void ForEachMark(Font& font, const TextLayout& layout, const FontRequest& request, const Placement& at,
                 GlyphFn glyph, BarFn bar) {
    const FontMetrics& m = layout.metrics;
    for (size_t l = 0; l < layout.lines.size(); ++l) {
        const LaidOutLine& line = layout.lines[l];
        const int64_t left = at.LineLeft(line);
        const int64_t baseline = at.y + static_cast<int64_t>(l) * m.lineHeight + m.ascent;
        for (size_t i = line.first; i < line.first + line.count; ++i) {
            const PlacedGlyph& placed = layout.glyphs[i];
            const GlyphImage& image = font.Glyph(placed.key);
            if (image.width == 0 || image.height == 0) continue;
            const int64_t gx = left + placed.x + image.left;
            const int64_t gy = baseline + placed.y - image.top;
            glyph(Box{gx, gy, gx + image.width, gy + image.height}, image);
        }
        if (line.width <= 0) continue;
        if (request.underline) {
            const int64_t top = baseline + m.underlineOffset;
            bar(Box{left, top, left + line.width, top + m.underlineThickness});
        }
        if (request.strikeOut) {
            const int64_t top = baseline - m.strikeOutOffset;
            bar(Box{left, top, left + line.width, top + m.strikeOutThickness});
        }
    }
}

// Can reach beyond the cells, since a slanted or overhanging glyph may start left of its pen
// position or end past its advance.
Box InkBox(Font& font, const TextLayout& layout, const FontRequest& request, const Placement& at) {
    Box ink;
    ForEachMark(
        font, layout, request, at, [&](const Box& box, const GlyphImage&) { ink.Unite(box); },
        [&](const Box& box) { ink.Unite(box); });
    return ink;
}

// Coverage of the text inside `region`, one byte a pixel, rows of region width. Where marks
// overlap their coverage adds up (adjacent glyph edges share pixels).
std::vector<uint8_t> Coverage(Font& font, const TextLayout& layout, const FontRequest& request,
                              const Placement& at, const Box& region) {
    // The region must not be empty or inverted, because its sides give the size of the mask.
    const int64_t width = region.right - region.left;
    std::vector<uint8_t> mask(static_cast<size_t>(width * (region.bottom - region.top)), 0);
    auto add = [&](uint8_t& target, unsigned value) {
        // Stops at full coverage, where a plain byte sum would wrap: 200 + 100 gives 255, not 44.
        target = static_cast<uint8_t>(std::min(255u, target + value));
    };
    auto glyph = [&](const Box& box, const GlyphImage& image) {
        const Box part = box.Intersect(region);
        if (part.Empty()) return;
        for (int64_t y = part.top; y < part.bottom; ++y) {
            // Skips the rows and columns of the image that the region cuts off.
            const uint8_t* source =
                image.coverage.data() + (y - box.top) * image.width + (part.left - box.left);
            uint8_t* target = mask.data() + (y - region.top) * width + (part.left - region.left);
            for (int64_t x = 0; x < part.right - part.left; ++x) add(target[x], source[x]);
        }
    };
    auto bar = [&](const Box& box) {
        const Box part = box.Intersect(region);
        if (part.Empty()) return;
        for (int64_t y = part.top; y < part.bottom; ++y) {
            uint8_t* row = mask.data() + (y - region.top) * width + (part.left - region.left);
            // Bars overwrite where glyphs add, with the same outcome, as any sum with 255 is
            // capped at 255.
            std::fill(row, row + (part.right - part.left), uint8_t{255});
        }
    };
    ForEachMark(font, layout, request, at, glyph, bar);
    return mask;
}

// Straight-alpha "over": colour at coverage `mask` onto the pixel whose red, green, blue and
// alpha bytes sit at the offsets given.
inline void BlendOver(uint8_t* pixel, int ri, int gi, int bi, int ai, const Colour& colour, unsigned mask) {
    // Colour alpha scaled by coverage, rounded to nearest: alpha 255 at coverage 128 gives 128.
    const unsigned sa = (colour.a * mask + 127) / 255;
    if (sa == 0) return;
    if (sa == 255) {
        pixel[ri] = colour.r;
        pixel[gi] = colour.g;
        pixel[bi] = colour.b;
        pixel[ai] = 255;
        return;
    }
    const unsigned da = pixel[ai];
    const unsigned below = da * (255 - sa);   // weight of what is beneath, x 255
    // Never zero here, since sa is at least 1. With sa 128 over an opaque pixel, below is 255 *
    // 127 = 32385 and total is 65025, so a channel goes from 0 towards 255 as far as 128. Over a
    // fully transparent pixel below is 0, and the source colour comes through unmixed.
    const unsigned total = sa * 255 + below;  // resulting alpha, x 255
    auto mix = [&](uint8_t& channel, uint8_t source) {
        channel = static_cast<uint8_t>((source * sa * 255 + channel * below + total / 2) / total);
    };
    mix(pixel[ri], colour.r);
    mix(pixel[gi], colour.g);
    mix(pixel[bi], colour.b);
    pixel[ai] = static_cast<uint8_t>((total + 127) / 255);
}

Font* AcquireFont(const FontRequest& request) {
    FontLibrary* library = FontLibrary::Instance();
    return library ? library->Acquire(request) : nullptr;
}

}  // namespace

// The picture is emptied at the start and filled only on success, so a false return leaves no old
// or partial pixels behind.
bool RenderTextPicture(const FontRequest& request, std::u16string_view text, Colour textColour,
                       Colour background, ChannelOrder order, TextPicture& picture) noexcept {
    picture = TextPicture{};
    try {
        Font* font = AcquireFont(request);
        if (!font) return false;
        const TextLayout layout = LayoutText(*font, text);
        // Starts from the cells, at least one pixel each way, and then grows to take in ink
        // outside them, so overhanging glyphs are not cut off.
        Box box{0, 0, std::max(layout.width, 1), std::max(layout.height, 1)};
        if (layout.glyphs.empty() && layout.lines.size() == 1) box = Box{0, 0, 1, 1};
        box.Unite(InkBox(*font, layout, request, Placement{}));
        const int64_t width = box.right - box.left;
        const int64_t height = box.bottom - box.top;
        // Tested before the mask and the pixels are allocated.
        if (width * height > kMaxPicturePixels) return false;
        // The cell's top-left moves to where the ink box begins.
        const Placement at{-box.left, -box.top, TextAlign::Left};
        const Box region{0, 0, width, height};
        const std::vector<uint8_t> mask = Coverage(*font, layout, request, at, region);

        TextPicture result;
        result.width = static_cast<int>(width);
        result.height = static_cast<int>(height);
        result.pixels.resize(static_cast<size_t>(width * height) * 4);
        const bool rgba = order == ChannelOrder::Rgba;
        const int ri = rgba ? 0 : 2, gi = 1, bi = rgba ? 2 : 0, ai = 3;
        for (size_t i = 0; i < mask.size(); ++i) {
            uint8_t* pixel = result.pixels.data() + i * 4;
            pixel[ri] = background.r;
            pixel[gi] = background.g;
            pixel[bi] = background.b;
            pixel[ai] = background.a;
            // The background is already in place, so the text blends with it, alpha included.
            if (mask[i]) BlendOver(pixel, ri, gi, bi, ai, textColour, mask[i]);
        }
        picture = std::move(result);
        return true;
    } catch (const std::bad_alloc&) {
        picture = TextPicture{};
        return false;
    }
}

bool DrawTextOnSurface(BgraSurface& surface, const FontRequest& request, std::u16string_view text, int x,
                       int y, const RECT& clip, const TextDrawStyle& style) noexcept {
    // The pitch may be negative, for rows stored bottom up, so its magnitude is what must hold a
    // full row of four-byte pixels.
    if (!surface.topRow || surface.width <= 0 || surface.height <= 0 ||
        std::abs(surface.pitch) < static_cast<ptrdiff_t>(surface.width) * 4) {
        return false;
    }
    try {
        Font* font = AcquireFont(request);
        if (!font) return false;
        const TextLayout layout = LayoutText(*font, text);
        const Placement at{x, y, style.align};
        // Limits the mask to pixels that are on the surface, inside the clip and inked. Text
        // wholly outside counts as drawn and returns true.
        const Box region = Box{0, 0, surface.width, surface.height}
                               .Intersect(Box{clip.left, clip.top, clip.right, clip.bottom})
                               .Intersect(InkBox(*font, layout, request, at));
        if (region.Empty()) return true;
        const std::vector<uint8_t> mask = Coverage(*font, layout, request, at, region);
        const Colour colour = style.disabled ? kDisabledTextColour : style.colour;
        const int64_t width = region.right - region.left;
        for (int64_t row = region.top; row < region.bottom; ++row) {
            // topRow is the top row of the image, and with a negative pitch the later rows lie at
            // lower addresses.
            uint8_t* pixels = surface.topRow + row * surface.pitch + region.left * 4;
            const uint8_t* coverage = mask.data() + (row - region.top) * width;
            for (int64_t i = 0; i < width; ++i) {
                if (coverage[i]) BlendOver(pixels + i * 4, 2, 1, 0, 3, colour, coverage[i]);
            }
        }
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace fonts
