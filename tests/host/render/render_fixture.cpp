/*
 * Builds the plain pictures, the colour check and the headless view that the rendering tests
 * share. SetUp makes the view and gives the host state a size of 400 × 300 pixels, on which the
 * tests' pixel positions rest; AddPicture then fills that state, and the fixture draws it on
 * request. Without a view the test is skipped and the state keeps its earlier size.
 */
#include "tests/host/render/render_fixture.h"

#include <cstdlib>

#include "host/host_error.h"

namespace korax::test {

RgbaImage SolidImage(uint32_t width, uint32_t height, uint32_t color) {
    RgbaImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * height);
    for (uint32_t& pixel : image.pixels) pixel = color;
    return image;
}

RgbaImage TwoToneImage(uint32_t side, uint32_t top, uint32_t bottom) {
    RgbaImage image = SolidImage(side, side, bottom);
    // Row 0 is the top. For an odd side the division rounds down, so the middle row takes the
    // bottom colour.
    for (uint32_t y = 0; y < side / 2; ++y)
        for (uint32_t x = 0; x < side; ++x) image.pixels[static_cast<size_t>(y) * side + x] = top;
    return image;
}

::testing::AssertionResult ColorNear(const host::Rgba& seen, uint32_t expected, int tolerance) {
    const int want[4] = {static_cast<int>(expected & 0xff), static_cast<int>(expected >> 8 & 0xff),
                         static_cast<int>(expected >> 16 & 0xff), static_cast<int>(expected >> 24)};
    const int got[4] = {seen.red, seen.green, seen.blue, seen.alpha};
    for (int i = 0; i < 4; ++i) {
        // The limit is inclusive, and alpha counts like the other channels.
        if (std::abs(want[i] - got[i]) > tolerance) {
            return ::testing::AssertionFailure() << "seen (" << got[0] << ", " << got[1] << ", " << got[2]
                                                 << ", " << got[3] << "), expected (" << want[0] << ", "
                                                 << want[1] << ", " << want[2] << ", " << want[3] << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

std::unique_ptr<host::HeadlessView> MakeViewOrReason(std::string& reason) {
    try {
        return std::make_unique<host::HeadlessView>();
    } catch (const host::HostError& error) {
        // Only a HostError becomes a reason; other exceptions pass through to the caller.
        reason = error.what();
        return nullptr;
    }
}

void RenderTest::SetUp() {
    std::string reason;
    view_ = MakeViewOrReason(reason);
    if (!view_) GTEST_SKIP() << reason;
    state_.environment.SetViewSize(400, 300);
}

GUID RenderTest::AddPicture(const std::u16string& layer, int32_t order, const PictureItem& item) {
    // The object below is given no layer name, so its layer has to be created before Add.
    state_.screen.CreateLayer(CString(layer.c_str()), true, order);
    host::ScreenObject object;
    object.id = NewGuid();
    object.kind = host::ScreenObjectKind::Picture;
    object.picture = item;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this method must
    // return the id.
    EXPECT_TRUE(state_.screen.Add(object));
    return object.id;
}

}  // namespace korax::test
