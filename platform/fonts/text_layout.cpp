/*
 * Places glyphs along a pen that runs in 26.6 pixels and is rounded only when a position or width
 * is stored, so rounding errors do not build up along a line. MeasureText takes its extent from
 * LayoutText, the function that also lays out text for drawing.
 */
#include "platform/fonts/text_layout.h"

#include <algorithm>
#include <new>

namespace fonts {

// Needs at < text.size(). The units D83D DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A
// lone surrogate consumes just itself, so the unit after it is decoded afresh.
char32_t DecodeUtf16(std::u16string_view text, size_t& at) {
    const char16_t unit = text[at++];
    if (unit < 0xD800 || unit > 0xDFFF) return unit;
    if (unit <= 0xDBFF && at < text.size() && text[at] >= 0xDC00 && text[at] <= 0xDFFF) {
        const char16_t low = text[at++];
        return 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (low - 0xDC00);
    }
    return 0xFFFD;
}

TextLayout LayoutText(Font& font, std::u16string_view text) {
    TextLayout layout;
    layout.metrics = font.Metrics();
    layout.lines.emplace_back();
    int64_t pen = 0;  // 26.6 pixels
    // Pixels from 26.6, held far from overflow whatever the length of the text.
    auto pixels = [](int64_t value) {
        // Adding 32 rounds to the nearest pixel: 96, or 1.5 pixels, gives 2.
        return static_cast<int>(std::min<int64_t>((value + 32) >> 6, 1 << 30));
    };
    GlyphKey previous;
    bool hasPrevious = false;
    auto endLine = [&] {
        // Closes the last line in the list, so it must run before the next one is appended.
        LaidOutLine& line = layout.lines.back();
        line.count = layout.glyphs.size() - line.first;
        line.width = pixels(pen);
        layout.width = std::max(layout.width, line.width);
    };
    for (size_t at = 0; at < text.size();) {
        char32_t c = DecodeUtf16(text, at);
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && at < text.size() && text[at] == u'\n') ++at;
            endLine();
            layout.lines.emplace_back();
            layout.lines.back().first = layout.glyphs.size();
            pen = 0;
            hasPrevious = false;
            continue;
        }
        if (c == u'\t') c = u' ';
        if (c < 0x20 || c == 0x7F) continue;
        const GlyphKey key = font.Lookup(c);
        // Kerning moves the pen before the glyph's position is stored, so it shifts this glyph and
        // everything after it.
        if (hasPrevious) pen += font.Kerning(previous, key);
        layout.glyphs.push_back({key, pixels(pen)});
        pen += font.Glyph(key).advance;
        previous = key;
        hasPrevious = true;
    }
    endLine();
    layout.height = static_cast<int>(layout.lines.size()) * layout.metrics.lineHeight;
    return layout;
}

bool MeasureText(const FontRequest& request, std::u16string_view text, int& width, int& height) noexcept {
    width = height = 0;
    try {
        FontLibrary* library = FontLibrary::Instance();
        Font* font = library ? library->Acquire(request) : nullptr;
        if (!font) return false;
        const TextLayout layout = LayoutText(*font, text);
        width = layout.width;
        height = layout.height;
        return true;
    } catch (const std::bad_alloc&) {
        width = height = 0;
        return false;
    }
}

}  // namespace fonts
