#pragma once
// Line layout without shaping: each character is one glyph, placed by its advance and by kerning
// between neighbours of the same face. Line breaks ("\n", "\r\n" or "\r") start a new line; a tab
// is a space and other control characters take no room. UTF-16 in: surrogate pairs decode to one
// character, a lone surrogate is U+FFFD.

#include <string_view>
#include <vector>

#include "platform/fonts/font_library.h"

namespace fonts {

struct PlacedGlyph {
    GlyphKey key;
    int x = 0;  // pen position on its line, pixels from the line's left edge
};

struct LaidOutLine {
    size_t first = 0;  // into TextLayout::glyphs
    size_t count = 0;
    int width = 0;  // sum of the advances, pixels
};

struct TextLayout {
    FontMetrics metrics;
    std::vector<PlacedGlyph> glyphs;
    std::vector<LaidOutLine> lines;  // at least one
    int width = 0;                   // of the widest line
    int height = 0;                  // lines x line height
};

// Lays the text out with the font. The glyphs' pixels come from font.Glyph(key).
TextLayout LayoutText(Font& font, std::u16string_view text);

// The extent of the text as the platform measures strings: the widest line's advance and the
// lines' total height. False when no face can be found.
bool MeasureText(const FontRequest& request, std::u16string_view text, int& width, int& height) noexcept;

// Next character of UTF-16 text; advances `at`.
char32_t DecodeUtf16(std::u16string_view text, size_t& at);

}  // namespace fonts
