// The once-per-process overlay pictures and the mini-map's frame picture.

#include "plugin/overlays/overlay_pictures.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/paths.h"
#include "platform/resources.h"
#include "plugin/overlays/overlay_pictures_frame.h"
#include "plugin/overlays/overlay_pictures_load.h"
#include "plugin/state/app.h"
#include "tests/plugin/overlays/overlay_fixture.h"

namespace overlay_test {
namespace {

using KORAXAppLabel::BuildViewportFrameImage;
using KORAXAppLabel::GetOverlayPictures;
using KORAXAppLabel::kFrameInsideColor;
using KORAXAppLabel::kFrameMiddleColor;
using KORAXAppLabel::kFrameOuterColor;

uint32_t CloseButtonPixel(int column, int row) {
    // Green and blue grow by 10 a step, reaching 150 at column or row 15, so a 16 x 16 button
    // never wraps a byte. Alpha is 255 because the 24-bit resource holds none.
    return PackRgba(200, static_cast<uint8_t>(column * 10), static_cast<uint8_t>(row * 10), 255);
}

uint32_t ArrowPixel(int column, int row) {
    // The first 32 columns are opaque and the rest transparent, so a 64-wide arrow has one half of
    // each, while one 32 wide or less is opaque throughout.
    return PackRgba(static_cast<uint8_t>(column), static_cast<uint8_t>(row), 99, column < 32 ? 255 : 0);
}

class OverlayPicturesTest : public OverlayTest {
  protected:
    // Has to run before the first call that builds the overlay pictures, since they are built once
    // and later changes to the files are not seen.
    void InstallDefaults() {
        InstallCloseButton(16, 16, CloseButtonPixel);
        SavePicture(Packs("NorthLabel.png"), 64, 64, 32, ArrowPixel);
        SavePicture(Packs("Camera.png"), 40, 30, 24, [](int, int) { return PackRgba(1, 2, 3, 255); });
    }
};

TEST_F(OverlayPicturesTest, BuildsEveryMemberOnceFromTheResourceAndThePacksFolder) {
    InstallDefaults();
    const KORAXAppLabel::OverlayPictures& pictures = GetOverlayPictures();

    ASSERT_EQ(pictures.closeButton.width, 16u);
    ASSERT_EQ(pictures.closeButton.height, 16u);
    EXPECT_EQ(PixelOf(pictures.closeButton, 0, 0), CloseButtonPixel(0, 0));
    // A picture read upside down would give row 12 here, with blue 120 instead of 30.
    EXPECT_EQ(PixelOf(pictures.closeButton, 15, 3), CloseButtonPixel(15, 3)) << "rows run from the top";

    EXPECT_EQ(pictures.cameraMarker.width, 50u);  // the diagonal of 40 x 30
    EXPECT_EQ(pictures.cameraMarker.height, 50u);
    // The 40 x 30 picture sits centred in its square of 50: (50 - 40) / 2 = 5 columns and (50 -
    // 30) / 2 = 10 rows in.
    EXPECT_EQ(PixelOf(pictures.cameraMarker, 5, 10), PackRgba(1, 2, 3, 255));
    EXPECT_EQ(pictures.northArrow.width, 90u);
    // 64 x 64 has a diagonal of 90.5, so the side is 90 and the picture starts at (90 - 64) / 2 =
    // 13.
    EXPECT_EQ(PixelOf(pictures.northArrow, 13, 13), ArrowPixel(0, 0));
    EXPECT_EQ(pictures.innerNorthArrow.width, 32u) << "InnerNorthLabelWidthPixels defaults to 32";
    EXPECT_EQ(pictures.innerNorthArrow.height, 32u);

    // Later calls see the same pictures whatever happened to the files and settings since.
    std::filesystem::remove(Packs("NorthLabel.png"));
    std::filesystem::remove(Packs("Camera.png"));
    // The new name points to a file that does not exist, so a rebuild would lose the arrow and
    // show in the widths below.
    SetSetting(u"NorthLabel", u"PictureName", u"Other.png");
    clock += 10000;
    const KORAXAppLabel::OverlayPictures& again = GetOverlayPictures();
    // Equal addresses mean the caller gets a reference to one lasting object, not a rebuilt copy.
    EXPECT_EQ(&again, &pictures);
    EXPECT_EQ(again.northArrow.width, 90u);
    EXPECT_EQ(again.cameraMarker.width, 50u);
}

TEST_F(OverlayPicturesTest, SettingsNameTheArrowAndBoundTheInnerWidth) {
    SetSetting(u"NorthLabel", u"PictureName", u"Arrow.png");
    // Both settings are written before the first request for the pictures, the only moment at
    // which they count.
    SetSetting(u"ViewportConfig", u"InnerNorthLabelWidthPixels", u"500");
    SavePicture(Packs("Arrow.png"), 64, 32, 32, ArrowPixel);
    // A decoy under the default name: if the setting were ignored, the arrow's side would be 14,
    // the diagonal of 10 x 10, and not 71.
    SavePicture(Packs("NorthLabel.png"), 10, 10, 32, ArrowPixel);

    const KORAXAppLabel::OverlayPictures& pictures = GetOverlayPictures();
    EXPECT_EQ(pictures.northArrow.width, 71u);  // the diagonal of 64 x 32 is 71.55
    // 500 is cut to 100, and the height follows the cut width: 32 * 100 / 64 = 50.
    EXPECT_EQ(pictures.innerNorthArrow.width, 100u);
    EXPECT_EQ(pictures.innerNorthArrow.height, 50u);
}

// Needs no host, as the function works on its argument alone. The negative case matters because
// the result is unsigned: -7 has to become 1 and not wrap to a huge width.
TEST(InnerNorthArrowWidth, IsKeptWithinOneToAHundred) {
    const std::pair<int, uint32_t> cases[] = {{-7, 1},    {0, 1},     {1, 1},    {32, 32},
                                              {100, 100}, {101, 100}, {500, 100}};
    for (const auto& [setting, width] : cases)
        EXPECT_EQ(KORAXAppLabel::ClampInnerNorthArrowWidth(setting), width) << setting;
}

TEST_F(OverlayPicturesTest, AMissingSourceLeavesOnlyItsMemberEmpty) {
    SavePicture(Packs("NorthLabel.png"), 64, 64, 32, ArrowPixel);
    // Removes the module's registered resources before the first build, so the bitmap lookup finds
    // nothing while the arrow file is still there.
    UnregisterModuleResources(KORAXAppLabel::GetPluginResourceHandle());  // no close-button bitmap

    const KORAXAppLabel::OverlayPictures& pictures = GetOverlayPictures();
    EXPECT_EQ(pictures.closeButton, RgbaImage());
    EXPECT_EQ(pictures.cameraMarker, RgbaImage()) << "no Camera.png in the packs folder";
    // Both arrows come from the same file, so they are filled together even though the other two
    // sources are absent.
    EXPECT_EQ(pictures.northArrow.width, 90u);
    EXPECT_EQ(pictures.innerNorthArrow.width, 32u);
}

TEST_F(OverlayPicturesTest, FrameHasThreeRingsWithTheCloseButtonAndTheInnerArrowInItsCorner) {
    InstallDefaults();
    RgbaImage frame;
    ASSERT_TRUE(BuildViewportFrameImage(frame, 390, 260));
    ASSERT_EQ(frame.width, 390u);
    ASSERT_EQ(frame.height, 260u);
    ASSERT_EQ(frame.pixels.size(), 390u * 260u);

    // The diagonal walks through the border one ring at a time: outer colour, middle colour, outer
    // colour again, and from 3 pixels in the inside.
    EXPECT_EQ(PixelOf(frame, 0, 0), kFrameOuterColor);
    EXPECT_EQ(PixelOf(frame, 1, 1), kFrameMiddleColor);
    EXPECT_EQ(PixelOf(frame, 2, 2), kFrameOuterColor);
    EXPECT_EQ(PixelOf(frame, 3, 3), kFrameInsideColor);
    EXPECT_EQ(PixelOf(frame, 200, 259), kFrameOuterColor);
    EXPECT_EQ(PixelOf(frame, 200, 258), kFrameMiddleColor);
    EXPECT_EQ(PixelOf(frame, 200, 257), kFrameOuterColor);
    // On the right the border is 3 pixels wide too, so column 386 is the last inside one and 387
    // to 389 are rings.
    EXPECT_EQ(PixelOf(frame, 386, 100), kFrameInsideColor);
    EXPECT_EQ(PixelOf(frame, 387, 100), kFrameOuterColor);
    EXPECT_EQ(PixelOf(frame, 1, 100), kFrameMiddleColor);

    // Close button: columns 373 to 388, rows 1 to 16.
    EXPECT_EQ(PixelOf(frame, 373, 1), CloseButtonPixel(0, 0));
    // The button ends one pixel short of the right edge: 390 - 1 - 16 = 373 is its first column.
    // It covers the two inner rings there but leaves the outermost one whole, as the next two
    // checks show.
    EXPECT_EQ(PixelOf(frame, 388, 16), CloseButtonPixel(15, 15));
    EXPECT_EQ(PixelOf(frame, 389, 1), kFrameOuterColor);
    EXPECT_EQ(PixelOf(frame, 380, 0), kFrameOuterColor);
    EXPECT_EQ(PixelOf(frame, 380, 17), kFrameInsideColor);

    // Inner north arrow: columns 341 to 372, rows 21 to 52, its pixels replacing the frame's.
    const RgbaImage& inner = GetOverlayPictures().innerNorthArrow;
    ASSERT_EQ(inner.width, 32u);
    // The arrow ends where the button begins: 373 - 32 = 341.
    EXPECT_EQ(PixelOf(frame, 341, 21), PixelOf(inner, 0, 0));
    // This corner comes from the arrow's transparent half, so it shows that transparent pixels are
    // copied as they are and not blended with the inside colour.
    EXPECT_EQ(PixelOf(frame, 372, 52), PixelOf(inner, 31, 31));
    EXPECT_EQ(PixelOf(frame, 356, 40), PixelOf(inner, 15, 19));
    // The three checks from here probe just outside the arrow on the left, above and below; row 53
    // is 21 + 32, the first row under it.
    EXPECT_EQ(PixelOf(frame, 340, 21), kFrameInsideColor);
    EXPECT_EQ(PixelOf(frame, 341, 20), kFrameInsideColor);
    EXPECT_EQ(PixelOf(frame, 341, 53), kFrameInsideColor);
}

TEST_F(OverlayPicturesTest, FrameCutsWhatDoesNotFit) {
    InstallCloseButton(16, 16, CloseButtonPixel);
    // At the default inner width of 32 this picture keeps its full height of 64, more than the 19
    // rows left under row 21 in a frame 40 high.
    SavePicture(Packs("NorthLabel.png"), 32, 64, 32, ArrowPixel);  // inner arrow 32 x 64

    RgbaImage frame;
    ASSERT_TRUE(BuildViewportFrameImage(frame, 60, 40));
    const RgbaImage& inner = GetOverlayPictures().innerNorthArrow;
    ASSERT_EQ(inner.height, 64u);
    // The same placement in a narrower frame: 60 - 1 - 16 = 43 for the button, and 43 - 32 = 11
    // for the arrow.
    EXPECT_EQ(PixelOf(frame, 11, 21), PixelOf(inner, 0, 0));
    // Frame row 39 is the last one, and 39 - 21 = 18 is the last arrow row that gets drawn.
    EXPECT_EQ(PixelOf(frame, 42, 39), PixelOf(inner, 31, 18)) << "cut at the frame's bottom edge";

    // Frames smaller than what goes on them keep their own size and rings.
    for (const auto& [width, height] : {std::pair{10u, 10u}, std::pair{1u, 1u}, std::pair{0u, 5u}}) {
        RgbaImage small;
        ASSERT_TRUE(BuildViewportFrameImage(small, width, height));
        EXPECT_EQ(small.pixels.size(), size_t{width} * height);
    }
}

}  // namespace
}  // namespace overlay_test

