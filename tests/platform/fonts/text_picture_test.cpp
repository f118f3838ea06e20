// Text rendered into new pictures: face choice, sizes, weight, decorations, colours.

#include <gtest/gtest.h>

#include <string>

#include "platform/fonts/text_layout.h"
#include "text_fixtures.h"

using namespace fonts;
using namespace fonts_test;

namespace {

// Five characters; the width estimate in the first test counts on that number.
const std::u16string kChinese = u"固定名标注";

// A negative height asks for the character size, so -25 means an em of 25 pixels. The line may be
// taller than that, which is why the height is checked as a range.
TEST(TextPicture, ChineseAtItsCharacterSetDrawsInkAtTheRequestedSize) {
    const FontRequest request = Request(-25, 500);
    Font* font = FontFor(request);
    ASSERT_NE(font, nullptr);
    // Face 0 is the primary face; a higher number would mean that the character came from a
    // fallback.
    for (char16_t c : kChinese) EXPECT_EQ(font->Lookup(c).face, 0) << "the primary face covers Chinese";

    const TextPicture picture = Render(request, kChinese);
    const Ink ink = MeasureInk(picture);
    EXPECT_GT(ink.pixels, 200);
    // A Chinese character is about one em square.
    EXPECT_NEAR(picture.width, 5 * 25, 12);
    EXPECT_GE(picture.height, 25);
    EXPECT_LE(picture.height, 36);
    EXPECT_EQ(picture.height, font->Metrics().lineHeight);
    EXPECT_GE(ink.bottom - ink.top + 1, 18) << "ink spans most of the em";
}

// A positive height covers ascent and descent together, so the picture of one line is exactly that
// tall, unlike the negative heights used elsewhere.
TEST(TextPicture, PositiveHeightIsTheCellHeight) {
    for (int cell : {9, 16, 30, 47}) {
        const TextPicture picture = Render(Request(cell), kChinese);
        EXPECT_EQ(picture.height, cell);
        Font* font = FontFor(Request(cell));
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->Metrics().ascent + font->Metrics().descent, cell);
    }
    EXPECT_EQ(Render(Request(0), u"x").height, 16) << "height 0 is the default cell";
}

TEST(TextPicture, AverageWidthStretchesTheGlyphs) {
    const std::u16string text = u"abcdefgh 标注";
    FontRequest natural = Request(-25, 400, kAnsiCharset);
    FontRequest narrow = natural, wide = natural;
    // A width of 0 keeps the natural proportions, while 6 and 20 lie well below and above the
    // average of a 25 pixel font. The factors below are loose so that they hold whichever face the
    // machine supplies.
    narrow.width = 6;
    wide.width = 20;
    const int naturalWidth = Render(natural, text).width;
    EXPECT_LT(Render(narrow, text).width, naturalWidth * 0.75);
    EXPECT_GT(Render(wide, text).width, naturalWidth * 1.3);
    Font* font = FontFor(wide);
    ASSERT_NE(font, nullptr);
    EXPECT_NEAR(font->Metrics().averageCharWidth, 20, 1);
    EXPECT_EQ(Render(wide, text).height, Render(natural, text).height) << "width leaves the height alone";
}

struct WeightCase {
    const char* name;
    uint8_t charSet;
    std::u16string text;
};

TEST(TextPicture, BoldIsWiderAndDarker) {
    // Chinese comes from a face without a bold style (emboldened); Latin may have a real bold.
    const WeightCase cases[] = {{"chinese", kGb2312Charset, kChinese}, {"latin", kAnsiCharset, u"Signboard"}};
    for (const WeightCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TextPicture normal = Render(Request(-20, 400, c.charSet), c.text);
        const TextPicture bold = Render(Request(-20, 700, c.charSet), c.text);
        // Checked for both cases because emboldened glyphs must also advance further, not just get
        // thicker strokes that run into each other.
        EXPECT_GT(bold.width, normal.width);
        // Coverage sums alpha, so it grows with stroke thickness even where the number of touched
        // pixels hardly changes.
        EXPECT_GT(MeasureInk(bold).coverage, MeasureInk(normal).coverage * 1.15);
        EXPECT_EQ(bold.height, normal.height);
    }
    // Medium weight is not bold.
    EXPECT_EQ(Render(Request(-20, 500), kChinese).width, Render(Request(-20, 400), kChinese).width);
}

