// Colour key, whole-picture transparency and colour picking on working copies.

#include "plugin/signboards/picture_alpha.h"

#include <gtest/gtest.h>

#include <climits>

#include "tests/plugin/signboards/fixtures.h"

using namespace KORAXAppLabel;
using fixtures::Bgra;

namespace {

constexpr Bgra kWhite{255, 255, 255, 255};

// Row 0: white, three near-whites, white already transparent; row 1: red half transparent, blue.
Bgra KeyFixture(int x, int y) {
    // Indexed as [y][x], each entry in the order blue, green, red, alpha. The three near-whites
    // differ from white by 1 in a single channel, one for each channel, so a key that allowed any
    // tolerance would catch them. White itself sits at (0, 0), (4, 0) and (2, 1).
    static const Bgra rows[2][5] = {
        {kWhite, {255, 255, 254, 255}, {255, 254, 255, 255}, {254, 255, 255, 255}, {255, 255, 255, 0}},
        {{0, 0, 255, 100}, {255, 0, 0, 255}, kWhite, {0, 0, 0, 255}, {10, 20, 30, 255}},
    };
    return rows[y][x];
}

}  // namespace

TEST(ApplyColorKey, MakesExactlyTheMatchingColourTransparentAndKeepsItsColourBytes) {
    fixtures::TempFolder folder;
    const CString path = fixtures::SavePicture(folder, "working.png", 5, 2, 32, KeyFixture);
    ASSERT_TRUE(ApplyColorKey(path, RGB(255, 255, 255)));
    CImage result = fixtures::LoadForCheck(path);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 5; ++x) {
            Bgra expected = KeyFixture(x, y);
            // Only alpha may change on a match; the colour bytes stay 255. The red pixel at (0, 1)
            // has to keep its alpha of 100, so the key must not reset the pixels it passes over to
            // opaque.
            if (expected.b == 255 && expected.g == 255 && expected.r == 255) expected.a = 0;
            EXPECT_EQ(fixtures::PixelAt(result, x, y), expected) << x << "," << y;
        }
    }
    // The channel order of the colour value: red is its lowest byte.
    ASSERT_TRUE(ApplyColorKey(path, RGB(30, 20, 10)));
    // Pixel (4, 1) is stored as blue 10, green 20, red 30, which RGB(30, 20, 10) matches. With red
    // and blue swapped the key would match nothing and its alpha would stay 255.
    EXPECT_EQ(fixtures::PixelAt(fixtures::LoadForCheck(path), 4, 1).a, 0);
    EXPECT_EQ(fixtures::PixelAt(fixtures::LoadForCheck(path), 1, 1).a, 255);
}

TEST(ApplyWholeAlpha, SetsOneLevelOnEveryVisiblePixelAndLeavesKeyedOnesTransparent) {
    fixtures::TempFolder folder;
    const CString path = fixtures::SavePicture(folder, "working.png", 5, 2, 32, KeyFixture);
    // The key has to come first: it gives the whites alpha 0, and the whole-picture level then
    // passes over pixels that are already at 0. In the other order the whites would take part as
    // visible pixels.
    ASSERT_TRUE(ApplyColorKey(path, RGB(255, 255, 255)));
    ASSERT_TRUE(ApplyWholeAlpha(path, 128));
    CImage result = fixtures::LoadForCheck(path);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 5; ++x) {
            Bgra expected = KeyFixture(x, y);
            const bool keyed = expected.b == 255 && expected.g == 255 && expected.r == 255;
            // The level replaces the old alpha and does not scale it: the red pixel goes from 100
            // to 128, where scaling would give about 50.
            expected.a = keyed ? 0 : 128;
            EXPECT_EQ(fixtures::PixelAt(result, x, y), expected) << x << "," << y;
        }
    }
    // The keyed whites are at 0 and the rest at 128. Pixels at 0 don't count as a second level, so
    // 128 is still reported as shared.
    EXPECT_EQ(GetUniformAlpha(path), 128);
    ASSERT_TRUE(ApplyWholeAlpha(path, 255));
    EXPECT_EQ(GetUniformAlpha(path), 255);
}

