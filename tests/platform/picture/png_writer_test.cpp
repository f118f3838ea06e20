// Saving writes PNG whatever the extension, keeps straight alpha and replaces files whole.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "fixtures.h"
#include "platform/picture/image.h"

namespace {

using fixtures::Bytes;

// IHDR's bit depth and colour type.
std::pair<int, int> PngDepthAndType(const Bytes& png) {
    // The signature takes 8 bytes and the IHDR chunk then spends 4 on its length, 4 on its name
    // and 4 each on width and height, which puts the bit depth at offset 24 and the colour type at
    // 25. The result {-1, -1} equals no expected pair, so output that is not PNG fails the
    // comparison.
    if (png.size() < 26 || std::memcmp(png.data(), "\x89PNG\r\n\x1A\n", 8) != 0) return {-1, -1};
    return {png[24], png[25]};
}

// Writes the bytes directly in memory order, so the alpha is stored exactly as given. The image
// must be 32-bit: at fewer bits per pixel, p[3] would fall outside the pixel.
void SetBgra(CImage& image, int x, int y, uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
    uint8_t* p = static_cast<uint8_t*>(image.GetPixelAddress(x, y));
    p[0] = b;
    p[1] = g;
    p[2] = r;
    p[3] = a;
}

TEST(PngWriter, StraightAlphaRoundTripsWhateverTheExtension) {
    fixtures::TempFolder folder;
    CImage image;
    ASSERT_TRUE(image.Create(3, 2, 32, CImage::createAlphaChannel));
    SetBgra(image, 0, 0, 10, 20, 30, 0);    // transparent, colour kept
    SetBgra(image, 1, 0, 40, 50, 60, 128);  // half, not premultiplied
    SetBgra(image, 2, 0, 70, 80, 90, 255);
    SetBgra(image, 0, 1, 255, 255, 255, 1);
    for (const char* name : {"copy.jpg", "copy.bmp", "copy"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(image.Save(folder.WindowsFile(name)), S_OK);
        const Bytes file = fixtures::ReadBytes(folder.NativeFile(name));
        EXPECT_EQ(PngDepthAndType(file), std::make_pair(8, 6));  // 8-bit RGBA
        CImage back;
        ASSERT_EQ(back.Load(folder.WindowsFile(name)), S_OK);
        ASSERT_EQ(back.GetBPP(), 32);
        // Rows are compared one at a time through their own addresses, so nothing is assumed about
        // row order or padding. A row is 3 pixels of 4 bytes, hence 12.
        for (int y = 0; y < 2; ++y)
            EXPECT_EQ(std::memcmp(back.GetPixelAddress(0, y), image.GetPixelAddress(0, y), 12), 0)
                << "row " << y;
    }
}

TEST(PngWriter, EachDepthBecomesTheMatchingPngLayout) {
    struct Case {
        int bpp;
        uint32_t flags;
        std::pair<int, int> depthAndType;
        int reloadedBpp;
    };
    // PNG colour type 6 is RGBA, 2 is RGB and 3 is palette. Indexed images keep their depth, while
    // 16-bit pixels are widened to 8 bits a channel and so come back as 24-bit.
    const Case cases[] = {
        {32, 0, {8, 6}, 32},  // no alpha channel: RGBA, opaque
        {24, 0, {8, 2}, 24}, {16, 0, {8, 2}, 24}, {8, 0, {8, 3}, 8}, {4, 0, {4, 3}, 4}, {1, 0, {1, 3}, 1},
    };
    fixtures::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bpp);
        CImage image;
        ASSERT_TRUE(image.Create(5, 3, c.bpp, c.flags));
        // RGBQUAD starts with blue, so {1, 2, 3} is RGB(3, 2, 1), the colour painted below.
        // Putting it in the last entry (255, 15 or 1) gives that colour an exact match and uses
        // the highest index of the depth.
        if (image.IsIndexed()) {
            RGBQUAD last{1, 2, 3, 0};
            image.SetColorTable(unsigned(image.GetMaxColorTableEntries() - 1), 1, &last);
        }
        image.SetPixel(4, 2, RGB(3, 2, 1));
        image.SetPixel(0, 0, RGB(255, 255, 255));
        Bytes png;
        ASSERT_EQ(image.SaveToMemory(png), S_OK);
        EXPECT_EQ(PngDepthAndType(png), c.depthAndType);
        CImage back;
        ASSERT_EQ(back.LoadFromMemory(png.data(), png.size()), S_OK);
        EXPECT_EQ(back.GetBPP(), c.reloadedBpp);
        // The expected value is what the source image holds, not the colour passed to SetPixel,
        // since a palette or 16-bit image may store only a near colour.
        EXPECT_EQ(back.GetPixel(4, 2), image.GetPixel(4, 2));
        EXPECT_EQ(back.GetPixel(0, 0), image.GetPixel(0, 0));
        EXPECT_EQ(back.GetPixel(2, 1), image.GetPixel(2, 1));
        // Pixel (2, 1) was never painted, so its opaque alpha has to come from the save or the
        // load.
        if (c.bpp == 32) {
            EXPECT_EQ(static_cast<const uint8_t*>(back.GetPixelAddress(2, 1))[3], 255);
        }
    }
}

TEST(PngWriter, PaletteTransparencySurvives) {
    CImage image;
    ASSERT_TRUE(image.Create(2, 1, 8));
    image.SetTransparentColor(7);
    image.SetPixelIndexed(1, 0, 7);
    Bytes png;
    ASSERT_EQ(image.SaveToMemory(png), S_OK);
    CImage back;
    ASSERT_EQ(back.LoadFromMemory(png.data(), png.size()), S_OK);
    EXPECT_EQ(back.GetBPP(), 8);
    EXPECT_EQ(back.GetTransparentColor(), 7);
    // The raw index is checked, because two palette entries can share one colour.
    EXPECT_EQ(static_cast<const uint8_t*>(back.GetPixelAddress(1, 0))[0], 7);
}

TEST(PngWriter, ReplacesAnExistingFileWholeAndReportsFailures) {
    fixtures::TempFolder folder;
    // The old file is far longer than a 2 x 2 PNG, so overwriting it without truncation would
    // leave a tail of 'x' bytes and fail the comparison.
    const CString target = folder.Write("old.png", Bytes(100000, 'x'));
    CImage image;
    ASSERT_TRUE(image.Create(2, 2, 24));
    ASSERT_EQ(image.Save(target), S_OK);
    Bytes expected;
    ASSERT_EQ(image.SaveToMemory(expected), S_OK);
    EXPECT_EQ(fixtures::ReadBytes(folder.NativeFile("old.png")), expected);

    EXPECT_TRUE(FAILED(image.Save(folder.WindowsFile("no-such-folder\\x.png"))));
    const GUID jpegFormat{0xb96b3cae, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
    // The extension alone is ignored, but an explicit request for another format is refused.
    // GUID_NULL counts as no request.
    EXPECT_EQ(image.Save(folder.WindowsFile("x.jpg"), jpegFormat), E_NOTIMPL);
    EXPECT_EQ(image.Save(folder.WindowsFile("y.png"), GUID_NULL), S_OK);
    CImage empty;
    EXPECT_EQ(empty.Save(folder.WindowsFile("z.png")), E_INVALIDARG);
    EXPECT_FALSE(std::filesystem::exists(folder.NativeFile("z.png")));
}

}  // namespace