TEST(TextPicture, ItalicLeansToTheRight) {
    FontRequest upright = Request(-40);
    FontRequest italic = upright;
    italic.italic = true;
    // Measures slant as the horizontal offset between the ink near the top and near the bottom.
    // The value is the midpoint of each band's bounding box; the four extra rows help the bands
    // reach ink when the line has blank space at its edges.
    auto lean = [](const TextPicture& p) {
        // Mean ink column of the top quarter minus that of the bottom quarter.
        const Ink top = MeasureInk(p, 0, p.height / 4 + 4);
        const Ink bottom = MeasureInk(p, p.height * 3 / 4 - 4, p.height);
        return (top.left + top.right) / 2.0 - (bottom.left + bottom.right) / 2.0;
    };
    // Vertical bars have the same outline in each row, so without a slant both midpoints agree.
    const std::u16string text = u"|||";
    // Subtracting the upright result removes whatever offset the face has by itself and leaves
    // only the lean.
    EXPECT_GT(lean(Render(italic, text)) - lean(Render(upright, text)), 3.0);
}

TEST(TextPicture, UnderlineAndStrikeOutAddRowsBelowAndAboveTheBaseline) {
    const FontRequest plain = Request(-24);
    FontRequest underlined = plain, struck = plain;
    underlined.underline = true;
    struck.strikeOut = true;
    Font* font = FontFor(plain);
    ASSERT_NE(font, nullptr);
    const int baselineRow = font->Metrics().ascent;  // first row below the baseline
    const std::u16string text = u"oo 标注";

    const TextPicture base = Render(plain, text);
    // Finds the first and last row where the decoration added ink. Results come back through
    // references because ASSERT macros need a function returning void; a failure in here leaves
    // only the lambda, not the test. If no row qualifies, last stays -1, which the callers check
    // first.
    auto addedRows = [&](const TextPicture& decorated, int& first, int& last) {
        ASSERT_EQ(decorated.width, base.width);
        ASSERT_EQ(decorated.height, base.height);
        first = INT32_MAX;
        last = -1;
        for (int y = 0; y < base.height; ++y) {
            int added = 0;
            for (int x = 0; x < base.width; ++x)
                added += PixelAt(decorated, x, y)[3] > PixelAt(base, x, y)[3];
            // A row counts only when more than a third of its pixels grew more opaque: for a width
            // of 60, at least 21. Pixels the text had already covered fully cannot grow, so asking
            // for the whole width would miss a line that crosses glyphs.
            if (added > base.width / 3) {
                first = std::min(first, y);
                last = std::max(last, y);
            }
        }
    };
    int first = 0, last = 0;
    addedRows(Render(underlined, text), first, last);
    ASSERT_GE(last, 0) << "the underline adds a row of ink";
    // The underline may start on the first row below the baseline, while the strike-out further
    // down must end above that row.
    EXPECT_GE(first, baselineRow);
    EXPECT_LT(last, base.height);
    addedRows(Render(struck, text), first, last);
    ASSERT_GE(last, 0) << "the strike-out adds a row of ink";
    EXPECT_LT(last, baselineRow);
    EXPECT_GT(first, 0);
    // Decorations do not change the font.
    EXPECT_EQ(FontFor(underlined), font);
}

TEST(TextPicture, BackgroundFillsWhereThereIsNoInkInEitherChannelOrder) {
    // Red differs strongly between the two colours and the background is half transparent, so a
    // blended pixel can be recognised by more red and at least equal alpha.
    const Colour text{250, 10, 20, 255};
    const Colour background{30, 60, 90, 128};
    for (ChannelOrder order : {ChannelOrder::Rgba, ChannelOrder::Bgra}) {
        TextPicture picture;
        ASSERT_TRUE(RenderTextPicture(Request(-20), u"标 x", text, background, order, picture));
        const bool rgba = order == ChannelOrder::Rgba;
        auto colourAt = [&](int x, int y) {
            const uint8_t* p = PixelAt(picture, x, y);
            // Undoes the channel order under test, so bytes written in the wrong order come back
            // with red and blue exchanged and match neither colour.
            return rgba ? Colour{p[0], p[1], p[2], p[3]} : Colour{p[2], p[1], p[0], p[3]};
        };
        EXPECT_EQ(colourAt(0, 0), background);
        EXPECT_EQ(colourAt(picture.width - 1, picture.height - 1), background);
        long backgroundPixels = 0, textPixels = 0;
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                const Colour c = colourAt(x, y);
                backgroundPixels += c == background;
                textPixels += c == text;
                // Everything else is a blend: redder than the background, at least as opaque.
                if (!(c == background)) {
                    EXPECT_GT(c.r, background.r);
                    EXPECT_GE(c.a, background.a);
                }
            }
        }
        // Guards against a picture in which the blend checks pass only because nearly everything
        // was painted over.
        EXPECT_GT(backgroundPixels, picture.width * picture.height / 2);
        EXPECT_GT(textPixels, 10) << "fully covered pixels take the text colour";
    }
    // Spaces have no ink: all background.
    TextPicture spaces;
    ASSERT_TRUE(RenderTextPicture(Request(-20), u"   ", text, background, ChannelOrder::Rgba, spaces));
    EXPECT_GT(spaces.width, 5);
    // With a visible background MeasureInk sums the background's alpha: a picture of 15 by 26
    // pixels would give 128 * 390 = 49920. The long operand keeps the whole product in long.
    EXPECT_EQ(MeasureInk(spaces).coverage, long{128} * spaces.width * spaces.height);
}

