// The overlay layers: placement by mode, hiding, order, blending, texture matrices, texts.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/host/render/render_fixture.h"

namespace korax::test {
namespace {

// The two colours lie 190 apart in both red and blue, far beyond the widest tolerance used with
// them, 40, so neither can pass for the other.
constexpr uint32_t kRed = Rgba(220, 30, 30);
constexpr uint32_t kBlue = Rgba(30, 30, 220);

// Position and size are fractions of the 400 × 300 view: x 0.25 is pixel 100 and a width of 0.1 is
// 40 pixels. The default mode centres the picture on its position.
PictureItem Item(RgbaImage image, double x, double y, double width, double height, uint32_t mode = 4) {
    PictureItem item;
    item.image = std::move(image);
    item.position.set(x, y, 0.0);
    item.width = width;
    item.height = height;
    item.mode = mode;
    return item;
}

class ScreenLayers : public RenderTest {};

TEST_F(ScreenLayers, PicturesSitWhereTheirModePlacesThem) {
    // Mode 4: centred on (100, 150); mode 7: bottom centre at (300, 150). Each 40 × 30 pixels.
    AddPicture(u"Centred", 10, Item(SolidImage(8, 8, kRed), 0.25, 0.5, 0.1, 0.1, 4));
    AddPicture(u"Anchored", 10, Item(SolidImage(8, 8, kBlue), 0.75, 0.5, 0.1, 0.1, 7));
    const host::Frame frame = Render();
    struct Probe {
        int x, y;
        bool red, blue;
    };
    // The centred picture covers x 80 to 120 and y 135 to 165, the anchored one x 280 to 320 and y
    // 120 to 150. The probes lie a few pixels to either side of these edges, so a small shift or a
    // wrong anchor shows.
    const Probe probes[] = {
        {100, 150, true, false},  {81, 136, true, false},
        {118, 163, true, false},                             // inside the centred one
        {78, 150, false, false},  {100, 168, false, false},  // just outside it
        {300, 140, false, true},  {300, 121, false, true},   // above the anchor
        {300, 155, false, false}, {300, 117, false, false},  // below it, above its top
    };
    for (const Probe& probe : probes) {
        const host::Rgba seen = frame.At(probe.x, probe.y);
        // Both colours are checked at every probe, so a point outside must show neither of them.
        EXPECT_EQ(ColorNear(seen, kRed, 2), probe.red) << probe.x << ", " << probe.y;
        EXPECT_EQ(ColorNear(seen, kBlue, 2), probe.blue) << probe.x << ", " << probe.y;
    }
}

TEST_F(ScreenLayers, HiddenObjectsAndLayersAreNotDrawn) {
    const GUID hidden = AddPicture(u"Shown", 10, Item(SolidImage(4, 4, kRed), 0.25, 0.5, 0.1, 0.1));
    state_.screen.Find(hidden)->hidden = true;
    AddPicture(u"Hidden layer", 10, Item(SolidImage(4, 4, kBlue), 0.75, 0.5, 0.1, 0.1));
    state_.screen.CreateLayer(u"Hidden layer", false, 10);  // an existing layer keeps its state
    const host::Frame before = Render();
    EXPECT_FALSE(ColorNear(before.At(100, 150), kRed, 30));

    // The same object is switched back on without being added again, which shows that each render
    // reads the flag afresh.
    state_.screen.Find(hidden)->hidden = false;
    const host::Frame after = Render();
    EXPECT_TRUE(ColorNear(after.At(100, 150), kRed, 2));
}

TEST_F(ScreenLayers, LayersDrawByOrderValueAndHalfTransparencyBlends) {
    // Made first but ordered above: the half-transparent red lies over the opaque blue.
    AddPicture(u"Top", 20, Item(SolidImage(4, 4, Rgba(255, 0, 0, 128)), 0.5, 0.5, 0.2, 0.2));
    AddPicture(u"Bottom", 10, Item(SolidImage(4, 4, Rgba(0, 0, 255)), 0.5, 0.5, 0.2, 0.2));
    const host::Frame frame = Render();
    // Red is 255 × 128 / 255 = 128 and the blue beneath keeps 127 parts of 255. Drawn in the order
    // of creation, the opaque blue would cover the red and give (0, 0, 255).
    EXPECT_TRUE(ColorNear(frame.At(200, 150), Rgba(128, 0, 127), 3));
}

TEST_F(ScreenLayers, TheTextureMatrixTurnsThePicture) {
    // A quarter turn (2.5π, the north arrow's turn for a camera looking east) brings the top to
    // the left edge.
    const double a = 2.5 * std::acos(-1.0);
    AcGeMatrix3d turn;
    // With cosine 0 and sine 1 the matrix maps picture to image coordinates as u' = 1 - v and v' =
    // u. The shifts in the last column keep the centre (0.5, 0.5) in place.
    turn.entry[0][0] = std::cos(a), turn.entry[0][1] = -std::sin(a);
    turn.entry[0][3] = (1 - std::cos(a) + std::sin(a)) / 2;
    turn.entry[1][0] = std::sin(a), turn.entry[1][1] = std::cos(a);
    turn.entry[1][3] = (1 - std::sin(a) - std::cos(a)) / 2;
    // 0.15 of 400 and 0.2 of 300 are both 60 pixels, so the picture is square, from 170 to 230
    // across and 120 to 180 down, and a quarter turn does not stretch it.
    const GUID id = AddPicture(u"Arrow", 20, Item(TwoToneImage(16, kRed, kBlue), 0.5, 0.5, 0.15, 0.2));
    const host::Frame upright = Render();
    EXPECT_TRUE(ColorNear(upright.At(200, 130), kRed, 2));
    EXPECT_TRUE(ColorNear(upright.At(200, 170), kBlue, 2));

    state_.screen.Find(id)->textureMatrix = turn;
    const host::Frame turned = Render();
    // Pixel 180 is u = 10 / 60, which becomes v' = 1/6, in the red top half of the image; pixel
    // 220 becomes v' = 5/6, in the blue half.
    EXPECT_TRUE(ColorNear(turned.At(180, 150), kRed, 2));
    EXPECT_TRUE(ColorNear(turned.At(220, 150), kBlue, 2));
}

TEST_F(ScreenLayers, PartsMappedOutsideThePictureShowNothing) {
    // Scale and shift that shows the right half of the image across the left half of the picture.
    AcGeMatrix3d shift;
    // The other entries stay as constructed, so only u changes, to u + 0.5.
    shift.entry[0][3] = 0.5;
    AddPicture(u"Window", 10, Item(SolidImage(4, 4, kRed), 0.5, 0.5, 0.2, 0.2));
    state_.screen.Find(state_.screen.LayersInOrder()[0]->objects[0])->textureMatrix = shift;
    const host::Frame frame = Render();
    // The picture spans 160 to 240 across. Pixel 170 is u = 0.125 and reads the image at 0.625;
    // pixel 230 is u = 0.875 and would read at 1.375, beyond the image, where neither repeating
    // nor stretching the edge may fill in red.
    EXPECT_TRUE(ColorNear(frame.At(170, 150), kRed, 2));
    EXPECT_FALSE(ColorNear(frame.At(230, 150), kRed, 40));
}

TEST_F(ScreenLayers, TextsShowWithTheirBackground) {
    constexpr uint32_t kBackground = Rgba(20, 160, 40);
    state_.screen.CreateLayer(u"Texts", true, 30);
    host::ScreenObject text;
    text.id = NewGuid();
    text.kind = host::ScreenObjectKind::Text;
    text.text.text = u"位置 X:1.000";
    text.text.height = 24;
    text.text.color = Rgba(255, 255, 255);
    text.text.mode = 0;  // top-left corner at the point
    text.text.position.set(0.25, 0.5, 0.0);
    text.backgroundColor = kBackground;
    ASSERT_TRUE(state_.screen.Add(text));
    const host::Frame frame = Render();
    // The corner is at (0.25 × 400, 0.5 × 300) = (100, 150), so this probe is just inside the
    // background and the next one just outside.
    EXPECT_TRUE(ColorNear(frame.At(101, 151), kBackground, 3));
    EXPECT_FALSE(ColorNear(frame.At(98, 148), kBackground, 40));
    // Counts near-white pixels along row 162, 12 pixels below the corner and so half of the text
    // height of 24. The wide tolerance lets softened glyph edges count.
    int textPixels = 0;
    for (int x = 100; x < 200; ++x)
        textPixels += ColorNear(frame.At(x, 162), Rgba(255, 255, 255), 60) ? 1 : 0;
    EXPECT_GT(textPixels, 3) << "the text's glyphs are drawn over its background";
}

TEST_F(ScreenLayers, BadObjectsAreLeftOut) {
    AddPicture(u"Bad", 10, Item(SolidImage(4, 4, kRed), std::nan(""), 0.5, 0.2, 0.2));
    PictureItem shortPixels = Item(SolidImage(4, 4, kRed), 0.5, 0.5, 0.2, 0.2);
    // Leaves 3 pixels where the stated 4 × 4 size needs 16, so drawing by width and height would
    // read past the end.
    shortPixels.image.pixels.resize(3);
    AddPicture(u"Bad", 10, shortPixels);
    AddPicture(u"Bad", 10, Item(SolidImage(4, 4, kRed), 0.5, 0.5, -0.2, 1e300));
    const GUID skewed = AddPicture(u"Bad", 10, Item(SolidImage(4, 4, kRed), 0.5, 0.5, 0.2, 0.2));
    // The picture is valid when added and goes bad only through its matrix, so the values have to
    // be checked when drawing as well.
    state_.screen.Find(skewed)->textureMatrix.entry[0][0] = std::nan("");
    // One render takes all four bad objects, so none of them may stop the frame from being made.
    const host::Frame frame = Render();
    EXPECT_FALSE(ColorNear(frame.At(200, 150), kRed, 40));
}

}  // namespace
}  // namespace korax::test
