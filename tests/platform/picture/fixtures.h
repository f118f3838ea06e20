#pragma once
// Fixture pictures for the picture tests, made at run time with the reference codecs (and BMPs
// byte by byte), in a temporary folder of the test's own.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace fixtures {

using Bytes = std::vector<uint8_t>;

// A folder of the test's own, removed with everything in it.
using korax::test::TempFolder;

using korax::test::ReadBytes;

// PNG through libpng. Rows are given in PNG's own packing (top row first).
struct PngLayout {
    uint32_t width = 1, height = 1;
    int colorType = 2;  // PNG_COLOR_TYPE_*
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<Bytes> rows;
    std::vector<uint8_t> palette;  // r, g, b triples
    std::vector<uint8_t> paletteAlpha;
    int greyTransparent = -1;         // tRNS for grey pictures
    std::vector<int> rgbTransparent;  // tRNS for RGB pictures: r, g, b
};
Bytes MakePng(const PngLayout& layout);

// JPEG through libjpeg, quality 100. `pixels` holds one byte per pixel (grey) or r, g, b.
Bytes MakeJpeg(int width, int height, bool grey, const Bytes& pixels);

// TIFF through libtiff, uncompressed unless compression is given; samples interleaved.
struct TiffLayout {
    uint32_t width = 1, height = 1;
    uint16_t bitsPerSample = 8, samplesPerPixel = 3, photometric = 2;  // PHOTOMETRIC_RGB
    uint16_t compression = 1;
    int extraSample = -1;            // EXTRASAMPLE_* of one extra sample, if any
    uint32_t tileSize = 0;           // 0: strips
    std::vector<Bytes> rows;         // packed as TIFF stores them (top row first)
    std::vector<uint16_t> colormap;  // red, then green, then blue entries
};
Bytes MakeTiff(const std::string& nativePath, const TiffLayout& layout);

// GIF through giflib: 8-bit indices (top row first, given in display order).
struct GifLayout {
    int screenWidth = 1, screenHeight = 1;
    int left = 0, top = 0, width = 1, height = 1;
    bool interlaced = false;
    int transparentIndex = -1;
    int background = 0;
    std::vector<uint8_t> colours;  // r, g, b triples of the global table (256 entries made)
    Bytes indices;                 // width x height
};
Bytes MakeGif(const std::string& nativePath, const GifLayout& layout);

// BMP byte by byte. Rows are given as stored (bottom row first unless height < 0), each padded.
struct BmpLayout {
    uint32_t headerSize = 40;
    int32_t width = 1, height = 1;
    uint16_t bitCount = 24;
    uint32_t compression = 0;
    std::vector<uint32_t> masks;   // after a 40-byte header, or inside a larger one (r, g, b, a)
    std::vector<uint8_t> palette;  // b, g, r, 0 quads (b, g, r triples for a 12-byte header)
    Bytes pixels;
    bool fileHeader = true;
};
Bytes MakeBmp(const BmpLayout& layout);

}  // namespace fixtures
