// Device contexts and bitmaps: selection rules, fills, pixel reads, and the stretching filters.

#include "platform/picture/dc.h"

#include <gtest/gtest.h>

#include "platform/picture/image.h"

namespace {

// A memory context holding a fresh compatible bitmap; both released at the end.
struct Canvas {
    // Members are initialised in declaration order: the context, then the bitmap made from it,
    // then the selection that needs both. Reordering them would use a handle before it is set.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap;
    HGDIOBJ previous;
    Canvas(int w, int h) : bitmap(CreateCompatibleBitmap(dc, w, h)), previous(SelectObject(dc, bitmap)) {}
    ~Canvas() {
        // The earlier bitmap goes back first because a bitmap that is still selected refuses to be
        // deleted.
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

// Reads the red channel only, which is enough for pictures made by RedPicture. A width beyond the
// bitmap would add 255, the red byte of CLR_INVALID.
std::vector<int> RedRow(HDC dc, int y, int width) {
    std::vector<int> reds;
    for (int x = 0; x < width; ++x) reds.push_back(GetRValue(GetPixel(dc, x, y)));
    return reds;
}

TEST(DeviceContext, SelectionFollowsTheWindowsRules) {
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    BITMAP stock{};
    ASSERT_EQ(GetObject(GetCurrentBitmap(dc), sizeof stock, &stock), int(sizeof stock));
    EXPECT_EQ(stock.bmWidth, 1);
    EXPECT_EQ(stock.bmBitsPixel, 1);

    HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 3);
    ASSERT_NE(bitmap, nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    EXPECT_NE(previous, nullptr);
    EXPECT_EQ(GetCurrentBitmap(dc), bitmap);

    HDC other = CreateCompatibleDC(dc);
    EXPECT_EQ(SelectObject(other, bitmap), nullptr);  // one context at a time
    EXPECT_FALSE(DeleteObject(bitmap));               // still selected
    // Selecting hands back the outgoing bitmap, which is then free to be deleted.
    EXPECT_EQ(SelectObject(dc, previous), bitmap);
    EXPECT_TRUE(DeleteObject(bitmap));

    // Stale handles fail quietly.
    EXPECT_EQ(SelectObject(dc, bitmap), nullptr);
    EXPECT_FALSE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteDC(other));
    EXPECT_FALSE(DeleteDC(other));
    EXPECT_EQ(GetPixel(other, 0, 0), CLR_INVALID);
    EXPECT_EQ(CreateCompatibleDC(other), nullptr);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 0, 5), nullptr);
}

TEST(DeviceContext, FillsAreClippedAndPixelsReadBack) {
    Canvas canvas(5, 4);
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), RGB(0, 0, 0));  // new bitmaps are black
    EXPECT_TRUE(FillSolidRect(canvas.dc, RECT{-3, -3, 100, 100}, RGB(255, 255, 255)));
    HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
    // Covers x 1 and 2 on row 1 alone, since right 3 and bottom 2 lie outside the rectangle.
    const RECT band{1, 1, 3, 2};
    EXPECT_NE(FillRect(canvas.dc, &band, brush), 0);
    DeleteObject(brush);
    EXPECT_EQ(GetPixel(canvas.dc, 1, 1), RGB(10, 20, 30));
    EXPECT_EQ(GetPixel(canvas.dc, 2, 1), RGB(10, 20, 30));
    EXPECT_EQ(GetPixel(canvas.dc, 3, 1), RGB(255, 255, 255));  // right edge exclusive
    EXPECT_EQ(GetPixel(canvas.dc, 1, 2), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(canvas.dc, 5, 0), CLR_INVALID);
    EXPECT_EQ(SetPixel(canvas.dc, 4, 3, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(canvas.dc, 4, 3), RGB(1, 2, 3));
    EXPECT_EQ(SetStretchBltMode(canvas.dc, HALFTONE), BLACKONWHITE);
    // An unknown mode returns 0 and leaves the earlier mode in force, as the next line confirms.
    EXPECT_EQ(SetStretchBltMode(canvas.dc, 99), 0);
    EXPECT_EQ(GetStretchBltMode(canvas.dc), HALFTONE);
}

