// The picture's storage contract: DIB layout, pixel access, colour tables, ownership.

#include "platform/picture/image.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

TEST(PictureLayout, BottomUpByDefaultTopDownOnRequest) {
    struct Case {
        int width, height, bpp, stride;
    };
    // Strides round up to 4 bytes: three 24-bit pixels take 9 bytes and get 12, while 33 one-bit
    // pixels take 5 and get 8.
    for (const Case& c : {Case{3, 2, 32, 12}, Case{3, 2, 24, 12}, Case{5, 2, 16, 12}, Case{9, 2, 8, 12},
                          Case{9, 2, 4, 8}, Case{33, 2, 1, 8}}) {
        SCOPED_TRACE(c.bpp);
        CImage up;
        ASSERT_TRUE(up.Create(c.width, c.height, c.bpp));
        // A bottom-up picture keeps its top row last in memory. GetBits still points at that top
        // row, so the pitch is negative and the next row down lies at a lower address.
        EXPECT_EQ(up.GetPitch(), -c.stride);
        EXPECT_EQ(up.GetBits(), up.GetPixelAddress(0, 0));
        EXPECT_EQ(static_cast<uint8_t*>(up.GetPixelAddress(0, 1)),
                  static_cast<uint8_t*>(up.GetBits()) - c.stride);
        // Below 8 bits several pixels share a byte, so pixel 1 has the same address as pixel 0.
        EXPECT_EQ(static_cast<uint8_t*>(up.GetPixelAddress(1, 0)),
                  static_cast<uint8_t*>(up.GetBits()) + (c.bpp >= 8 ? c.bpp / 8 : 0));
        CImage down;
        ASSERT_TRUE(down.Create(c.width, -c.height, c.bpp));
        EXPECT_EQ(down.GetHeight(), c.height);
        EXPECT_EQ(down.GetPitch(), c.stride);
        BITMAP info{};
        ASSERT_EQ(GetObject(HBITMAP(down), sizeof info, &info), int(sizeof info));
        EXPECT_EQ(info.bmHeight, -c.height);
        EXPECT_EQ(info.bmBits, down.GetBits());
    }
}

TEST(PictureLayout, CreateRefusesWhatCannotBe) {
    CImage image;
    EXPECT_FALSE(image.Create(0, 5, 24));
    EXPECT_FALSE(image.Create(5, 0, 24));
    EXPECT_FALSE(image.Create(5, 5, 3));
    // An alpha channel is accepted only at 32 bits.
    EXPECT_FALSE(image.Create(5, 5, 24, CImage::createAlphaChannel));
    EXPECT_TRUE(image.IsNull());
    ASSERT_TRUE(image.Create(5, 5, 32, CImage::createAlphaChannel));
    EXPECT_TRUE(image.HasAlphaChannel());
    // Create does not replace a picture already held; it fails until Destroy has been called.
    EXPECT_FALSE(image.Create(1, 1, 8));  // not null any more
    image.Destroy();
    EXPECT_TRUE(image.IsNull());
    EXPECT_EQ(image.GetBPP(), 0);
    EXPECT_EQ(image.GetPixelAddress(0, 0), nullptr);
}

