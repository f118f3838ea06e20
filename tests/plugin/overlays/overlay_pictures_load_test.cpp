// Loading picture files into RgbaImage: plain, padded to a turnable square, and scaled.

#include "plugin/overlays/overlay_pictures_load.h"

#include <gtest/gtest.h>

#include <fstream>
#include <utility>

#include "platform/picture/image.h"
#include "sdk/scene_records.h"
#include "tests/plugin/overlays/overlay_fixture.h"

namespace overlay_test {
namespace {

using KORAXAppLabel::LoadRgbaImage;
using KORAXAppLabel::LoadRgbaImageScaled;
using KORAXAppLabel::LoadRgbaImageSquare;

// White with alpha 0: the value expected wherever the padded square is not covered by the picture.
constexpr uint32_t kBlank = 0x00FFFFFF;

// Every pixel tells where it came from: red the column, green the row, blue 7, alpha 200.
uint32_t Coordinates(int column, int row) {
    // The casts wrap at 256, so positions stay distinguishable only in pictures up to 256 pixels a
    // side; the largest drawn with this is 100 wide.
    return PackRgba(static_cast<uint8_t>(column), static_cast<uint8_t>(row), 7, 200);
}

// A target with recognisable content. Comparing with a fresh one afterwards shows whether a loader
// touched the size or the pixels.
RgbaImage Marked() {
    RgbaImage image;
    image.width = image.height = 1;
    image.pixels = HostVector<uint32_t>(1, 0x12345678);
    return image;
}

class LoadTest : public OverlayTest {};

TEST_F(LoadTest, ConvertsRowsFromTheTopWithStraightOrOpaqueAlpha) {
    SavePicture(Packs("rgba.png"), 3, 2, 32, Coordinates);
    SavePicture(Packs("rgb.png"), 3, 2, 24, Coordinates);

    RgbaImage rgba;
    ASSERT_TRUE(LoadRgbaImage(Windows(Packs("rgba.png")), rgba));
    ASSERT_EQ(rgba.width, 3u);
    ASSERT_EQ(rgba.height, 2u);
    ASSERT_EQ(rgba.pixels.size(), 6u);
    EXPECT_EQ(PixelOf(rgba, 0, 0), PackRgba(0, 0, 7, 200));
    // The last pixel checks both row order and straight alpha: premultiplying by 200/255 would
    // turn the blue 7 into about 5.
    EXPECT_EQ(PixelOf(rgba, 2, 1), PackRgba(2, 1, 7, 200));

    RgbaImage rgb;
    ASSERT_TRUE(LoadRgbaImage(Windows(Packs("rgb.png")), rgb));
    // The 24-bit file has no alpha, so the 200 is lost on saving and the loader has to supply 255.
    EXPECT_EQ(PixelOf(rgb, 1, 0), PackRgba(1, 0, 7, 255));
    EXPECT_EQ(PixelOf(rgb, 2, 1), PackRgba(2, 1, 7, 255));
}

TEST_F(LoadTest, RefusesMissingFilesAndDepthsOtherThan24And32) {
    SavePicture(Packs("palette.png"), 4, 4, 8, Coordinates);
    SaveBmp16(Packs("high-colour.bmp"), 4, 4);
    std::ofstream(Packs("broken.png")) << "\x89PNG not really";
    // Without this check a file that failed to decode would also make the loaders return false,
    // and the test would pass without reaching the depth rule.
    for (const auto& [name, depth] : {std::pair{"palette.png", 8}, std::pair{"high-colour.bmp", 16}}) {
        CImage decoded;  // the fixtures decode; only their depth is refused
        ASSERT_EQ(decoded.Load(Windows(Packs(name)).View()), S_OK) << name;
        ASSERT_EQ(decoded.GetBPP(), depth) << name;
    }

    RgbaImage untouched = Marked();
    EXPECT_FALSE(LoadRgbaImage(Windows(Packs("missing.png")), untouched));
    EXPECT_EQ(untouched, Marked()) << "a file that does not load leaves the target as it was";

    for (const char* name : {"palette.png", "high-colour.bmp", "broken.png"}) {
        // One target goes through both loaders. Its content after a refusal is left open; what
        // must hold is that the pixel count still matches width times height.
        RgbaImage target = Marked();
        EXPECT_FALSE(LoadRgbaImage(Windows(Packs(name)), target)) << name;
        EXPECT_FALSE(LoadRgbaImageSquare(Windows(Packs(name)), target)) << name;
        EXPECT_EQ(target.pixels.size(), size_t{target.width} * target.height) << name;
    }
}

// The side is the truncated diagonal, and each offset is half the leftover, rounded down: for 100
// x 50, (111 - 100) / 2 = 5 and (111 - 50) / 2 = 30.
struct SquareCase {
    int width;
    int height;
    uint32_t side;
    uint32_t column;  // of the picture's top-left pixel
    uint32_t row;
};

TEST_F(LoadTest, PadsToTheDiagonalWithThePictureCentred) {
    const SquareCase cases[] = {
        {100, 50, 111, 5, 30},  // diagonal 111.8, truncated
        {64, 64, 90, 13, 13},   // diagonal 90.5
        {3, 4, 5, 1, 0},        // an exact diagonal
        {1, 1, 1, 0, 0},
    };
    for (const SquareCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        SavePicture(Packs("square.png"), c.width, c.height, 32, Coordinates);
        RgbaImage square;
        ASSERT_TRUE(LoadRgbaImageSquare(Windows(Packs("square.png")), square));
        ASSERT_EQ(square.width, c.side);
        ASSERT_EQ(square.height, c.side);
        ASSERT_EQ(square.pixels.size(), size_t{c.side} * c.side);

        // For 100 x 50 the picture ends at column 5 + 100 - 1 = 104 and row 30 + 50 - 1 = 79.
        const uint32_t right = c.column + c.width - 1;
        const uint32_t bottom = c.row + c.height - 1;
        EXPECT_EQ(PixelOf(square, c.column, c.row), Coordinates(0, 0));
        EXPECT_EQ(PixelOf(square, right, bottom), Coordinates(c.width - 1, c.height - 1));
        // Each neighbour is checked only if it lies inside the square; column 0 minus 1 would wrap
        // to a huge unsigned value. The 1 x 1 case has no neighbours at all.
        if (c.column > 0) {
            EXPECT_EQ(PixelOf(square, c.column - 1, c.row), kBlank);
        }
        if (c.row > 0) {
            EXPECT_EQ(PixelOf(square, c.column, c.row - 1), kBlank);
        }
        if (right + 1 < c.side) {
            EXPECT_EQ(PixelOf(square, right + 1, bottom), kBlank);
        }
        // An odd leftover puts the extra line at the bottom or right: 3 x 4 in a side of 5 starts
        // at row 0 and leaves row 4 blank.
        if (bottom + 1 < c.side) {
            EXPECT_EQ(PixelOf(square, right, bottom + 1), kBlank);
        }
    }
}

// The square is sized and blanked even though the result is false, so a caller has to look at the
// result and not at the size.
TEST_F(LoadTest, SquareOfAPictureThatDoesNotConvertStaysBlank) {
    SavePicture(Packs("palette.png"), 100, 50, 8, Coordinates);
    RgbaImage square;
    EXPECT_FALSE(LoadRgbaImageSquare(Windows(Packs("palette.png")), square));
    ASSERT_EQ(square.width, 111u);
    ASSERT_EQ(square.pixels.size(), 111u * 111u);
    for (uint32_t value : square.pixels) ASSERT_EQ(value, kBlank);
}

TEST_F(LoadTest, ScalesToTheWidthKeepingAspectAndAlpha) {
    // With one colour everywhere, filtering between neighbours cannot change a pixel, so the
    // comparisons can be exact; blending against a background would still show, because alpha is
    // 128.
    const uint32_t tint = PackRgba(40, 90, 160, 128);
    SavePicture(Packs("wide.png"), 128, 64, 32, [&](int, int) { return tint; });

    RgbaImage scaled;
    // The height follows the width: 64 * 32 / 128 = 16, and for the enlargement below 64 * 300 /
    // 128 = 150.
    ASSERT_TRUE(LoadRgbaImageScaled(Windows(Packs("wide.png")), 32, scaled));
    ASSERT_EQ(scaled.width, 32u);
    ASSERT_EQ(scaled.height, 16u);
    ASSERT_EQ(scaled.pixels.size(), 32u * 16u);
    for (uint32_t value : scaled.pixels) ASSERT_EQ(value, tint);

    RgbaImage enlarged;
    ASSERT_TRUE(LoadRgbaImageScaled(Windows(Packs("wide.png")), 300, enlarged));
    EXPECT_EQ(enlarged.width, 300u);
    EXPECT_EQ(enlarged.height, 150u);
    // The far corner shows that the enlargement fills the whole target.
    EXPECT_EQ(PixelOf(enlarged, 299, 149), tint);
}

TEST_F(LoadTest, ScaledEdgeCases) {
    SavePicture(Packs("strip.png"), 100, 1, 32, Coordinates);
    SavePicture(Packs("palette.png"), 20, 10, 8, Coordinates);

    RgbaImage untouched = Marked();
    // The same missing file succeeds with width 0 and fails with width 32, so the width is tested
    // before the file is opened.
    EXPECT_TRUE(LoadRgbaImageScaled(Windows(Packs("missing.png")), 0, untouched)) << "width 0 reads nothing";
    EXPECT_EQ(untouched, Marked());
    EXPECT_FALSE(LoadRgbaImageScaled(Windows(Packs("missing.png")), 32, untouched));
    EXPECT_EQ(untouched, Marked());

    RgbaImage flat = Marked();
    // 1 * 32 / 100 leaves no row to draw, which counts as a failure and not as an empty success.
    EXPECT_FALSE(LoadRgbaImageScaled(Windows(Packs("strip.png")), 32, flat)) << "0.32 rows truncate to none";
    EXPECT_EQ(flat.pixels.size(), size_t{flat.width} * flat.height);

    // The stretch onto a 32-bit picture takes any depth the decoder reads, opaque.
    RgbaImage grey;
    // The same kind of 8-bit picture that the unscaled loaders refuse.
    ASSERT_TRUE(LoadRgbaImageScaled(Windows(Packs("palette.png")), 10, grey));
    EXPECT_EQ(grey.width, 10u);
    EXPECT_EQ(grey.height, 5u);
    EXPECT_EQ(PixelOf(grey, 0, 0) >> 24, 255u);
}

}  // namespace
}  // namespace overlay_test