// A picture whose pixel (x, y) has red `reds[y][x]`.
CImage RedPicture(const std::vector<std::vector<int>>& reds) {
    CImage image;
    // The width comes from the first row, so `reds` needs at least one row and none longer than
    // the first.
    image.Create(int(reds[0].size()), int(reds.size()), 24);
    for (size_t y = 0; y < reds.size(); ++y)
        for (size_t x = 0; x < reds[y].size(); ++x) image.SetPixel(int(x), int(y), RGB(reds[y][x], 0, 0));
    return image;
}

TEST(Stretching, HalftoneAveragesWhenShrinkingAndInterpolatesWhenEnlarging) {
    struct Case {
        const char* name;
        std::vector<std::vector<int>> source;
        int width, height, mode;
        std::vector<std::vector<int>> expected;
    };
    const std::vector<std::vector<int>> checker = {
        {0, 255, 0, 255}, {255, 0, 255, 0}, {0, 255, 0, 255}, {255, 0, 255, 0}};
    // Halftone weighs source pixels by the area covered: a 2 x 2 checker block gives 510 / 4 =
    // 127.5, so 128, and three pixels onto two give (0 + 255 / 2) / 1.5 = 85. Enlarging two pixels
    // to four samples at -0.25, 0.25, 0.75 and 1.25, with the ends clamped, hence 0, 50, 150, 200.
    const Case cases[] = {
        {"shrink_checker", checker, 2, 2, HALFTONE, {{128, 128}, {128, 128}}},
        {"shrink_by_a_fraction", {{0, 255, 0}}, 2, 1, HALFTONE, {{85, 85}}},
        {"enlarge", {{0, 200}}, 4, 1, HALFTONE, {{0, 50, 150, 200}}},
        {"same_size_copies", {{7, 8, 9}}, 3, 1, HALFTONE, {{7, 8, 9}}},
        {"nearest_picks_pixels", checker, 2, 2, COLORONCOLOR, {{0, 0}, {0, 0}}},
        {"nearest_enlarge", {{0, 200}}, 4, 1, COLORONCOLOR, {{0, 0, 200, 200}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CImage picture = RedPicture(c.source);
        Canvas canvas(c.width, c.height);
        // The filter is a property of the target context, so it must be set before the picture is
        // drawn.
        SetStretchBltMode(canvas.dc, c.mode);
        ASSERT_TRUE(picture.StretchBlt(canvas.dc, 0, 0, c.width, c.height));
        for (int y = 0; y < c.height; ++y) EXPECT_EQ(RedRow(canvas.dc, y, c.width), c.expected[size_t(y)]);
    }
}

TEST(Stretching, ClipsMirrorsAndCopiesBetweenContexts) {
    const CImage picture = RedPicture({{10, 20, 30, 40}});
    Canvas canvas(3, 1);
    // Off the left edge: only the visible part is drawn.
    ASSERT_TRUE(picture.StretchBlt(canvas.dc, -2, 0, 4, 1));
    // Drawn one to one from x -2, the values 10 and 20 fall outside, 30 and 40 land on 0 and 1,
    // and pixel 2 keeps its initial black.
    EXPECT_EQ(RedRow(canvas.dc, 0, 3), (std::vector<int>{30, 40, 0}));
    // A negative width mirrors.
    ASSERT_TRUE(picture.StretchBlt(canvas.dc, 3, 0, -3, 1, 0, 0, 3, 1));
    // Starting at 3 with width -3 covers pixels 2, 1 and 0 in that order, so source pixel 0 ends
    // up rightmost.
    EXPECT_EQ(RedRow(canvas.dc, 0, 3), (std::vector<int>{30, 20, 10}));

    // The borrowed context stays in use until the last BitBlt from it, and is paired with
    // ReleaseDC at the end.
    HDC source = picture.GetDC();
    Canvas copy(3, 1);
    EXPECT_TRUE(BitBlt(copy.dc, 0, 0, 3, 1, source, 1, 0, SRCCOPY));
    EXPECT_EQ(RedRow(copy.dc, 0, 3), (std::vector<int>{20, 30, 40}));
    EXPECT_FALSE(BitBlt(copy.dc, 0, 0, 3, 1, source, 0, 0, 0x00660046));  // SRCINVERT: not offered
    // WHITENESS reads no source, so a null source context is accepted.
    EXPECT_TRUE(BitBlt(copy.dc, 0, 0, 1, 1, nullptr, 0, 0, WHITENESS));
    EXPECT_EQ(GetPixel(copy.dc, 0, 0), RGB(255, 255, 255));
    picture.ReleaseDC();
}

TEST(Stretching, AlphaBytesSurviveACopyBetween32BitPictures) {
    CImage source;
    ASSERT_TRUE(source.Create(4, 2, 32, CImage::createAlphaChannel));
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y) {
            // Bytes lie in the order blue, green, red, alpha. Alpha is 0, 60, 120 or 180 by
            // column, so it reveals which source column a copied pixel came from.
            uint8_t* p = static_cast<uint8_t*>(source.GetPixelAddress(x, y));
            p[0] = 1, p[1] = 2, p[2] = 3, p[3] = uint8_t(x * 60);
        }
    CImage target;
    ASSERT_TRUE(target.Create(2, 1, 32, CImage::createAlphaChannel));
    HDC dc = target.GetDC();
    // Picking instead of averaging keeps the alpha values recognisable: halving the width takes
    // columns 1 and 3, hence 60 and 180 below.
    SetStretchBltMode(dc, COLORONCOLOR);
    ASSERT_TRUE(source.StretchBlt(dc, 0, 0, 2, 1));
    target.ReleaseDC();
    EXPECT_EQ(static_cast<const uint8_t*>(target.GetPixelAddress(0, 0))[3], 60);
    EXPECT_EQ(static_cast<const uint8_t*>(target.GetPixelAddress(1, 0))[3], 180);
    EXPECT_EQ(target.GetPixel(1, 0), RGB(3, 2, 1));

    // A picture without alpha drawn onto a 32-bit one comes out opaque.
    const CImage opaque = RedPicture({{9}});
    dc = target.GetDC();
    ASSERT_TRUE(opaque.StretchBlt(dc, 0, 0, 1, 1));
    target.ReleaseDC();
    EXPECT_EQ(static_cast<const uint8_t*>(target.GetPixelAddress(0, 0))[3], 255);
}

TEST(Stretching, DrawBlendsStraightAlphaAndIndexedPicturesUseTheirTable) {
    CImage layer;
    ASSERT_TRUE(layer.Create(2, 1, 32, CImage::createAlphaChannel));
    uint8_t* p = static_cast<uint8_t*>(layer.GetPixelAddress(0, 0));
    p[0] = 0, p[1] = 0, p[2] = 255, p[3] = 128;  // half red
    p[4] = 0, p[5] = 0, p[6] = 255, p[7] = 0;    // invisible red
    Canvas canvas(2, 1);
    FillSolidRect(canvas.dc, RECT{0, 0, 2, 1}, RGB(255, 255, 255));
    ASSERT_TRUE(layer.Draw(canvas.dc, 0, 0));
    // Over white, green becomes 255 * (255 - 128) / 255 = 127, while red stays at 255 because both
    // layers have it full.
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), RGB(255, 127, 127));
    EXPECT_EQ(GetPixel(canvas.dc, 1, 0), RGB(255, 255, 255));

    CImage indexed;
    ASSERT_TRUE(indexed.Create(2, 1, 1));
    // RGBQUAD stores blue first, so the entries are red 200 and blue 50.
    const RGBQUAD table[2] = {{0, 0, 200, 0}, {50, 0, 0, 0}};
    indexed.SetColorTable(0, 2, table);
    indexed.SetPixelIndexed(1, 0, 1);
    ASSERT_TRUE(indexed.Draw(canvas.dc, 0, 0));
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), RGB(200, 0, 0));
    EXPECT_EQ(GetPixel(canvas.dc, 1, 0), RGB(0, 0, 50));
}

TEST(FrameworkWrappers, OwnTheirHandles) {
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 6, 6));
    HBITMAP previous = dc.SelectObject(&bitmap);
    ASSERT_NE(previous, nullptr);
    dc.FillSolidRect(0, 0, 6, 6, RGB(7, 8, 9));
    EXPECT_EQ(dc.GetPixel(POINT{5, 5}), RGB(7, 8, 9));
    BITMAP info{};
    EXPECT_EQ(bitmap.GetBitmap(&info), int(sizeof info));
    // The context still held its stock bitmap when this one was created, yet the result is 32 bits
    // deep, not 1.
    EXPECT_EQ(info.bmBitsPixel, 32);
    // Locals are destroyed in reverse order, so the bitmap goes before the context and must be
    // deselected by then.
    dc.SelectObject(previous);
    // Destructors release both; the sanitizer build checks nothing leaks.
}

}  // namespace