TEST(GetUniformAlpha, ReportsTheSharedPartialLevelOrOpaque) {
    fixtures::TempFolder folder;
    struct Case {
        const char* what;
        uint8_t first, second;
        int expected;
    };
    // Pixels at 0 are ignored, and a level from 1 to 254 is reported only if the remaining pixels
    // agree on it. Two visible levels, full opacity or no visible pixel give 255. For "transparent
    // and 100", 23 pixels are at 0 and one at 100, so the answer is 100.
    const Case cases[] = {
        {"all transparent", 0, 0, 255},
        {"transparent and 100", 0, 100, 100},
        {"100 only", 100, 100, 100},
        {"100 and 101", 100, 101, 255},
        {"100 and opaque", 100, 255, 255},
        {"opaque and 100", 255, 100, 255},
        {"level 1", 1, 0, 1},
        {"level 254", 254, 254, 254},
    };
    for (const Case& c : cases) {
        // The second level sits in one pixel at the end, so the scan has to reach it.
        const CString path = fixtures::SavePicture(folder, "levels.png", 6, 4, 32, [&c](int x, int y) {
            return Bgra{1, 2, 3, x == 5 && y == 3 ? c.second : c.first};
        });
        EXPECT_EQ(GetUniformAlpha(path), c.expected) << c.what;
    }
}

TEST(WorkingCopyOperations, RefuseFilesThatAreNotThirtyTwoBitAndLeaveThemAlone) {
    fixtures::TempFolder folder;
    // Solid white would match the key in every pixel, so a refusal here comes from the depth and
    // not from a lack of matches.
    const CString rgb = fixtures::SaveSolid(folder, "rgb.png", 3, 3, 24, kWhite);
    // Comparing file bytes and not pixels also catches a picture that was saved again with the
    // same content.
    const fixtures::Bytes before = fixtures::ReadBytes(folder.NativeFile("rgb.png"));
    EXPECT_FALSE(ApplyColorKey(rgb, RGB(255, 255, 255)));
    EXPECT_FALSE(ApplyWholeAlpha(rgb, 10));
    // The query has no separate failure value: a picture it cannot use reads as opaque.
    EXPECT_EQ(GetUniformAlpha(rgb), 255);
    EXPECT_EQ(fixtures::ReadBytes(folder.NativeFile("rgb.png")), before);

    const CString missing = folder.WindowsFile("missing.png");
    EXPECT_FALSE(ApplyColorKey(missing, 0));
    EXPECT_FALSE(ApplyWholeAlpha(missing, 0));
    EXPECT_EQ(GetUniformAlpha(missing), 255);
    EXPECT_FALSE(fixtures::Exists(folder.NativeFile("missing.png")));
}

TEST(GetPictureColorAt, MapsViewPointsOntoThePictureAndClampsToItsEdges) {
    fixtures::TempFolder folder;
    // 4 x 2 picture, each pixel its own colour; alpha does not show in the result.
    const auto pixel = [](int x, int y) {
        // Blue tells the row (0 or 100) and green the column (0, 50, 100 or 150), so a wrong
        // column or row gives a different colour. Column 0 is fully transparent and its colour
        // must still be returned.
        return Bgra{static_cast<uint8_t>(y * 100), static_cast<uint8_t>(x * 50), 7,
                    static_cast<uint8_t>(x * 20)};
    };
    const CString path = fixtures::SavePicture(folder, "grid.png", 4, 2, 32, pixel);
    const auto colour = [&](int x, int y) {
        const Bgra p = pixel(x, y);
        return RGB(p.r, p.g, p.b);
    };
    struct Case {
        int x, y;
        int column, row;
    };
    // View 40 x 20: 10 view pixels per picture pixel.
    const Case cases[] = {
        {0, 0, 0, 0},     {9, 9, 0, 0},       {10, 10, 1, 1},     {39, 19, 3, 1},           {25, 3, 2, 0},
        {40, 0, 3, 0},    {500, 5, 3, 0},     {5, 20, 0, 1},      {5, 999, 0, 1},           {-1, -1, 0, 0},
        {-500, 15, 0, 1}, {INT_MAX, 0, 3, 0}, {0, INT_MAX, 0, 1}, {INT_MIN, INT_MIN, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetPictureColorAt(path, c.x, c.y, 40, 20), colour(c.column, c.row)) << c.x << "," << c.y;
    }
    // White is the answer for a picture that does not load and for a view size of zero or less.
    // The grid's red is 7 throughout, so white here cannot have come from one of its pixels.
    EXPECT_EQ(GetPictureColorAt(folder.WindowsFile("missing.png"), 1, 1, 40, 20), 0xFFFFFFu);
    EXPECT_EQ(GetPictureColorAt(path, 1, 1, 0, 20), 0xFFFFFFu);
    EXPECT_EQ(GetPictureColorAt(path, 1, 1, 40, -3), 0xFFFFFFu);
}
