/*
 * Checks that a packed picture unpacks to the picture it was made from, compares by content, and
 * takes much less room than the pixels of a text-like picture. Small builders make the inputs: one
 * joins a size to a list of pixels, one draws a repeating pattern of blank, solid and partly
 * covered pixels, and one repeats a single pixel. The tests share no state, so their order does
 * not matter.
 */
#include "sdk/packed_picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Does not require width times height pixels, which lets the cases below build pictures whose size
// and pixel count disagree.
RgbaImage Picture(uint32_t width, uint32_t height, std::vector<uint32_t> pixels) {
    RgbaImage picture;
    picture.width = width;
    picture.height = height;
    for (const uint32_t pixel : pixels) picture.pixels.push_back(pixel);
    return picture;
}

// A text picture as the host renders one: white at every coverage over blank pixels, in rows of
// blank runs, glyph cores and their edges.
RgbaImage TextLike(uint32_t width, uint32_t height) {
    std::vector<uint32_t> pixels;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // Phases 0 to 4 are blank, 5 and 6 solid, and 7 to 10 give alpha 80, 120, 160 and 200.
            // Each row starts 3 phases further on, so row 1 begins at phase 3.
            const uint32_t phase = (x + 3 * y) % 11;
            const uint32_t alpha = phase < 5 ? 0 : phase < 7 ? 255 : 40 * phase - 200;
            pixels.push_back(alpha ? 0x00FFFFFFu | alpha << 24 : 0u);
        }
    }
    return Picture(width, height, std::move(pixels));
}

std::vector<uint32_t> Repeat(uint32_t pixel, size_t count) {
    return std::vector<uint32_t>(count, pixel);
}

TEST(PackedPicture, GivesBackEveryPicture) {
    std::vector<uint32_t> noisy;
    // The factor is odd, so the products modulo 2^32 are all different and no run can form.
    for (uint32_t i = 0; i < 700; ++i) noisy.push_back(i * 2654435761u);
    std::vector<uint32_t> mixed = Repeat(0u, 300);
    // After the 300 blanks, pairs of 0x80FF0000 alternate with single pixels such as 0x80FF0003
    // and 0x80FF0006.
    for (uint32_t i = 0; i < 300; ++i) mixed.push_back(i % 3 ? 0x80FF0000u : 0x80FF0000u + i);
    const struct {
        std::string name;
        RgbaImage picture;
    } cases[] = {
        {"empty", RgbaImage()},
        {"a size without pixels", Picture(4, 2, {})},
        {"more pixels than its size", Picture(1, 1, {1u, 2u, 3u})},
        {"all blank", Picture(20, 10, Repeat(0u, 200))},
        {"one colour at every alpha", TextLike(123, 17)},
        {"transparent white is not blank", Picture(3, 1, {0x00FFFFFFu, 0u, 0xFFFFFFFFu})},
        {"two colours", Picture(2, 1, {0xFF0000FFu, 0xFF00FF00u})},
        {"runs longer than one control byte holds", Picture(1000, 1, Repeat(0xFF102030u, 1000))},
        {"pixels that never repeat", Picture(700, 1, noisy)},
        {"runs among literals", Picture(600, 1, mixed)},
    };
    for (const auto& [name, picture] : cases) {
        const PackedPicture packed(picture);
        EXPECT_EQ(packed.Unpack(), picture) << name;
        EXPECT_EQ(packed.Width(), picture.width) << name;
        EXPECT_EQ(packed.Height(), picture.height) << name;
    }
}

TEST(PackedPicture, EqualExactlyWhenThePicturesAre) {
    const RgbaImage text = TextLike(64, 16);
    RgbaImage oneAlphaOff = text;
    // Pixel 100 is column 36 of row 1, phase 6, so its alpha goes from 255 to 254.
    oneAlphaOff.pixels[100] ^= 0x01000000u;
    RgbaImage otherSize = text;
    // 16 x 64 has the same 1024 pixels in the same order; only the shape differs.
    otherSize.width = 16;
    otherSize.height = 64;
    EXPECT_EQ(PackedPicture(text), PackedPicture(TextLike(64, 16)));
    EXPECT_EQ(PackedPicture(text).Hash(), PackedPicture(TextLike(64, 16)).Hash());
    EXPECT_NE(PackedPicture(text), PackedPicture(oneAlphaOff));
    EXPECT_NE(PackedPicture(text), PackedPicture(otherSize));
    EXPECT_TRUE(PackedPicture(RgbaImage()).Empty());
    EXPECT_FALSE(PackedPicture(Picture(1, 1, {0u})).Empty());
}

TEST(PackedPicture, TextPicturesTakeAFractionOfTheirPixels) {
    const RgbaImage text = TextLike(123, 17);
    // 123 x 17 is 2091 pixels or 8364 bytes, so the packed form must stay below 2788.
    EXPECT_LT(PackedPicture(text).PackedBytes(), text.pixels.size() * sizeof(uint32_t) / 3);
}

}  // namespace
