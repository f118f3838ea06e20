// Shaped runs of label texts in several scripts: joining and ligatures, conjuncts, visual order of
// right-to-left and mixed lines, faces for the runs the Chinese face lacks.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/fonts/text_layout.h"
#include "text_fixtures.h"

using namespace fonts;
using namespace fonts_test;

namespace {

// The fixed labels' text style: a 25-pixel em, 10 pixels average width, weight 500, Chinese.
FontRequest LabelStyle() {
    FontRequest request = Request(-25, 500);
    request.width = 10;
    return request;
}

std::u32string Decoded(std::u16string_view text) {
    std::u32string chars;
    for (size_t at = 0; at < text.size();) chars += DecodeUtf16(text, at);
    return chars;
}

std::vector<size_t> Clusters(const TextLayout& layout) {
    std::vector<size_t> clusters;
    for (const PlacedGlyph& glyph : layout.glyphs) clusters.push_back(glyph.cluster);
    return clusters;
}

bool Draws(const TextLayout& layout, GlyphKey key) {
    return std::any_of(layout.glyphs.begin(), layout.glyphs.end(),
                       [&](const PlacedGlyph& g) { return g.key == key; });
}

struct ShapingCase {
    const char* what;
    std::u16string text;
    std::vector<size_t> visualClusters;  // each glyph's first character, left to right; empty: not checked
    bool fewerGlyphsThanCharacters = false;
    std::u32string shapedAway;  // characters whose own glyph must not be drawn (joined, ligated, conjunct)
    std::u32string drawnAsIs;   // characters whose own glyph must be drawn
};

TEST(TextShaping, ScriptsAreShapedAndOrderedWithoutMissingGlyphs) {
    const ShapingCase cases[] = {
        {"lam and alef make one ligature", u"لا", {0}, true, U"لا", U""},
        {"Arabic letters take their joined forms, right to left",
         u"مكتبة",
         {4, 3, 2, 1, 0},
         false,
         U"مكتبة",
         U""},
        // The digits after the Arabic word belong to it (weak types resolved after a strong
        // Arabic letter), so they stand left of it, the space between them too.
        {"mixed Arabic and Latin in a left-to-right line",
         u"abc مكتبة 123",
         {0, 1, 2, 3, 10, 11, 12, 9, 8, 7, 6, 5, 4},
         false,
         U"",
         U"abc123"},
        {"a line that begins in Arabic runs right to left",
         u"مكتبة abc",
         {6, 7, 8, 5, 4, 3, 2, 1, 0},
         false,
         U"",
         U"abc"},
        // Right to left, the opening bracket (character 0) is drawn at the right with the mirrored glyph.
        {"brackets mirror right to left", u"(مكتبة)", {6, 5, 4, 3, 2, 1, 0}, false, U"", U"()"},
        {"Hebrew runs right to left", u"שלום", {3, 2, 1, 0}, false, U"", U"שלום"},
        {"Devanagari ka, virama, ssa make the conjunct ksha", u"क्ष", {0}, true, U"क्ष", U""},
        {"a Devanagari word with a half form", u"पुस्तकालय", {}, true, U"", U"पकलय"},
        // Sara am splits into nikhahit and sara aa, so there are more glyphs than characters.
        {"Thai sara am is decomposed", u"น้ำ", {}, false, U"\u0E33", U"น\u0E4D\u0E32"},
        {"invisible joiners and marks draw nothing", u"a\u200Db\u200Fc", {0, 2, 4}, false, U"", U"abc"},
        {"each line is a paragraph of its own", u"مكتبة\nabc", {4, 3, 2, 1, 0, 6, 7, 8}, false, U"", U"abc"},
    };
    Font* font = FontFor(LabelStyle());
    ASSERT_NE(font, nullptr);
    for (const ShapingCase& c : cases) {
        SCOPED_TRACE(c.what);
        const TextLayout layout = LayoutText(*font, c.text);
        ASSERT_FALSE(layout.glyphs.empty());
        const std::u32string chars = Decoded(c.text);
        std::vector<uint16_t> otherFaces;
        for (const PlacedGlyph& glyph : layout.glyphs) {
            EXPECT_NE(glyph.key.index, 0u) << "a missing-glyph box for the character at " << glyph.cluster;
            // Latin, digits, spaces and brackets stay with the Chinese face; the rest comes from a
            // face that has the script, one face for the whole word.
            if (c.text[glyph.cluster] >= 0x0590) {
                EXPECT_NE(glyph.key.face, 0);
                otherFaces.push_back(glyph.key.face);
            } else {
                EXPECT_EQ(glyph.key.face, 0);
            }
        }
        EXPECT_TRUE(std::all_of(otherFaces.begin(), otherFaces.end(),
                                [&](uint16_t f) { return f == otherFaces[0]; }));
        if (!c.visualClusters.empty()) {
            EXPECT_EQ(Clusters(layout), c.visualClusters);
        }
        size_t visible = std::count_if(chars.begin(), chars.end(), [](char32_t ch) {
            return ch != u'\n' && ch != 0x200D && ch != 0x200F;
        });
        if (c.fewerGlyphsThanCharacters) {
            EXPECT_LT(layout.glyphs.size(), visible);
        } else if (c.shapedAway.empty()) {
            EXPECT_GE(layout.glyphs.size(), visible);
        }
        for (char32_t ch : c.shapedAway)
            EXPECT_FALSE(Draws(layout, font->Lookup(ch))) << "U+" << std::hex << uint32_t(ch);
        for (char32_t ch : c.drawnAsIs)
            EXPECT_TRUE(Draws(layout, font->Lookup(ch))) << "U+" << std::hex << uint32_t(ch);
        // Glyphs stand left to right on their lines, within the lines' advances.
        for (const LaidOutLine& line : layout.lines) {
            for (size_t i = line.first; i < line.first + line.count; ++i) {
                EXPECT_GE(layout.glyphs[i].x, 0);
                EXPECT_LE(layout.glyphs[i].x, line.width);
            }
        }
    }
}

TEST(TextShaping, TheChineseFaceStaysAndOnlyRunsItLacksComeFromOtherFaces) {
    Font* font = FontFor(LabelStyle());
    ASSERT_NE(font, nullptr);
    const std::string chinese = font->FamilyName(0);
    const TextLayout layout = LayoutText(*font, u"图书馆 مكتبة पुस्तकालय ภาษาไทย");
    std::vector<std::string> families;
    for (const PlacedGlyph& glyph : layout.glyphs) {
        const std::string family = font->FamilyName(glyph.key.face);
        if (families.empty() || families.back() != family) families.push_back(family);
    }
    // Chinese, then one face for each of the other scripts, the spaces between them Chinese.
    ASSERT_EQ(families.size(), 6u);
    for (size_t i : {0, 2, 4}) EXPECT_EQ(families[i], chinese);
    for (size_t i : {1, 3, 5}) EXPECT_NE(families[i], chinese);
    EXPECT_NE(families[1], families[3]);
    EXPECT_NE(families[3], families[5]);
    EXPECT_NE(families[1], families[5]);
    EXPECT_EQ(font->FamilyName(0), chinese)
        << "the primary face is still the one chosen for the character set";
}

// Where shaping changes nothing (Latin and Chinese in the Chinese face), each character is one
// glyph of its own, at the pen position its advances and kerning give, as the platform has always
// placed them.
TEST(TextShaping, LatinAndChineseKeepTheirGlyphsAndPositions) {
    struct Case {
        FontRequest request;
        std::u16string text;
    };
    const Case cases[] = {
        {LabelStyle(), u"固定名标注 Main library 1001"},
        {LabelStyle(), u"Wy fi AV To.,; Ta Yo"},
        {DialogFontRequest(), u"确定 OK 取消"},
        {Request(-20, 700), u"距离:118.798"},
    };
    for (const Case& c : cases) {
        Font* font = FontFor(c.request);
        ASSERT_NE(font, nullptr);
        const TextLayout layout = LayoutText(*font, c.text);
        ASSERT_EQ(layout.glyphs.size(), c.text.size());
        int64_t pen = 0;
        for (size_t i = 0; i < c.text.size(); ++i) {
            const GlyphKey key = font->Lookup(c.text[i]);
            if (i > 0) pen += font->Kerning(font->Lookup(c.text[i - 1]), key);
            EXPECT_EQ(layout.glyphs[i].key, key);
            EXPECT_EQ(layout.glyphs[i].x, (pen + 32) >> 6);
            EXPECT_EQ(layout.glyphs[i].y, 0);
            EXPECT_EQ(layout.glyphs[i].cluster, i);
            pen += font->Glyph(key).advance;
        }
        EXPECT_EQ(layout.width, (pen + 32) >> 6);
        // A second layout of the same text, from the font's cache of shaped lines, is the same.
        const TextLayout again = LayoutText(*font, c.text);
        EXPECT_EQ(Clusters(again), Clusters(layout));
        EXPECT_EQ(again.width, layout.width);
    }
}

}  // namespace