TEST(TextPicture, EmptyTextIsOnePixelOfBackground) {
    TextPicture picture;
    // Empty text succeeds with a 1 by 1 picture, so a caller receives a usable image and need not
    // treat zero sizes specially.
    ASSERT_TRUE(RenderTextPicture(Request(-25), u"", Colour{255, 255, 255, 255}, Colour{1, 2, 3, 4},
                                  ChannelOrder::Rgba, picture));
    ASSERT_EQ(picture.width, 1);
    ASSERT_EQ(picture.height, 1);
    EXPECT_EQ(picture.pixels, (std::vector<uint8_t>{1, 2, 3, 4}));
    // Only control characters: nothing to draw either.
    EXPECT_EQ(Render(Request(-25), u"\x01\x7f").width, 1);
}

TEST(TextPicture, LineBreaksStackLines) {
    Font* font = FontFor(Request(-20));
    ASSERT_NE(font, nullptr);
    const int line = font->Metrics().lineHeight;
    const TextPicture one = Render(Request(-20), u"标注");
    // All three kinds of break count once. Were \r\n taken as two, the second picture would be
    // three lines tall.
    for (std::u16string text : {u"标注\n标", u"标注\r\n标", u"标注\r标"}) {
        const TextPicture two = Render(Request(-20), text);
        EXPECT_EQ(two.height, 2 * line);
        EXPECT_EQ(two.width, one.width) << "as wide as the widest line";
        // Looks only at the rows of the second line, which shows that the text moved down and was
        // not drawn over the first.
        EXPECT_GT(MeasureInk(two, line, 2 * line).pixels, 0);
    }
    int width = 0, height = 0;
    // The empty line in the middle still takes a full line height, which gives three lines for two
    // letters.
    ASSERT_TRUE(MeasureText(Request(-20), u"a\n\nb", width, height));
    EXPECT_EQ(height, 3 * line);
}

TEST(TextPicture, MissingCharactersComeFromAFallbackFaceNotABox) {
    // The box: a private-use character no face has.
    const char32_t kNowhere = 0x10FFFD;
    const FontRequest request = Request(-30);
    Font* font = FontFor(request);
    ASSERT_NE(font, nullptr);
    // Glyph index 0 is the font's "missing character" box.
    EXPECT_EQ(font->Lookup(kNowhere).index, 0u);

    // Characters a Chinese face tends to lack but other faces have.
    const char32_t candidates[] = {0x0531, 0x05D0, 0x0E01, 0x2654, 0x1D400, 0x10B3};
    // Picks the first candidate that another face really supplies. Index 0 is excluded as well,
    // because it means that no face has the character. Which candidate wins depends on the
    // installed fonts.
    char32_t fallback = 0;
    for (char32_t c : candidates) {
        const GlyphKey key = font->Lookup(c);
        if (key.face != 0 && key.index != 0) {
            fallback = c;
            break;
        }
    }
    if (!fallback) GTEST_SKIP() << "no face on this machine has a character the primary face lacks";
    EXPECT_NE(font->FamilyName(font->Lookup(fallback).face), font->FamilyName(0));

    auto toUtf16 = [](char32_t c) {
        std::u16string s;
        if (c >= 0x10000) {
            // Splits a character beyond 16 bits into a surrogate pair. 0x1D400 less 0x10000 is
            // 0xD400; its upper bits give 0x35 and its lower ten give 0, so the pair is 0xD835,
            // 0xDC00.
            s += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            s += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            s += static_cast<char16_t>(c);
        }
        return s;
    };
    const TextPicture drawn = Render(request, toUtf16(fallback));
    const TextPicture box = Render(request, toUtf16(kNowhere));
    EXPECT_GT(MeasureInk(drawn).pixels, 0);
    // Ink alone proves little, since a box has ink too; the picture has to differ from the box.
    EXPECT_NE(drawn.pixels, box.pixels);

    // A Latin request still draws Chinese, through the face that has it.
    Font* latin = FontFor(Request(-30, 400, kAnsiCharset));
    ASSERT_NE(latin, nullptr);
    EXPECT_NE(latin->Lookup(U'标').index, 0u);
    EXPECT_NE(latin->Lookup(U'a').index, 0u);
}