namespace overlay_test {
namespace {

// Sum of alpha over the columns left and right of the middle, and over the rows above and below.
struct AlphaBalance {
    uint64_t left = 0, right = 0, top = 0, bottom = 0;
};

// A pixel counts as left or top when its centre lies before the middle. Width 4 splits into
// columns 0, 1 and 2, 3; with width 5 the middle column 2 counts as right.
AlphaBalance BalanceOf(const RgbaImage& image) {
    AlphaBalance balance;
    for (uint32_t row = 0; row < image.height; ++row) {
        for (uint32_t column = 0; column < image.width; ++column) {
            const uint32_t alpha = image.pixels[size_t{row} * image.width + column] >> 24;
            (2 * column + 1 < image.width ? balance.left : balance.right) += alpha;
            (2 * row + 1 < image.height ? balance.top : balance.bottom) += alpha;
        }
    }
    return balance;
}

TEST(ExamplePacks, ShipAnUpwardArrowAndACameraLookingRight) {
    // The trailing slash is needed because the file names are appended directly. The pictures are
    // read from the source tree, so no host or packs folder is set up.
    const CString packs = FromNativePath(std::string(KORAX_SOURCE_DIR) + "/examples/packs/");

    RgbaImage arrow;
    ASSERT_TRUE(KORAXAppLabel::LoadRgbaImage(packs + u"NorthLabel.png", arrow));
    EXPECT_EQ(arrow.width, 64u);
    EXPECT_EQ(arrow.height, 64u);
    // The tip: the topmost opaque pixel lies on the middle columns, in the top tenth.
    uint32_t tipRow = arrow.height, tipColumn = 0;
    // The break leaves only the inner loop; the changed tipRow then ends the outer one. The result
    // is the leftmost opaque pixel of the first row that has one, and without any, tipRow stays at
    // the height and the check below fails.
    for (uint32_t row = 0; row < arrow.height && tipRow == arrow.height; ++row)
        for (uint32_t column = 0; column < arrow.width; ++column)
            if (PixelOf(arrow, column, row) >> 24 == 255) {
                tipRow = row;
                tipColumn = column;
                break;
            }
    EXPECT_LT(tipRow, 7u);
    // The middle of columns 0 to 63 is 31.5, and the tolerance accepts columns 30 to 33.
    EXPECT_NEAR(tipColumn, 31.5, 2.0);
    EXPECT_EQ(PixelOf(arrow, 0, 0) >> 24, 0u) << "transparent around the arrow";

    RgbaImage camera;
    ASSERT_TRUE(KORAXAppLabel::LoadRgbaImageSquare(packs + u"Camera.png", camera));
    // The padding is transparent and adds nothing to the sums, so they describe the picture
    // itself.
    const AlphaBalance balance = BalanceOf(camera);
    EXPECT_GT(balance.right, 2 * balance.left) << "the view cone opens to the right edge";
    // Allows a difference of 5 percent of the top sum, which leaves room for an odd row counted as
    // bottom.
    EXPECT_NEAR(static_cast<double>(balance.top), static_cast<double>(balance.bottom), balance.top * 0.05);
}

}  // namespace
}  // namespace overlay_test
