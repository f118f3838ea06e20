// Fitting, swatches and previews over the checkerboard.

#include "plugin/signboards/picture_preview.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <sstream>

#include "plugin/signboards/checkerboard_pattern.h"
#include "tests/plugin/signboards/fixtures.h"

using namespace KORAXAppLabel;
using fixtures::Bgra;

namespace {

constexpr COLORREF kGrey = RGB(231, 231, 231);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Reads a bitmap's pixels through a memory context of its own.
class BitmapReader {
  public:
    explicit BitmapReader(HBITMAP bitmap) : bitmap_(bitmap), dc_(CreateCompatibleDC(nullptr)) {
        previous_ = SelectObject(dc_, bitmap_);
    }
    ~BitmapReader() {
        SelectObject(dc_, previous_);
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }
    COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }
    SIZE Size() const {
        BITMAP info{};
        GetObject(bitmap_, sizeof info, &info);
        return SIZE{info.bmWidth, std::abs(info.bmHeight)};
    }

  private:
    HBITMAP bitmap_;
    HDC dc_;
    HGDIOBJ previous_;
};

// The checkerboard colour at preview pixel x, y (y from the top) of a preview height pixels high:
// the pattern is laid from the picture's bottom edge, as the picture is stored.
COLORREF BoardAt(int x, int y, int height, int offsetX, int offsetY) {
    const int column = (x + offsetX) % 80;
    const int row = (height - 1 - y + offsetY) % 80;
    return (column / 8 + row / 8) % 2 == 0 ? kGrey : kWhite;
}

}  // namespace

TEST(FitPictureSize, FitsThePictureProportionsIntoTheBox) {
    struct Case {
        int boxW, boxH, picW, picH;
        int outW, outH;  // -1: left as they were
    };
    const Case cases[] = {
        {200, 100, 400, 100, 200, 50},  {200, 100, 100, 100, 100, 100},
        {200, 100, 200, 100, 200, 100}, {100, 100, 3, 7, 42, 100},
        {100, 100, 7, 3, 100, 42},      {0, 100, 100, 100, -1, -1},
        {100, 100, 0, 100, -1, -1},     {100, 100, 100, 0, -1, -1},
        {-5, 100, 100, 100, -1, -1},    {100000, 100000, 100000, 1, 100000, 1},  // products beyond 32 bits
    };
    for (const Case& c : cases) {
        int width = -1, height = -1;
        FitPictureSize(c.boxW, c.boxH, c.picW, c.picH, width, height);
        EXPECT_EQ(width, c.outW) << c.boxW << "x" << c.boxH << " " << c.picW << "x" << c.picH;
        EXPECT_EQ(height, c.outH) << c.boxW << "x" << c.boxH << " " << c.picW << "x" << c.picH;
    }
}

TEST(CreateColorBitmap, FillsABitmapOfTheGivenSizeWithTheColour) {
    HDC screen = CreateCompatibleDC(nullptr);
    BitmapReader swatch(CreateColorBitmap(screen, 5, 3, RGB(12, 34, 56)));
    EXPECT_EQ(swatch.Size().cx, 5);
    EXPECT_EQ(swatch.Size().cy, 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) EXPECT_EQ(swatch.At(x, y), RGB(12, 34, 56));
    }
    EXPECT_EQ(CreateColorBitmap(screen, 0, 3, 0), nullptr);
    DeleteDC(screen);
}

TEST(CreatePreviewBitmap, ShowsOnlyTheCheckerboardUnderAFullyTransparentPicture) {
    fixtures::ResourceModules modules;
    modules.UsePlugin();
    fixtures::TempFolder folder;
    const CString clear = fixtures::SaveSolid(folder, "clear.png", 30, 20, 32, Bgra{0, 0, 255, 0});

    struct Case {
        int offsetX, offsetY;
    };
    for (const Case& c : {Case{0, 0}, Case{3, 5}, Case{77, 90}}) {
        // At the picture's own size every preview pixel is a pattern pixel.
        BitmapReader preview(CreatePreviewBitmap(nullptr, clear, 30, 20, c.offsetX, c.offsetY));
        ASSERT_EQ(preview.Size().cx, 30);
        ASSERT_EQ(preview.Size().cy, 20);
        int wrong = 0;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 30; ++x) wrong += preview.At(x, y) != BoardAt(x, y, 20, c.offsetX, c.offsetY);
        }
        EXPECT_EQ(wrong, 0) << "offset " << c.offsetX << "," << c.offsetY;
    }

    // Enlarged, the squares keep 8 preview pixels: the centre of every square is pure grey or white.
    BitmapReader large(CreatePreviewBitmap(nullptr, clear, 120, 80, 0, 0));
    for (int y = 4; y < 80; y += 8) {
        for (int x = 4; x < 120; x += 8) EXPECT_EQ(large.At(x, y), BoardAt(x, y, 80, 0, 0)) << x << "," << y;
    }
    EXPECT_TRUE(GetCheckerboardPattern().available);
}