TEST(TextPicture, Utf16DecodesPairsAndReplacesLoneSurrogates) {
    struct Case {
        std::u16string text;
        std::u32string expected;
    };
    // In the last case the first unit is a high surrogate followed by another high one. It is
    // replaced alone, and the second must still pair with the low unit after it.
    const Case cases[] = {
        {u"a\U0001D400b", U"a\U0001D400b"},
        {std::u16string{u'a', char16_t(0xD835)}, U"a\uFFFD"},
        {std::u16string{char16_t(0xDC00), u'b'}, U"\uFFFDb"},
        {std::u16string{char16_t(0xD835), char16_t(0xD835), char16_t(0xDC00)}, U"\uFFFD\U0001D400"},
    };
    for (const Case& c : cases) {
        std::u32string decoded;
        // DecodeUtf16 moves at past the one or two units it read, and the loop ends only because
        // each call advances.
        for (size_t at = 0; at < c.text.size();) decoded += DecodeUtf16(c.text, at);
        EXPECT_EQ(decoded, c.expected);
    }
    Font* font = FontFor(Request(-20));
    ASSERT_NE(font, nullptr);
    // Four UTF-16 units but three characters: the pair must give one glyph, not two.
    EXPECT_EQ(LayoutText(*font, u"a\U0001D400b").glyphs.size(), 3u);
}

TEST(TextPicture, DialogFontIsASmallCjkSans) {
    const FontRequest dialog = DialogFontRequest();
    Font* font = FontFor(dialog);
    ASSERT_NE(font, nullptr);
    // A Chinese and a Latin character both come from the primary face, so dialog text does not mix
    // faces.
    EXPECT_EQ(font->Lookup(U'确').face, 0);
    EXPECT_EQ(font->Lookup(U'A').face, 0);
    int width = 0, height = 0;
    ASSERT_TRUE(MeasureText(dialog, u"确定", width, height));
    EXPECT_NEAR(height, 13, 2);
    // Two characters of about 11 pixels each.
    EXPECT_NEAR(width, 22, 2);
}

TEST(TextPicture, HostileRequestsNeverFail) {
    struct Case {
        int height, width, weight;
        uint8_t charSet;
        std::u16string face;
    };
    // Extreme heights, widths and weights, unknown character sets, and face names that are
    // missing, overlong or not valid UTF-16. All must still lead to some font and a picture.
    const Case cases[] = {
        {INT32_MIN, 0, 400, 134, u""},     {INT32_MAX, INT32_MIN, 400, 134, u""},
        {-12, INT32_MAX, -7, 0, u"Nope"},  {1, 1, 100000, 255, std::u16string(300, u'x')},
        {-12, 0, 400, 2, u"\xD800\xFFFF"}, {-12, -10, 0, 77, u"mS sHeLL dLG"},
    };
    for (const Case& c : cases) {
        FontRequest request = Request(c.height, c.weight, c.charSet, c.face);
        request.width = c.width;
        TextPicture picture;
        const bool ok =
            RenderTextPicture(request, u"标注 ok", Colour{}, Colour{}, ChannelOrder::Bgra, picture);
        EXPECT_TRUE(ok);
        // The buffer has to match the reported size exactly, since PixelAt and other readers index
        // by width and height alone.
        EXPECT_EQ(picture.pixels.size(), static_cast<size_t>(picture.width) * picture.height * 4);
        EXPECT_LE(picture.height, 2 * 1024);
    }
    // A picture beyond the platform's limit is refused, not attempted.
    TextPicture huge;
    // 200 characters of 1024 pixels would be about 204,800 pixels wide. The refusal must also
    // leave the picture without a buffer.
    EXPECT_FALSE(RenderTextPicture(Request(-1024), std::u16string(200, u'标'), Colour{}, Colour{},
                                   ChannelOrder::Rgba, huge));
    EXPECT_TRUE(huge.pixels.empty());
}

}  // namespace
