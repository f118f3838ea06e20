// Files the loader must refuse without harm: cut short, lying about their size, beyond the
// pixel limit, or something else behind a picture extension.

#include <gtest/gtest.h>
#include <png.h>
#include <tiffio.h>
#include <zlib.h>

#include <functional>

#include "fixtures.h"
#include "platform/picture/image.h"

namespace {

using fixtures::Bytes;

// Fills rows for the encoders that take them row by row, and returns the same bytes joined for
// those that take one buffer. Noise hardly compresses, so a cut file really lacks picture data.
// The fixed seed gives the same bytes on each run.
Bytes NoisyRows(int w, int h, int channels, std::vector<Bytes>& rows) {
    rows.assign(size_t(h), {});
    uint32_t seed = 12345;
    for (auto& row : rows)
        for (int i = 0; i < w * channels; ++i) {
            // The unsigned product wraps modulo 2^32 by design. The output is taken from bit 16 up
            // because the lowest bits of such a generator repeat after a few steps.
            seed = seed * 1103515245 + 12345;
            row.push_back(uint8_t(seed >> 16));
        }
    Bytes flat;
    for (auto& row : rows) flat.insert(flat.end(), row.begin(), row.end());
    return flat;
}

Bytes NoisyPng() {
    fixtures::PngLayout layout;
    layout.width = layout.height = 24;
    layout.colorType = PNG_COLOR_TYPE_RGBA;
    NoisyRows(24, 24, 4, layout.rows);
    return fixtures::MakePng(layout);
}

Bytes NoisyJpeg() {
    std::vector<Bytes> rows;
    return fixtures::MakeJpeg(32, 32, false, NoisyRows(32, 32, 3, rows));
}

Bytes NoisyGif(const fixtures::TempFolder& folder) {
    fixtures::GifLayout layout;
    layout.screenWidth = layout.width = 24;
    layout.screenHeight = layout.height = 24;
    std::vector<Bytes> rows;
    // An index can be any byte value, so the table below needs all 256 entries.
    layout.indices = NoisyRows(24, 24, 1, rows);
    for (int i = 0; i < 256; ++i)
        layout.colours.insert(layout.colours.end(), {uint8_t(i), uint8_t(255 - i), 0});
    return fixtures::MakeGif(folder.NativeFile("noisy.gif"), layout);
}

Bytes NoisyTiff(const fixtures::TempFolder& folder, uint16_t compression) {
    fixtures::TiffLayout layout;
    layout.width = layout.height = 24;
    layout.compression = compression;
    NoisyRows(24, 24, 3, layout.rows);
    return fixtures::MakeTiff(folder.NativeFile("noisy.tif"), layout);
}

Bytes NoisyBmp() {
    std::vector<Bytes> rows;
    fixtures::BmpLayout layout;
    layout.width = layout.height = 24;
    layout.pixels = NoisyRows(24, 24, 3, rows);  // 72-byte rows need no padding
    return fixtures::MakeBmp(layout);
}

Bytes RleBmp() {
    fixtures::BmpLayout layout;
    layout.width = 8;
    layout.height = 4;
    layout.bitCount = 8;
    layout.compression = 1;
    // Sixteen bytes make four palette entries, enough for the indices 1 and 2 used below.
    layout.palette.assign(16, 0x40);
    // Each row is two runs, four pixels of index 1 and four of index 2, filling the width of 8;
    // the pair 0, 0 ends the line. The 0, 1 after the loop ends the bitmap.
    for (int y = 0; y < 4; ++y) layout.pixels.insert(layout.pixels.end(), {4, 1, 4, 2, 0, 0});
    layout.pixels.insert(layout.pixels.end(), {0, 1});
    return fixtures::MakeBmp(layout);
}

void PutBigEndian(Bytes& b, size_t at, uint32_t v) {
    // The highest byte goes first: 4000 is 0x0FA0 and is stored as 00 00 0F A0.
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
}

// A PNG whose header claims another size, with the header's checksum made right again.
Bytes PngClaiming(uint32_t width, uint32_t height) {
    Bytes png = NoisyPng();
    // After the 8-byte signature come the header chunk's length at 8, its type at 12, the width at
    // 16 and the height at 20.
    PutBigEndian(png, 16, width);
    PutBigEndian(png, 20, height);
    // The checksum covers the 4 type bytes and the 13 data bytes, 17 from offset 12, and is stored
    // right after them at 29. Left stale, it would get the file refused for the wrong reason.
    PutBigEndian(png, 29, uint32_t(crc32(0, png.data() + 12, 17)));
    return png;
}

bool Loads(const Bytes& bytes) {
    CImage image;
    const bool loaded = SUCCEEDED(image.LoadFromMemory(bytes.data(), bytes.size()));
    // Checked on each load: success must leave a picture and failure must leave none.
    EXPECT_EQ(image.IsNull(), !loaded);
    return loaded;
}

struct Sample {
    const char* name;
    std::function<Bytes(const fixtures::TempFolder&)> make;
    bool lastByteMatters;  // GIF and TIFF may end in bytes a decoder need not read
};

TEST(RefusedFiles, EveryFormatCutShortFailsToLoad) {
    fixtures::TempFolder folder;
    const Sample samples[] = {
        {"png", [](auto&) { return NoisyPng(); }, true},
        {"jpeg", [](auto&) { return NoisyJpeg(); }, true},
        {"gif", NoisyGif, false},
        {"tiff", [](auto& f) { return NoisyTiff(f, COMPRESSION_NONE); }, false},
        {"tiff-lzw", [](auto& f) { return NoisyTiff(f, COMPRESSION_LZW); }, false},
        {"bmp", [](auto&) { return NoisyBmp(); }, true},
        {"bmp-rle", [](auto&) { return RleBmp(); }, true},
    };
    for (const Sample& sample : samples) {
        SCOPED_TRACE(sample.name);
        const Bytes whole = sample.make(folder);
        // The uncut file has to load first, or the refusals below would prove nothing.
        ASSERT_TRUE(Loads(whole));
        // A file of 1000 bytes is cut to 300, 600 and 900, and to 999 where the last byte counts.
        std::vector<size_t> cuts = {whole.size() * 3 / 10, whole.size() * 6 / 10, whole.size() * 9 / 10};
        if (sample.lastByteMatters) cuts.push_back(whole.size() - 1);
        for (size_t cut : cuts) {
            SCOPED_TRACE(cut);
            EXPECT_FALSE(Loads(Bytes(whole.begin(), whole.begin() + ptrdiff_t(cut))));
        }
    }
}

TEST(RefusedFiles, HeadersThatLieAboutTheSize) {
    // Far more pixels than the compressed data could ever hold: refused before decoding.
    EXPECT_FALSE(Loads(PngClaiming(4000, 4000)));
    // At width 25 a row takes 1 + 25 * 4 = 101 bytes instead of 97, so 24 rows need 2424 bytes and
    // the data holds 2328.
    EXPECT_FALSE(Loads(PngClaiming(25, 24)));  // slightly more rows of data than there are

    fixtures::BmpLayout bmp;
    bmp.width = 5000;
    bmp.height = 5000;
    // At 24 bits this size needs 75,000,000 bytes of pixels; 300 are there.
    bmp.pixels.assign(300, 7);
    EXPECT_FALSE(Loads(fixtures::MakeBmp(bmp)));

    fixtures::TempFolder folder;
    Bytes gif = NoisyGif(folder);
    // The screen width is at bytes 6 and 7 of a GIF and the height at 8 and 9.
    gif[6] = gif[7] = gif[8] = gif[9] = 0xFF;  // a 65535 x 65535 screen
    EXPECT_FALSE(Loads(gif));
}

TEST(RefusedFiles, PicturesBeyondSixtyFourMegapixels) {
    // 1-bit BMPs with all their rows present, so only the pixel count decides.
    auto oneBit = [](int32_t width, int32_t height) {
        fixtures::BmpLayout layout;
        layout.width = width;
        layout.height = height;
        layout.bitCount = 1;
        layout.palette = {0, 0, 0, 0, 255, 255, 255, 0};
        // Rows are padded to 32 bits: a width of 8192 takes 1024 bytes, and 8193 takes 1028.
        layout.pixels.assign(size_t((width + 31) / 32 * 4) * size_t(height), 0);
        return fixtures::MakeBmp(layout);
    };
    // 8192 x 8192 is 67,108,864 pixels, exactly the limit, and is still accepted; one more column
    // is refused.
    EXPECT_TRUE(Loads(oneBit(8192, 8192)));
    EXPECT_FALSE(Loads(oneBit(8193, 8192)));
    EXPECT_FALSE(Loads(PngClaiming(70000, 1000)));
    CImage image;
    EXPECT_FALSE(image.Create(8193, 8192, 1));
    // The product is 2^60 pixels, which is 0 in 32-bit arithmetic, so a check that overflowed
    // would let it pass.
    EXPECT_FALSE(image.Create(1 << 30, 1 << 30, 32));
}

TEST(RefusedFiles, TooLargeIsToldApartFromUndecodableWithTheDeclaredSize) {
    fixtures::BmpLayout bmp;
    bmp.width = 20000;
    // A negative height marks a BMP stored top row first. The refused size is still reported as a
    // positive 20000.
    bmp.height = -20000;
    bmp.pixels.assign(64, 0);
    const struct {
        Bytes bytes;
        HRESULT expected;
        int64_t width, height;
    } cases[] = {
        {PngClaiming(20000, 20000), kHresultPictureTooLarge, 20000, 20000},
        {fixtures::MakeBmp(bmp), kHresultPictureTooLarge, 20000, 20000},
        {PngClaiming(4000, 4000), E_FAIL, 0, 0},  // within the limit, only its data is missing
    };
    for (const auto& c : cases) {
        CImage image;
        EXPECT_EQ(image.LoadFromMemory(c.bytes.data(), c.bytes.size()), c.expected);
        // The zeros matter: for an ordinary failure the call returns false and both values must
        // still be 0.
        int64_t width = 0, height = 0;
        EXPECT_EQ(image.GetRefusedSize(width, height), c.expected == kHresultPictureTooLarge);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        EXPECT_TRUE(image.IsNull());
    }
}

TEST(RefusedFiles, ContentDecidesNotTheExtension) {
    fixtures::TempFolder folder;
    CImage image;
    EXPECT_EQ(image.Load(folder.Write("text.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'})), E_FAIL);
    EXPECT_EQ(image.Load(folder.Write("empty.bmp", {})), E_FAIL);
    EXPECT_EQ(image.Load(folder.Write("magic-only.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'})),
              E_FAIL);
    EXPECT_EQ(image.Load(folder.Write("jpeg-magic.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 0, 0})), E_FAIL);
    EXPECT_EQ(image.Load(folder.WindowsFile("missing.png")), kHresultFileNotFound);
    // A PNG named as a JPEG is a PNG.
    EXPECT_EQ(image.Load(folder.Write("really-png.jpg", NoisyPng())), S_OK);
    // The RGBA source gives 32 bits per pixel, which also shows that the PNG was really decoded.
    EXPECT_EQ(image.GetBPP(), 32);
    // A failed load leaves nothing of the previous picture behind.
    EXPECT_EQ(image.Load(folder.WindowsFile("text.png")), E_FAIL);
    EXPECT_TRUE(image.IsNull());
    EXPECT_EQ(image.GetWidth(), 0);
    EXPECT_EQ(image.GetBits(), nullptr);
}

TEST(RefusedFiles, CorruptChecksumsAndHeaders) {
    Bytes png = NoisyPng();
    png[png.size() / 2] ^= 0x55;  // inside the image data: its CRC no longer matches
    EXPECT_FALSE(Loads(png));

    const Bytes bmp = NoisyBmp();
    // The BMP file header takes 14 bytes, so these are fields of the information header. Their
    // other bytes are zero, so each field becomes 99, a value that no valid file has there.
    for (size_t at : {14u, 28u, 30u}) {  // header size, bit count, compression
        Bytes broken = bmp;
        broken[at] = 0x63;
        SCOPED_TRACE(at);
        EXPECT_FALSE(Loads(broken));
    }
}

}  // namespace
