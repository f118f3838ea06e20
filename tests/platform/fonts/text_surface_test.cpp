// Text drawn onto existing surfaces: blending, alignment, the disabled grey and clipping.

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "platform/fonts/text_layout.h"
#include "text_fixtures.h"

using namespace fonts;
using namespace fonts_test;

namespace {

// A BGRA surface inside a larger allocation: guard rows above and below and padding at the end
// of every row hold a sentinel that drawing must never touch.
class GuardedSurface {
  public:
    static constexpr uint8_t kGuard = 0xA5;
    // Reserves two guard rows above and two below, and pads each row. For 120 by 30 the stride is
    // 492 bytes and the block has 34 rows, 16728 bytes in all. surface points into memory_, so the
    // object must stay in place and not be copied.
    GuardedSurface(int width, int height, bool bottomUp = false, int padding = 12)
        : width_(width),
          height_(height),
          stride_(width * 4 + padding),
          memory_((height + 4) * stride_, kGuard) {
        for (int y = 0; y < height; ++y) {
            uint8_t* row = Row(y);
            for (int x = 0; x < width; ++x) {
                row[x * 4 + 0] = 255;  // white, opaque
                row[x * 4 + 1] = 255;
                row[x * 4 + 2] = 255;
                row[x * 4 + 3] = 255;
            }
        }
        surface.width = width;
        surface.height = height;
        // A bottom-up surface starts at its last stored row and steps backwards through memory,
        // hence the negative pitch.
        surface.pitch = bottomUp ? -stride_ : stride_;
        surface.topRow = Row(0);
        bottomUp_ = bottomUp;
        // Replaces the top-down address set above. At height 20 the top row is stored row 21, just
        // before the lower guard rows.
        if (bottomUp) surface.topRow = memory_.data() + static_cast<size_t>(2 + height - 1) * stride_;
    }
    uint8_t* Row(int y) {
        // Turns a row as seen on screen into its place in storage, so tests can use the same
        // coordinates for both orientations. With height 20 and bottom-up storage, y 0 becomes 19
        // and y 19 becomes 0.
        const int storageRow = bottomUp_ ? height_ - 1 - y : y;
        return memory_.data() + static_cast<size_t>(2 + storageRow) * stride_;
    }
    const uint8_t* Pixel(int x, int y) { return Row(y) + x * 4; }
    // White drawn over white cannot be detected, so the tests that rely on this draw in other
    // colours.
    bool Untouched(int x, int y) {
        const uint8_t* p = Pixel(x, y);
        return p[0] == 255 && p[1] == 255 && p[2] == 255 && p[3] == 255;
    }
    // Every byte outside the surface's pixels still holds the sentinel.
    bool GuardsIntact() const {
        for (size_t i = 0; i < memory_.size(); ++i) {
            const size_t row = i / stride_, column = i % stride_;
            // Guard rows fail the row test, and the padding fails the column test because it
            // starts at width * 4.
            const bool inside =
                row >= 2 && row < static_cast<size_t>(2 + height_) && column < size_t(width_) * 4;
            if (!inside && memory_[i] != kGuard) return false;
        }
        return true;
    }
    BgraSurface surface;

  private:
    int width_, height_, stride_;
    bool bottomUp_ = false;
    std::vector<uint8_t> memory_;
};

// Leaves only the surface itself as a limit. Its width, right minus left, does not fit in an int,
// so it also shows that clipping copes with extreme edges.
constexpr RECT kEverywhere{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};

struct InkColumns {
    int left = INT32_MAX, right = -1;
};

// Both columns are inclusive. An untouched surface gives INT32_MAX and -1.
InkColumns InkOf(GuardedSurface& s, int width, int height) {
    InkColumns ink;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!s.Untouched(x, y)) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
            }
        }
    }
    return ink;
}