TEST(CreatePreviewBitmap, ScalesOpaquePicturesWithoutTheCheckerboard) {
    fixtures::ResourceModules modules;
    modules.UsePlugin();
    fixtures::TempFolder folder;
    for (int depth : {24, 32}) {
        const CString solid = fixtures::SaveSolid(folder, "solid.png", 3, 2, depth, Bgra{40, 80, 160, 255});
        BitmapReader preview(CreatePreviewBitmap(nullptr, solid, 17, 11, 0, 0));
        ASSERT_EQ(preview.Size().cx, 17);
        int wrong = 0;
        for (int y = 0; y < 11; ++y) {
            for (int x = 0; x < 17; ++x) wrong += preview.At(x, y) != RGB(160, 80, 40);
        }
        EXPECT_EQ(wrong, 0) << depth;
    }
    EXPECT_EQ(CreatePreviewBitmap(nullptr, folder.WindowsFile("missing.png"), 10, 10, 0, 0), nullptr);
}

TEST(FlattenOnCheckerboard, BlendsPartlyTransparentPixelsOverThePatternUnderTheirScaledPlace) {
    fixtures::ResourceModules modules;
    modules.UsePlugin();
    CImage picture;
    ASSERT_TRUE(picture.Create(2, 2, 32, CImage::createAlphaChannel));
    const auto set = [&](int x, int y, Bgra p) {
        auto* bytes = static_cast<uint8_t*>(picture.GetPixelAddress(x, y));
        bytes[0] = p.b, bytes[1] = p.g, bytes[2] = p.r, bytes[3] = p.a;
    };
    set(0, 0, Bgra{0, 0, 255, 255});  // opaque: untouched
    set(1, 0, Bgra{0, 0, 255, 128});  // top right
    set(0, 1, Bgra{10, 20, 30, 1});   // bottom left
    set(1, 1, Bgra{0, 0, 0, 0});      // bottom right
    // Stretched to 16 x 16, the bottom row lies in pattern row 0 and the top row in pattern row 8.
    FlattenOnCheckerboard(picture, 16, 16, 0, 0);
    EXPECT_EQ(fixtures::PixelAt(picture, 0, 0), (Bgra{0, 0, 255, 255}));
    // Pattern (8, 8) is grey: (231 * 127 + channel * 128) / 255.
    EXPECT_EQ(fixtures::PixelAt(picture, 1, 0), (Bgra{115, 115, 243, 255}));
    // Pattern (0, 0) is grey: (231 * 254 + channel * 1) / 255.
    EXPECT_EQ(fixtures::PixelAt(picture, 0, 1), (Bgra{230, 230, 230, 255}));
    // Pattern (8, 0) is white.
    EXPECT_EQ(fixtures::PixelAt(picture, 1, 1), (Bgra{255, 255, 255, 255}));

    // Negative offsets and sizes wrap into the pattern instead of reading outside it.
    CImage clear;
    ASSERT_TRUE(clear.Create(3, 3, 32, CImage::createAlphaChannel));
    FlattenOnCheckerboard(clear, -40, -40, -1000, -7);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            const Bgra p = fixtures::PixelAt(clear, x, y);
            EXPECT_TRUE(p == (Bgra{231, 231, 231, 255}) || p == (Bgra{255, 255, 255, 255})) << x << "," << y;
        }
    }

    // Pictures that are not 32-bit are left alone.
    CImage rgb;
    ASSERT_TRUE(rgb.Create(1, 1, 24));
    FlattenOnCheckerboard(rgb, 1, 1, 0, 0);
    EXPECT_EQ(fixtures::PixelAt(rgb, 0, 0), (Bgra{0, 0, 0, 255}));
}

// The pattern is read once per process, so this runs in a process of its own.
TEST(CheckerboardPatternDeathTest, StaysUnavailableWhenFirstNeededWhileTheHostHandleIsCurrent) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto check = [] {
        std::ostringstream problems;
        fixtures::ResourceModules modules;  // the host's handle is current
        fixtures::TempFolder folder;
        const CString clear = fixtures::SaveSolid(folder, "clear.png", 8, 8, 32, Bgra{0, 0, 0, 0});
        BitmapReader preview(CreatePreviewBitmap(nullptr, clear, 8, 8, 0, 0));
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                if (preview.At(x, y) != kWhite) problems << "pixel " << x << "," << y << " is not white; ";
            }
        }
        if (GetCheckerboardPattern().available) problems << "pattern available; ";
        // Once built, switching to the plug-in's handle does not rebuild it.
        modules.UsePlugin();
        if (GetCheckerboardPattern().available) problems << "pattern rebuilt; ";
        return problems.str();
    };
    // The fixtures are gone before the process ends.
    const auto scenario = [&check] {
        const std::string problems = check();
        std::cerr << problems << "done";
        std::exit(problems.empty() ? 0 : 1);
    };
    EXPECT_EXIT(scenario(), testing::ExitedWithCode(0), "^done$");
}