TEST(PictureLayout, PixelsReadAndWriteAsColourReferences) {
    CImage image;
    ASSERT_TRUE(image.Create(2, 2, 32, CImage::createAlphaChannel));
    uint8_t* p = static_cast<uint8_t*>(image.GetPixelAddress(1, 1));
    p[3] = 77;
    image.SetPixel(1, 1, RGB(10, 20, 30));
    EXPECT_EQ(p[0], 30);  // blue first
    EXPECT_EQ(p[1], 20);
    EXPECT_EQ(p[2], 10);
    EXPECT_EQ(p[3], 77);  // alpha untouched
    EXPECT_EQ(image.GetPixel(1, 1), RGB(10, 20, 30));
    EXPECT_EQ(image.GetPixel(2, 0), CLR_INVALID);
    EXPECT_EQ(image.GetPixel(0, -1), CLR_INVALID);
    image.SetPixel(-1, 5, 0);  // ignored

    CImage grey;
    ASSERT_TRUE(grey.Create(4, 1, 4));  // a 16-level grey table
    // The 16 greys are 17 apart. The squared distance to 204 is 16 + 196 + 36 = 248, against 707
    // for 187, so entry 12 is chosen.
    grey.SetPixel(0, 0, RGB(200, 190, 210));
    EXPECT_EQ(grey.GetPixel(0, 0), RGB(204, 204, 204));  // the nearest entry
    grey.SetPixelIndexed(3, 0, 15);
    EXPECT_EQ(grey.GetPixel(3, 0), RGB(255, 255, 255));
    grey.SetPixelIndexed(2, 0, 16);  // out of the table: ignored
    EXPECT_EQ(grey.GetPixel(2, 0), RGB(0, 0, 0));

    CImage rgb16;
    ASSERT_TRUE(rgb16.Create(1, 1, 16));
    // Full and zero channels survive the narrowing to 16 bits exactly; values in between need not.
    rgb16.SetPixel(0, 0, RGB(255, 0, 255));
    EXPECT_EQ(rgb16.GetPixel(0, 0), RGB(255, 0, 255));
}

TEST(PictureLayout, ColourTableAndTransparentIndex) {
    CImage image;
    ASSERT_TRUE(image.Create(1, 1, 8));
    EXPECT_EQ(image.GetMaxColorTableEntries(), 256);
    // RGBQUAD starts with blue, so the first entry has red 3 and the second red 6.
    const RGBQUAD entries[2] = {{1, 2, 3, 0}, {4, 5, 6, 0}};
    // Only entries 254 and 255 fit, so two of the five are taken and the two-element array is not
    // read past its end.
    image.SetColorTable(254, 5, entries);  // cut at the table's end
    RGBQUAD read[3] = {};
    image.GetColorTable(253, 3, read);
    // Entry 253 was not written and still holds its level from the default grey table.
    EXPECT_EQ(read[0].rgbBlue, 253);
    EXPECT_EQ(read[1].rgbRed, 3);
    EXPECT_EQ(read[2].rgbRed, 6);
    EXPECT_EQ(image.GetTransparentColor(), -1);
    // Returns the previous index, with -1 meaning none. The chosen entry then reports alpha 0 and
    // the others 255.
    EXPECT_EQ(image.SetTransparentColor(9), -1);
    EXPECT_EQ(image.GetColorTableAlpha(9), 0);
    EXPECT_EQ(image.GetColorTableAlpha(8), 255);
    EXPECT_EQ(image.SetTransparentColor(-1), 9);
    EXPECT_EQ(image.GetTransparentColor(), -1);

    CImage direct;
    ASSERT_TRUE(direct.Create(1, 1, 24));
    EXPECT_FALSE(direct.IsIndexed());
    EXPECT_EQ(direct.GetMaxColorTableEntries(), 0);
}

TEST(PictureLayout, MovingHandsOverTheStorage) {
    CImage a;
    ASSERT_TRUE(a.Create(4, 4, 32, CImage::createAlphaChannel));
    // Kept to show that both moves pass on the same memory instead of copying the pixels.
    void* bits = a.GetBits();
    CImage b(std::move(a));
    EXPECT_TRUE(a.IsNull());
    EXPECT_EQ(b.GetBits(), bits);
    EXPECT_TRUE(b.HasAlphaChannel());
    CImage c;
    // The target already holds a picture, so the assignment has to replace it, unlike Create.
    ASSERT_TRUE(c.Create(1, 1, 8));
    c = std::move(b);
    EXPECT_EQ(c.GetWidth(), 4);
    EXPECT_EQ(c.GetBits(), bits);
}

}  // namespace