TEST(TextSurface, BlendsBlackTextOverWhite) {
    GuardedSurface s(120, 30);
    TextDrawStyle style;
    style.colour = Colour{0, 0, 0, 255};
    ASSERT_TRUE(DrawTextOnSurface(s.surface, DialogFontRequest(), u"确定 OK", 4, 4, kEverywhere, style));
    int dark = 0, grey = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 120; ++x) {
            const uint8_t* p = s.Pixel(x, y);
            EXPECT_EQ(p[3], 255) << "an opaque surface stays opaque";
            EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]) << "black over white is grey";
            // Dark pixels show that strokes reach near full strength; the grey count next to it
            // covers the partly covered edges.
            dark += p[0] < 96;
            grey += p[0] > 0 && p[0] < 255;
        }
    }
    EXPECT_GT(dark, 20);
    EXPECT_GT(grey, 10) << "edges are anti-aliased";
    EXPECT_TRUE(s.GuardsIntact());
}

TEST(TextSurface, TranslucentTextOnATransparentSurfaceKeepsItsColour) {
    GuardedSurface s(60, 30);
    // Clears colour and alpha of the visible pixels only, so the padding keeps its sentinel.
    for (int y = 0; y < 30; ++y) std::fill_n(s.Row(y), 60 * 4, uint8_t{0});
    TextDrawStyle style;
    style.colour = Colour{200, 100, 50, 128};
    ASSERT_TRUE(DrawTextOnSurface(s.surface, Request(-20), u"标", 2, 2, kEverywhere, style));
    int solid = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 60; ++x) {
            const uint8_t* p = s.Pixel(x, y);
            // A fully transparent pixel carries no meaningful colour, so only drawn ones are
            // compared.
            if (p[3] == 0) continue;
            // The text's own alpha is the ceiling: full coverage gives 128 and partial coverage
            // less.
            EXPECT_LE(p[3], 128);
            EXPECT_NEAR(p[2], 200, 2);  // straight alpha: colour stays, alpha carries coverage
            EXPECT_NEAR(p[1], 100, 2);
            EXPECT_NEAR(p[0], 50, 2);
            solid += p[3] == 128;
        }
    }
    EXPECT_GT(solid, 5);
}

TEST(TextSurface, AlignmentAnchorsLeftCentreOrRightEdge) {
    const std::u16string text = u"固定标注";
    int width = 0, height = 0;
    ASSERT_TRUE(MeasureText(Request(-16), text, width, height));
    const int anchor = 100;
    struct Case {
        TextAlign align;
        int expectedLeft;
    };
    // With a text width of 64 the left edge is expected at 100, 68 and 36 in turn.
    for (const Case& c : {Case{TextAlign::Left, anchor}, Case{TextAlign::Centre, anchor - width / 2},
                          Case{TextAlign::Right, anchor - width}}) {
        GuardedSurface s(200, 24);
        TextDrawStyle style;
        style.colour = Colour{0, 0, 0, 255};
        style.align = c.align;
        ASSERT_TRUE(DrawTextOnSurface(s.surface, Request(-16), text, anchor, 2, kEverywhere, style));
        const InkColumns ink = InkOf(s, 200, 24);
        EXPECT_NEAR(ink.left, c.expectedLeft, 3);
        // ink.right is inclusive, so one is added to compare it with an exclusive edge. The three
        // pixels of slack allow for blank space at the sides of the glyphs.
        EXPECT_NEAR(ink.right + 1, c.expectedLeft + width, 3);
    }
}

TEST(TextSurface, DisabledTextIsTheSystemGrey) {
    GuardedSurface s(80, 24);
    TextDrawStyle style;
    // A strong red, so that any use of the normal colour would show up as unequal channels.
    style.colour = Colour{255, 0, 0, 255};
    style.disabled = true;
    ASSERT_TRUE(DrawTextOnSurface(s.surface, Request(-18), u"禁用", 2, 2, kEverywhere, style));
    int fullGrey = 0;
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 80; ++x) {
            const uint8_t* p = s.Pixel(x, y);
            EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]) << "no trace of the normal colour";
            // Blending grey over white can only give something between the two, so no pixel may be
            // darker than the disabled colour itself.
            EXPECT_GE(p[0], kDisabledTextColour.r);
            fullGrey += p[0] == kDisabledTextColour.r;
        }
    }
    EXPECT_GT(fullGrey, 5);
}

