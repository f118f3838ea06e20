#pragma once
// Line layout with shaping, the one every text drawer of the platform uses. Each line is a
// paragraph of its own: its direction comes from its first strong character, the Unicode
// bidirectional algorithm (FriBidi) resolves the levels, runs of one level, script and face are
// shaped with HarfBuzz (joining, ligatures, conjuncts, mark positioning, kerning) and laid out
// in visual order. Characters the font's primary face lacks are drawn, run by run, from a face
// that has them. Line breaks ("\n", "\r\n" or "\r") start a new line; a tab is a space, other
// control characters take no room and invisible format characters draw nothing. UTF-16 in:
// surrogate pairs decode to one character, a lone surrogate is U+FFFD.

#include <string_view>
#include <vector>

#include "platform/fonts/font_library.h"

namespace fonts {

struct PlacedGlyph {
    GlyphKey key;
    int x = 0;           // origin on its line, pixels from the line's left edge
    int y = 0;           // origin below the baseline, pixels (negative: raised)
    size_t cluster = 0;  // UTF-16 offset in the text of the first character the glyph draws
};

struct LaidOutLine {
    size_t first = 0;  // into TextLayout::glyphs, which run left to right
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