TEST(TextSurface, NothingOutsideTheClipOrTheSurfaceChanges) {
    constexpr int W = 50, H = 20;
    struct Case {
        const char* name;
        int x, y;
        RECT clip;
        bool expectInk;
    };
    // The far positions lie at the ends of the int range, where adding a glyph offset or text
    // width without care would overflow. An inverted clip contains no pixel, since no x is both at
    // least 30 and below 10.
    const Case cases[] = {
        {"inside", 2, 2, kEverywhere, true},
        {"hangs off every edge", -15, -8, kEverywhere, true},
        {"hangs off right and bottom", 40, 12, kEverywhere, true},
        {"clip inside", -10, -5, RECT{10, 5, 30, 15}, true},
        {"clip beyond the surface", 0, 0, RECT{-100, -100, 1000, 1000}, true},
        {"clip inverted", 2, 2, RECT{30, 15, 10, 5}, false},
        {"clip empty", 2, 2, RECT{10, 10, 10, 10}, false},
        {"far left", INT32_MIN, 2, kEverywhere, false},
        {"far right", INT32_MAX, INT32_MAX, kEverywhere, false},
        {"far above", 2, INT32_MIN, kEverywhere, false},
    };
    for (bool bottomUp : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (bottomUp ? " bottom-up" : " top-down"));
            for (TextAlign align : {TextAlign::Left, TextAlign::Centre, TextAlign::Right}) {
                GuardedSurface s(W, H, bottomUp);
                TextDrawStyle style;
                style.colour = Colour{0, 0, 0, 255};
                style.align = align;
                FontRequest request = Request(-24);
                // Decorations are long horizontal runs drawn apart from the glyphs, so they need
                // clipping of their own.
                request.underline = true;
                request.strikeOut = true;
                // Drawing nothing because all of the text is clipped away still counts as success.
                EXPECT_TRUE(
                    DrawTextOnSurface(s.surface, request, u"标注 Wy\n第二行", c.x, c.y, c.clip, style));
                EXPECT_TRUE(s.GuardsIntact());
                bool anyInk = false;
                for (int y = 0; y < H; ++y) {
                    for (int x = 0; x < W; ++x) {
                        const bool inClip =
                            x >= c.clip.left && x < c.clip.right && y >= c.clip.top && y < c.clip.bottom;
                        if (!inClip) {
                            EXPECT_TRUE(s.Untouched(x, y)) << x << "," << y;
                        }
                        anyInk |= !s.Untouched(x, y);
                    }
                }
                // Centre and right alignment move the text left of the anchor, possibly out of the
                // clip altogether, so only left alignment promises ink.
                if (c.expectInk && align == TextAlign::Left) {
                    EXPECT_TRUE(anyInk);
                }
                if (!c.expectInk) {
                    EXPECT_FALSE(anyInk);
                }
            }
        }
    }
}

TEST(TextSurface, UnusableSurfacesAreRefused) {
    std::vector<uint8_t> pixels(16 * 4, 0);
    TextDrawStyle style;
    BgraSurface none;
    EXPECT_FALSE(DrawTextOnSurface(none, Request(-12), u"x", 0, 0, kEverywhere, style));
    // Four pixels need 16 bytes, but the pitch is 8, so consecutive rows would overlap.
    BgraSurface shortRows{pixels.data(), 4, 4, 8};  // rows narrower than four pixels
    EXPECT_FALSE(DrawTextOnSurface(shortRows, Request(-12), u"x", 0, 0, kEverywhere, style));
    // Four rows of 16 bytes use the 64 byte buffer exactly. Empty text on it succeeds, which shows
    // that the refusals above come from the surface and not from the request.
    BgraSurface fine{pixels.data(), 4, 4, 16};
    EXPECT_TRUE(DrawTextOnSurface(fine, Request(-12), u"", 0, 0, kEverywhere, style));
}

}  // namespace
