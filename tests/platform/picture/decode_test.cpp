// Every layout of every format the loader reads: the depth it reports, its size, straight
// alpha, row order and colours, read back through the picture's public interface.

#include <gtest/gtest.h>
#include <png.h>
#include <tiffio.h>

#include <cstdlib>
#include <functional>

#include "fixtures.h"
#include "platform/picture/image.h"

namespace {

using fixtures::Bytes;

struct Probe {
    int x, y;
    COLORREF colour;
    int alpha = -1;  // checked for 32-bit pictures when not -1
};

// One row of the table: how to build a file, and what the loaded picture must report. The file is
// built by a function rather than stored as bytes because some encoders write through a path and
// need the folder that the running test supplies; the others ignore the argument.
struct DecodeCase {
    const char* name;
    std::function<Bytes(const fixtures::TempFolder&)> make;
    // The depth expected of the loaded picture, which can differ from the file's: a 2-bit PNG is
    // listed with 4 and a 16-bit RGB one with 32.
    int bpp, width, height;
    // Separate from the depth: a 32-bit BMP without an alpha mask loads at 32 bits with this
    // false, while 16-bit RGB loads with it true although its pixels are opaque.
    bool alphaChannel;
    std::vector<Probe> probes;
    // Largest allowed difference per colour channel. Zero demands an exact match; the JPEG cases
    // raise it because that format is lossy. Alpha is compared exactly regardless.
    int tolerance = 0;
};

// The reference picture of most cases: 3 x 2 pixels, distinct colours, varied alpha.
const uint8_t kRgb[2][3][3] = {{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}},
                               {{255, 255, 255}, {0, 0, 0}, {128, 64, 32}}};
// The extremes 0 and 1 sit on coloured pixels on purpose useful to the check: green at (1, 0) has
// alpha 0 and must still read as full green, which a multiplied colour could not give.
const uint8_t kAlpha[2][3] = {{255, 0, 128}, {64, 255, 1}};

// Without alpha the probes ask for 255, not for "unchecked". This matters when such a picture
// loads at 32 bits, where the alpha byte must then be opaque.
std::vector<Probe> ReferenceProbes(bool withAlpha) {
    std::vector<Probe> probes;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            probes.push_back(
                {x, y, RGB(kRgb[y][x][0], kRgb[y][x][1], kRgb[y][x][2]), withAlpha ? kAlpha[y][x] : 255});
    return probes;
}

// Reference rows as r, g, b[, a] samples of `bytes` bytes each (1 or 2, little-endian).
std::vector<Bytes> ReferenceRows(bool withAlpha, int bytes) {
    std::vector<Bytes> rows(2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            for (int c = 0; c < (withAlpha ? 4 : 3); ++c) {
                // Doubling the byte gives a sample that reads the same in either byte order and
                // reduces to `v` again: 128 becomes 0x8080, whose high byte is 128.
                const uint8_t v = c < 3 ? kRgb[y][x][c] : kAlpha[y][x];
                if (bytes == 2) rows[y].push_back(v);  // 16-bit sample v * 257
                rows[y].push_back(v);
            }
    return rows;
}

// Shorthand over PngLayout for the common cases. Rows must already be packed to the given depth,
// and a `greyKey` of -1 leaves out the transparent grey level. The default size is that of the
// reference picture, so other sizes must be passed explicitly.
Bytes Png(int colorType, int depth, std::vector<Bytes> rows, uint32_t w = 3, uint32_t h = 2,
          std::vector<uint8_t> palette = {}, std::vector<uint8_t> alpha = {}, int greyKey = -1,
          bool interlaced = false) {
    fixtures::PngLayout layout;
    layout.width = w;
    layout.height = h;
    layout.colorType = colorType;
    layout.bitDepth = depth;
    layout.rows = std::move(rows);
    layout.palette = std::move(palette);
    layout.paletteAlpha = std::move(alpha);
    layout.greyTransparent = greyKey;
    layout.interlaced = interlaced;
    return fixtures::MakePng(layout);
}

// Six palette colours of the reference picture, indices 0..5 in pixel order.
std::vector<uint8_t> ReferencePalette() {
    std::vector<uint8_t> p;
    for (auto& row : kRgb)
        for (auto& px : row) p.insert(p.end(), px, px + 3);
    return p;
}

// Lays the levels out row by row for a picture three pixels wide, so the fourth level belongs to
// (0, 1). Alpha stays at -1 because these probes serve indexed pictures.
std::vector<Probe> GreyProbes(std::initializer_list<int> levels) {
    std::vector<Probe> probes;
    int i = 0;
    for (int v : levels) {
        probes.push_back({i % 3, i / 3, RGB(v, v, v)});
        ++i;
    }
    return probes;
}

// The file name is fixed, so a second call with the same folder reuses the same path. Each
// parameterised test makes its own TempFolder and builds one file in it.
Bytes Tiff(const fixtures::TempFolder& folder, fixtures::TiffLayout layout) {
    return fixtures::MakeTiff(folder.NativeFile("fixture.tif"), layout);
}

// Callers pass designated initialisers, which C++ requires in the order the fields are declared;
// fields left out keep the layout's defaults.
Bytes Bmp(fixtures::BmpLayout layout) {
    return fixtures::MakeBmp(layout);
}

// Reference rows in BMP order (bottom row first), 24 or 32 bits, padded to 4 bytes.
Bytes BmpReference(int bits, bool withAlpha, bool topDown = false) {
    Bytes pixels;
    for (int i = 0; i < 2; ++i) {
        // Picks the source row for storage row `i`: row 1 first when bottom-up, row 0 first when
        // top-down.
        const int y = topDown ? i : 1 - i;
        // Padding is measured from the start of the row. Three 24-bit pixels take 9 bytes and grow
        // to 12, while three 32-bit pixels already fill 12.
        size_t start = pixels.size();
        for (int x = 0; x < 3; ++x) {
            pixels.push_back(kRgb[y][x][2]);
            pixels.push_back(kRgb[y][x][1]);
            pixels.push_back(kRgb[y][x][0]);
            // The fourth byte is written as 0 when no alpha is wanted, so a reader that took it
            // for alpha would see invisible pixels.
            if (bits == 32) pixels.push_back(withAlpha ? kAlpha[y][x] : 0);
        }
        while ((pixels.size() - start) % 4) pixels.push_back(0);
    }
    return pixels;
}

// The reference colours again as four-byte BMP palette entries, blue first and a zero last, in the
// same index order as ReferencePalette.
const std::vector<uint8_t> kSixQuads = {0,   0,   255, 0, 0, 255, 0, 0, 255, 0,  0,   0,
                                        255, 255, 255, 0, 0, 0,   0, 0, 32,  64, 128, 0};

// Builds the whole table. After the name and the maker, each entry gives depth, width, height,
// alpha flag and probes, with an optional tolerance. To add a layout, append an entry with a name
// not used yet, since the names become test names.
std::vector<DecodeCase> Cases() {
    std::vector<DecodeCase> cases;
    const auto reference = ReferenceProbes(false);
    const auto referenceAlpha = ReferenceProbes(true);

    // ---- PNG ----
    cases.push_back({"png_rgb8", [](auto&) { return Png(PNG_COLOR_TYPE_RGB, 8, ReferenceRows(false, 1)); },
                     24, 3, 2, false, reference});
    cases.push_back({"png_rgba8", [](auto&) { return Png(PNG_COLOR_TYPE_RGBA, 8, ReferenceRows(true, 1)); },
                     32, 3, 2, true, referenceAlpha});
    // Samples of 16 bits are reduced to 8, and the result carries an alpha channel even though the
    // file has none. The probes therefore check that alpha is 255 everywhere.
    cases.push_back({"png_rgb16_becomes_opaque_32",
                     [](auto&) { return Png(PNG_COLOR_TYPE_RGB, 16, ReferenceRows(false, 2)); }, 32, 3, 2,
                     true, reference});
    // Colour and alpha are both reduced from 16 to 8 bits, and the colour under alpha 0 must
    // survive the step.
    cases.push_back({"png_rgba16", [](auto&) { return Png(PNG_COLOR_TYPE_RGBA, 16, ReferenceRows(true, 2)); },
                     32, 3, 2, true, referenceAlpha});
    cases.push_back({"png_grey8",
                     [](auto&) {
                         return Png(PNG_COLOR_TYPE_GRAY, 8, {{0, 10, 20}, {128, 250, 255}});
                     },
                     8, 3, 2, false, GreyProbes({0, 10, 20, 128, 250, 255})});
    cases.push_back({"png_grey1",
                     [](auto&) {
                         // Pixels fill a byte from the high bit down, so the first row is 1, 0, 1
                         // and reads white, black, white. The remaining five bits are padding.
                         return Png(PNG_COLOR_TYPE_GRAY, 1, {{0b10100000}, {0b01000000}});
                     },
                     1, 3, 2, false, GreyProbes({255, 0, 255, 0, 255, 0})});
    cases.push_back({"png_grey2_reads_as_4",
                     [](auto&) {
                         // The first byte holds 0, 1, 2 and an unused 3; the second holds 3, 2, 1
                         // and an unused 0. Levels scale by 255 / 3 = 85, so 2 reads as 170.
                         return Png(PNG_COLOR_TYPE_GRAY, 2, {{0b00011011}, {0b11100100}});
                     },
                     4, 3, 2, false, GreyProbes({0, 85, 170, 255, 170, 85})});
    cases.push_back({"png_grey4",
                     [](auto&) {
                         // The high nibble is the left pixel. The samples 0, 15, 8 and 1, 2, 3
                         // scale by 17, so 8 becomes 136; the last nibble of each row is padding.
                         return Png(PNG_COLOR_TYPE_GRAY, 4, {{0x0F, 0x80}, {0x12, 0x30}});
                     },
                     4, 3, 2, false, GreyProbes({0, 255, 136, 17, 34, 51})});
    cases.push_back(
        {"png_grey16_is_16",
         [](auto&) {
             // Samples are given low byte first, so the third is 0x8000. The loaded pixel has five
             // bits per channel: 0x8000 keeps 16 of 31, and 16 * 255 / 31 rounds to 132 rather
             // than the 128 an 8-bit reduction would give.
             return Png(PNG_COLOR_TYPE_GRAY, 16, {{0, 0, 0xFF, 0xFF, 0, 0x80}, {0, 0, 0, 0, 0, 0}});
         },
         16,
         3,
         2,
         false,
         {{0, 0, RGB(0, 0, 0)}, {1, 0, RGB(255, 255, 255)}, {2, 0, RGB(132, 132, 132)}}});
    cases.push_back(
        {"png_grey_alpha",
         [](auto&) {
             // Samples alternate grey and alpha. The grey is repeated into all three colour
             // channels, and the first pixel keeps its 10 although its alpha is 0.
             return Png(PNG_COLOR_TYPE_GA, 8, {{10, 0, 20, 128, 30, 255}, {0, 1, 0, 2, 0, 3}});
         },
         32,
         3,
         2,
         true,
         {{0, 0, RGB(10, 10, 10), 0}, {1, 0, RGB(20, 20, 20), 128}, {2, 0, RGB(30, 30, 30), 255}}});
    cases.push_back({"png_grey_with_transparency_chunk",
                     [](auto&) {
                         // The last argument makes grey level 7 transparent. A pixel equal to it
                         // gets alpha 0 and keeps its colour; 8 differs and gets 255. Having to
                         // hold alpha per pixel is what lifts the picture from 8 to 32 bits.
                         return Png(PNG_COLOR_TYPE_GRAY, 8, {{7, 8, 9}, {7, 7, 7}}, 3, 2, {}, {}, 7);
                     },
                     32,
                     3,
                     2,
                     true,
                     {{0, 0, RGB(7, 7, 7), 0}, {1, 0, RGB(8, 8, 8), 255}}});
    cases.push_back({"png_rgb_with_transparency_chunk",
                     [](auto&) {
                         // Filled in directly because Png() has no parameter for a transparent RGB
                         // colour. The first pixel equals the key in its three channels and
                         // becomes invisible; the second does not and stays opaque.
                         fixtures::PngLayout layout;
                         layout.width = 2;
                         layout.height = 1;
                         layout.rows = {{1, 2, 3, 4, 5, 6}};
                         layout.rgbTransparent = {1, 2, 3};
                         return fixtures::MakePng(layout);
                     },
                     32,
                     2,
                     1,
                     true,
                     {{0, 0, RGB(1, 2, 3), 0}, {1, 0, RGB(4, 5, 6), 255}}});
    cases.push_back(
        {"png_palette8",
         [](auto&) {
             return Png(PNG_COLOR_TYPE_PALETTE, 8, {{0, 1, 2}, {3, 4, 5}}, 3, 2, ReferencePalette());
         },
         8, 3, 2, false, reference});
    cases.push_back(
        {"png_palette4",
         [](auto&) {
             // Two indices share a byte, high nibble first: 0x01, 0x20 is 0, 1, 2 and a padding
             // nibble.
             return Png(PNG_COLOR_TYPE_PALETTE, 4, {{0x01, 0x20}, {0x34, 0x50}}, 3, 2, ReferencePalette());
         },
         4, 3, 2, false, reference});
    cases.push_back({"png_palette2_reads_as_4",
                     [](auto&) {
                         // The rows hold the indices 0, 1, 2 and 3, 2, 1. They are widened from
                         // two bits to four without a change of value, so (2, 1) still points at
                         // entry 1, green.
                         return Png(PNG_COLOR_TYPE_PALETTE, 2, {{0b00011000}, {0b11100100}}, 3, 2,
                                    {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9});
                     },
                     4,
                     3,
                     2,
                     false,
                     {{0, 0, RGB(255, 0, 0)},
                      {1, 0, RGB(0, 255, 0)},
                      {2, 0, RGB(0, 0, 255)},
                      {0, 1, RGB(9, 9, 9)},
                      {2, 1, RGB(0, 255, 0)}}});
    cases.push_back({"png_palette1",
                     [](auto&) {
                         // The bits give indices 0, 1, 0 above 1, 0, 1. Both entries are colours
                         // other than black and white, so a loader that ignored the palette would
                         // fail here.
                         return Png(PNG_COLOR_TYPE_PALETTE, 1, {{0b01000000}, {0b10100000}}, 3, 2,
                                    {10, 20, 30, 40, 50, 60});
                     },
                     1,
                     3,
                     2,
                     false,
                     {{0, 0, RGB(10, 20, 30)}, {1, 0, RGB(40, 50, 60)}, {0, 1, RGB(40, 50, 60)}}});
    // Transparency listed per palette entry does not turn the picture into a 32-bit one: depth,
    // colours and the missing alpha channel match the plain palette case.
    // PaletteTransparencyChunkIsKeptWithTheTable checks where the alpha values go.
    cases.push_back({"png_palette_with_transparency_stays_palette",
                     [](auto&) {
                         return Png(PNG_COLOR_TYPE_PALETTE, 8, {{0, 1, 2}, {3, 4, 5}}, 3, 2,
                                    ReferencePalette(), {255, 0, 128});
                     },
                     8, 3, 2, false, reference});
    cases.push_back(
        {"png_interlaced_rgba",
         [](auto&) {
             // PNG interlacing works in 8 x 8 blocks, so a size of nine leaves partial blocks at
             // the right and bottom. Colour and alpha are computed from the position, which
             // exposes a misplaced pixel: (3, 5) must read 60, 100, 7 with alpha 15.
             std::vector<Bytes> rows(9);
             for (int y = 0; y < 9; ++y)
                 for (int x = 0; x < 9; ++x)
                     rows[y].insert(rows[y].end(), {uint8_t(x * 20), uint8_t(y * 20), 7, uint8_t(x * y)});
             return Png(PNG_COLOR_TYPE_RGBA, 8, rows, 9, 9, {}, {}, -1, true);
         },
         32,
         9,
         9,
         true,
         {{0, 0, RGB(0, 0, 7), 0},
          {8, 0, RGB(160, 0, 7), 0},
          {3, 5, RGB(60, 100, 7), 15},
          {8, 8, RGB(160, 160, 7), 64}}});

    // ---- JPEG ----
    cases.push_back({"jpeg_colour_is_24",
                     [](auto&) {
                         // Four flat quadrants of 8 x 8 pixels, matching JPEG's block size. The
                         // probes at 2 and 12 keep away from the borders, where lossy coding may
                         // blend neighbouring colours.
                         Bytes px;
                         for (int y = 0; y < 16; ++y)
                             for (int x = 0; x < 16; ++x) {
                                 const bool right = x >= 8, bottom = y >= 8;
                                 px.insert(px.end(), {uint8_t(right ? 0 : 200), uint8_t(bottom ? 180 : 20),
                                                      uint8_t(right && bottom ? 250 : 40)});
                             }
                         return fixtures::MakeJpeg(16, 16, false, px);
                     },
                     24,
                     16,
                     16,
                     false,
                     {{2, 2, RGB(200, 20, 40)},
                      {12, 2, RGB(0, 20, 40)},
                      {2, 12, RGB(200, 180, 40)},
                      {12, 12, RGB(0, 180, 250)}},
                     4});
    cases.push_back({"jpeg_grey_is_8",
                     [](auto&) {
                         // The step from 30 to 220 falls at x = 8, on a block border, so each
                         // block is flat and a tolerance of 2 is enough.
                         Bytes px(16 * 8);
                         for (int y = 0; y < 8; ++y)
                             for (int x = 0; x < 16; ++x) px[y * 16 + x] = x < 8 ? 30 : 220;
                         return fixtures::MakeJpeg(16, 8, true, px);
                     },
                     8,
                     16,
                     8,
                     false,
                     {{3, 3, RGB(30, 30, 30)}, {12, 3, RGB(220, 220, 220)}},
                     2});

    // ---- GIF ----
    cases.push_back({"gif_is_8",
                     [](const fixtures::TempFolder& f) {
                         fixtures::GifLayout layout;
                         layout.screenWidth = layout.width = 3;
                         layout.screenHeight = layout.height = 2;
                         layout.colours = ReferencePalette();
                         layout.indices = {0, 1, 2, 3, 4, 5};
                         return fixtures::MakeGif(f.NativeFile("fixture.gif"), layout);
                     },
                     8, 3, 2, false, reference});
    cases.push_back(
        {"gif_interlaced",
         [](const fixtures::TempFolder& f) {
             // Row y uses palette entry y, whose red is 25 * y, so the colour read back names the
             // row it came from: 75 at y = 3. Interlaced GIF rows are stored out of order (0, 8,
             // 4, 2, 6 and then the odd ones), and a loader that did not reorder them would fail
             // the probes.
             fixtures::GifLayout layout;
             layout.screenWidth = layout.width = 2;
             layout.screenHeight = layout.height = 10;
             layout.interlaced = true;
             for (int i = 0; i < 10; ++i)
                 layout.colours.insert(layout.colours.end(), {uint8_t(i * 25), 0, 0});
             for (int y = 0; y < 10; ++y)
                 layout.indices.insert(layout.indices.end(), {uint8_t(y), uint8_t(y)});
             return fixtures::MakeGif(f.NativeFile("fixture.gif"), layout);
         },
         8,
         2,
         10,
         false,
         {{0, 0, RGB(0, 0, 0)}, {1, 3, RGB(75, 0, 0)}, {0, 6, RGB(150, 0, 0)}, {0, 9, RGB(225, 0, 0)}}});
    cases.push_back(
        {"gif_frame_on_larger_screen",
         [](const fixtures::TempFolder& f) {
             // The 2 x 1 frame sits at (1, 1) on a 4 x 3 screen. The picture takes the size of the
             // screen, and pixels outside the frame get the background index 2, which is colour 3,
             // 3, 3.
             fixtures::GifLayout layout;
             layout.screenWidth = 4;
             layout.screenHeight = 3;
             layout.left = 1;
             layout.top = 1;
             layout.width = 2;
             layout.height = 1;
             layout.background = 2;
             layout.colours = {1, 1, 1, 2, 2, 2, 3, 3, 3};
             layout.indices = {0, 1};
             return fixtures::MakeGif(f.NativeFile("fixture.gif"), layout);
         },
         8,
         4,
         3,
         false,
         {{0, 0, RGB(3, 3, 3)}, {1, 1, RGB(1, 1, 1)}, {2, 1, RGB(2, 2, 2)}, {3, 2, RGB(3, 3, 3)}}});

    // ---- TIFF ----
    cases.push_back({"tiff_rgb8",
                     [](const fixtures::TempFolder& f) {
                         fixtures::TiffLayout layout;
                         layout.width = 3;
                         layout.height = 2;
                         layout.rows = ReferenceRows(false, 1);
                         return Tiff(f, layout);
                     },
                     24, 3, 2, false, reference});
    cases.push_back({"tiff_rgba_unassociated",
                     [](const fixtures::TempFolder& f) {
                         fixtures::TiffLayout layout;
                         layout.width = 3;
                         layout.height = 2;
                         layout.samplesPerPixel = 4;
                         // Unassociated means the colours are stored unmultiplied, so they must
                         // come through exactly, even at alpha 0 and 1.
                         layout.extraSample = EXTRASAMPLE_UNASSALPHA;
                         layout.rows = ReferenceRows(true, 1);
                         return Tiff(f, layout);
                     },
                     32, 3, 2, true, referenceAlpha});
    cases.push_back({"tiff_rgba_associated_is_unpremultiplied",
                     [](const fixtures::TempFolder& f) {
                         // Associated alpha stores colours already multiplied, so loading divides
                         // them again: 100 * 255 / 128 = 199.2 gives 199, and 50 gives 100. At
                         // alpha 0 there is nothing to divide by, and the pixel is expected to
                         // stay black.
                         fixtures::TiffLayout layout;
                         layout.width = 2;
                         layout.height = 1;
                         layout.samplesPerPixel = 4;
                         layout.extraSample = EXTRASAMPLE_ASSOCALPHA;
                         layout.rows = {{100, 50, 0, 128, 0, 0, 0, 0}};
                         return Tiff(f, layout);
                     },
                     32,
                     2,
                     1,
                     true,
                     {{0, 0, RGB(199, 100, 0), 128}, {1, 0, RGB(0, 0, 0), 0}}});
    cases.push_back(
        {"tiff_lzw_tiled_rgb",
         [](const fixtures::TempFolder& f) {
             // Tiles of 16 over 20 x 18 pixels make a 2 x 2 grid whose right tiles use 4 columns
             // and whose bottom tiles use 2 rows. One probe falls in each tile, so wrong clipping
             // or placement of an edge tile shows up.
             fixtures::TiffLayout layout;
             layout.width = 20;
             layout.height = 18;
             layout.tileSize = 16;
             layout.compression = COMPRESSION_LZW;
             layout.rows.resize(18);
             for (int y = 0; y < 18; ++y)
                 for (int x = 0; x < 20; ++x)
                     layout.rows[y].insert(layout.rows[y].end(), {uint8_t(x * 10), uint8_t(y * 10), 99});
             return Tiff(f, layout);
         },
         24,
         20,
         18,
         false,
         {{0, 0, RGB(0, 0, 99)},
          {17, 3, RGB(170, 30, 99)},
          {5, 17, RGB(50, 170, 99)},
          {19, 17, RGB(190, 170, 99)}}});
    cases.push_back({"tiff_palette4",
                     [](const fixtures::TempFolder& f) {
                         fixtures::TiffLayout layout;
                         layout.width = 3;
                         layout.height = 2;
                         layout.bitsPerSample = 4;
                         layout.samplesPerPixel = 1;
                         layout.photometric = PHOTOMETRIC_PALETTE;
                         layout.rows = {{0x01, 0x20}, {0x34, 0x50}};
                         // A TIFF colour map lists 16 reds, then 16 greens, then 16 blues, hence
                         // 48 values. Entry `i` of channel `c` is at c * 16 + i, and values have
                         // 16 bits, so a byte is scaled by 257: the blue of entry 5 is 32 * 257 =
                         // 8224 at position 37.
                         layout.colormap.assign(48, 0);
                         for (int i = 0; i < 6; ++i)
                             for (int c = 0; c < 3; ++c)
                                 layout.colormap[c * 16 + i] = uint16_t(kRgb[i / 3][i % 3][c] * 257);
                         return Tiff(f, layout);
                     },
                     4, 3, 2, false, reference});
    cases.push_back({"tiff_palette2_reads_as_4",
                     [](const fixtures::TempFolder& f) {
                         fixtures::TiffLayout layout;
                         layout.width = 3;
                         layout.height = 1;
                         layout.bitsPerSample = 2;
                         layout.samplesPerPixel = 1;
                         layout.photometric = PHOTOMETRIC_PALETTE;
                         // The pixels are the indices 3, 1, 2, followed by two unused bits.
                         layout.rows = {{0b11011000}};
                         // Four reds, then the greens and blues, all zero. No value exceeds 255,
                         // and the probes expect 30, 10 and 20 unchanged: such a map is taken as
                         // 8-bit values instead of being reduced from 16 bits as in tiff_palette4.
                         layout.colormap = {0, 10, 20, 30, 0, 0, 0, 0, 0, 0, 0, 0};
                         return Tiff(f, layout);
                     },
                     4,
                     3,
                     1,
                     false,
                     {{0, 0, RGB(30, 0, 0)}, {1, 0, RGB(10, 0, 0)}, {2, 0, RGB(20, 0, 0)}}});
    cases.push_back({"tiff_grey8",
                     [](const fixtures::TempFolder& f) {
                         fixtures::TiffLayout layout;
                         layout.width = 3;
                         layout.height = 2;
                         layout.samplesPerPixel = 1;
                         layout.photometric = PHOTOMETRIC_MINISBLACK;
                         layout.rows = {{0, 10, 20}, {128, 250, 255}};
                         return Tiff(f, layout);
                     },
                     8, 3, 2, false, GreyProbes({0, 10, 20, 128, 250, 255})});
    cases.push_back({"tiff_miniswhite1",
                     [](const fixtures::TempFolder& f) {
                         fixtures::TiffLayout layout;
                         layout.width = 3;
                         layout.height = 2;
                         layout.bitsPerSample = 1;
                         layout.samplesPerPixel = 1;
                         layout.photometric = PHOTOMETRIC_MINISWHITE;
                         // The same bits as in png_grey1 with the opposite meaning: here 1 is
                         // black, so 1, 0, 1 reads as 0, 255, 0.
                         layout.rows = {{0b10100000}, {0b01000000}};
                         return Tiff(f, layout);
                     },
                     1, 3, 2, false, GreyProbes({0, 255, 0, 255, 0, 255})});
    // Unlike 16-bit grey in a PNG, which stays at 16 bits, the TIFF version loads as an opaque
    // 32-bit picture. The samples 0x0000 and 0xFFFF read the same in either byte order.
    cases.push_back({"tiff_grey16_becomes_32",
                     [](const fixtures::TempFolder& f) {
                         fixtures::TiffLayout layout;
                         layout.width = 2;
                         layout.height = 1;
                         layout.bitsPerSample = 16;
                         layout.samplesPerPixel = 1;
                         layout.photometric = PHOTOMETRIC_MINISBLACK;
                         layout.rows = {{0x00, 0x00, 0xFF, 0xFF}};
                         return Tiff(f, layout);
                     },
                     32,
                     2,
                     1,
                     true,
                     {{0, 0, RGB(0, 0, 0), 255}, {1, 0, RGB(255, 255, 255), 255}}});

    // ---- BMP ----
    cases.push_back({"bmp24_bottom_up",
                     [](auto&) { return Bmp({.width = 3, .height = 2, .pixels = BmpReference(24, false)}); },
                     24, 3, 2, false, reference});
    // A negative height marks rows stored top first. The picture must still report height 2, and
    // the negative pitch checked by the test shows that its own storage is bottom-up as usual.
    cases.push_back(
        {"bmp24_top_down",
         [](auto&) { return Bmp({.width = 3, .height = -2, .pixels = BmpReference(24, false, true)}); }, 24,
         3, 2, false, reference});
    cases.push_back({"bmp32_without_alpha_mask_is_opaque",
                     [](auto&) {
                         // The fourth bytes hold the varied reference alpha, but no mask declares
                         // them as alpha. They must be ignored: the probes demand 255 for each
                         // pixel, and HasAlphaChannel must be false.
                         return Bmp(
                             {.width = 3, .height = 2, .bitCount = 32, .pixels = BmpReference(32, true)});
                     },
                     32, 3, 2, false, reference});
    cases.push_back({"bmp32_v5_alpha_mask_keeps_alpha",
                     [](auto&) {
                         // The masks are in the order red, green, blue, alpha and describe the
                         // usual blue-first bytes. The pixels are those of the case above; the
                         // declared alpha mask alone makes their fourth byte count.
                         return Bmp({.headerSize = 124,
                                     .width = 3,
                                     .height = 2,
                                     .bitCount = 32,
                                     .compression = 3,
                                     .masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
                                     .pixels = BmpReference(32, true)});
                     },
                     32, 3, 2, true, referenceAlpha});
    // The red mask 0xFF selects the lowest byte, so red is first in memory and 10 is red, not
    // blue. Copying the pixel without applying the masks would swap red and blue.
    cases.push_back({"bmp32_bitfields_other_order",
                     [](auto&) {
                         // r, g, b, a bytes in memory order.
                         return Bmp({.headerSize = 40,
                                     .width = 1,
                                     .height = 1,
                                     .bitCount = 32,
                                     .compression = 6,
                                     .masks = {0xFF, 0xFF00, 0xFF0000, 0xFF000000},
                                     .pixels = {10, 20, 30, 40}});
                     },
                     32,
                     1,
                     1,
                     true,
                     {{0, 0, RGB(10, 20, 30), 40}}});
    cases.push_back(
        {"bmp16_555",
         [](auto&) {
             // Pixels are little-endian words. With no masks given, five bits per channel apply:
             // 0x7C00 has the five red bits set and 0x001F the five blue ones, and a full 31
             // widens to 255.
             return Bmp({.width = 2, .height = 1, .bitCount = 16, .pixels = {0x00, 0x7C, 0x1F, 0x00}});
         },
         16,
         2,
         1,
         false,
         {{0, 0, RGB(255, 0, 0)}, {1, 0, RGB(0, 0, 255)}}});
    cases.push_back({"bmp16_565_bitfields",
                     [](auto&) {
                         // These masks give green six bits. 0x07E0 is therefore pure green and
                         // 0xF800 pure red; read with the default five-bit layout, neither would
                         // come out as a single pure colour.
                         return Bmp({.width = 2,
                                     .height = 1,
                                     .bitCount = 16,
                                     .compression = 3,
                                     .masks = {0xF800, 0x07E0, 0x001F},
                                     .pixels = {0xE0, 0x07, 0x00, 0xF8}});
                     },
                     16,
                     2,
                     1,
                     false,
                     {{0, 0, RGB(0, 255, 0)}, {1, 0, RGB(255, 0, 0)}}});
    cases.push_back({"bmp8_palette",
                     [](auto&) {
                         // Rows are bottom first, so indices 3, 4, 5 lead, and one zero pads each
                         // row to four bytes.
                         return Bmp({.width = 3,
                                     .height = 2,
                                     .bitCount = 8,
                                     .palette = kSixQuads,
                                     .pixels = {3, 4, 5, 0, 0, 1, 2, 0}});
                     },
                     8, 3, 2, false, reference});
    cases.push_back({"bmp4_palette",
                     [](auto&) {
                         std::vector<uint8_t> palette = kSixQuads;
                         // Sixteen entries of four bytes make the full table for 4 bits; the ten
                         // added here are black and unused by the pixels.
                         palette.resize(64, 0);
                         return Bmp({.width = 3,
                                     .height = 2,
                                     .bitCount = 4,
                                     .palette = palette,
                                     .pixels = {0x34, 0x50, 0, 0, 0x01, 0x20, 0, 0}});
                     },
                     4, 3, 2, false, reference});
    cases.push_back({"bmp2_reads_as_4",
                     [](auto&) {
                         // Two bits per pixel give the indices 3, 2, 1 and an unused 0. Entry n
                         // has red n + 1, so the pixels read 4, 3, 2 after widening to four bits.
                         return Bmp({.width = 3,
                                     .height = 1,
                                     .bitCount = 2,
                                     .palette = {0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0},
                                     .pixels = {0b11100100, 0, 0, 0}});
                     },
                     4,
                     3,
                     1,
                     false,
                     {{0, 0, RGB(4, 0, 0)}, {1, 0, RGB(3, 0, 0)}, {2, 0, RGB(2, 0, 0)}}});
    cases.push_back({"bmp1_core_header",
                     [](auto&) {
                         // The short header goes with palette entries of three bytes, blue first
                         // and without a fourth byte: 1, 2, 3 is RGB(3, 2, 1). Stepping by four
                         // would spoil the second entry.
                         return Bmp({.headerSize = 12,
                                     .width = 3,
                                     .height = 1,
                                     .bitCount = 1,
                                     .palette = {1, 2, 3, 4, 5, 6},
                                     .pixels = {0b01000000, 0, 0, 0}});
                     },
                     1,
                     3,
                     1,
                     false,
                     {{0, 0, RGB(3, 2, 1)}, {1, 0, RGB(6, 5, 4)}, {2, 0, RGB(3, 2, 1)}}});
    cases.push_back({"bmp_rle8",
                     [](auto&) {
                         // Bottom row: a run of two, a literal of three, end of line. Top row: a
                         // move three to the right, a run of one, end of bitmap.
                         return Bmp({.width = 5,
                                     .height = 2,
                                     .bitCount = 8,
                                     .compression = 1,
                                     .palette = kSixQuads,
                                     .pixels = {2, 1, 0, 3, 2, 0, 5, 0, 0, 0, 0, 2, 3, 0, 1, 2, 0, 1}});
                     },
                     8,
                     5,
                     2,
                     false,
                     {{0, 1, RGB(0, 255, 0)},
                      {1, 1, RGB(0, 255, 0)},
                      {2, 1, RGB(0, 0, 255)},
                      {3, 1, RGB(255, 0, 0)},
                      {4, 1, RGB(128, 64, 32)},
                      {0, 0, RGB(255, 0, 0)},
                      {3, 0, RGB(0, 0, 255)},
                      {4, 0, RGB(255, 0, 0)}}});
    cases.push_back({"bmp_rle4",
                     [](auto&) {
                         // A 4-bit run alternates between the two nibbles of its byte: three
                         // pixels of 0x12 are 1, 2, 1, which gives green, blue, green.
                         std::vector<uint8_t> palette = kSixQuads;
                         palette.resize(64, 0);
                         return Bmp({.width = 3,
                                     .height = 1,
                                     .bitCount = 4,
                                     .compression = 2,
                                     .palette = palette,
                                     .pixels = {3, 0x12, 0, 1}});
                     },
                     4,
                     3,
                     1,
                     false,
                     {{0, 0, RGB(0, 255, 0)}, {1, 0, RGB(0, 0, 255)}, {2, 0, RGB(0, 255, 0)}}});
    return cases;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DecodeCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.name;
}

class Decode : public testing::TestWithParam<DecodeCase> {};

// Builds the file of one case, loads it by path, then checks the reported properties and the
// chosen pixels. A failed load ends the test at once, because nothing after it would have a
// picture to look at.
TEST_P(Decode, ReportsDepthSizeAndPixels) {
    const DecodeCase& c = GetParam();
    // Has to live until the picture is loaded: it serves the encoders that write to disk as well
    // as the final file.
    fixtures::TempFolder folder;
    const Bytes bytes = c.make(folder);
    // A misleading extension: the content decides.
    const CString path = folder.Write("picture.dat", bytes);
    CImage image;
    ASSERT_EQ(image.Load(path), S_OK);
    EXPECT_EQ(image.GetBPP(), c.bpp);
    EXPECT_EQ(image.GetWidth(), c.width);
    EXPECT_EQ(image.GetHeight(), c.height);
    EXPECT_EQ(image.HasAlphaChannel(), c.alphaChannel);
    // Stored as a DIB: bottom-up, so the top row lies at the end of the storage.
    const int stride = int(((int64_t(c.width) * c.bpp + 31) / 32) * 4);
    // Rows are rounded up to 32 bits: three 24-bit pixels are 72 bits, (72 + 31) / 32 = 3 words,
    // so 12 bytes. The sign is negative because moving down one row moves back in storage.
    EXPECT_EQ(image.GetPitch(), -stride);
    // Grey pictures of up to 8 bits count as indexed too, while a 16-bit one does not, so the
    // depth alone decides.
    EXPECT_EQ(image.IsIndexed(), c.bpp <= 8);
    for (const Probe& p : c.probes) {
        // Names the pixel in a failure message, since the expectations below do not stop the loop
        // and several probes may fail.
        SCOPED_TRACE(testing::Message() << "pixel " << p.x << "," << p.y);
        const COLORREF got = image.GetPixel(p.x, p.y);
        EXPECT_NEAR(GetRValue(got), GetRValue(p.colour), c.tolerance);
        EXPECT_NEAR(GetGValue(got), GetGValue(p.colour), c.tolerance);
        EXPECT_NEAR(GetBValue(got), GetBValue(p.colour), c.tolerance);
        // The alpha byte exists only at 32 bits; at lower depths the alpha given by the reference
        // probes is left unchecked.
        if (c.bpp == 32 && p.alpha >= 0) {
            const uint8_t* bgra = static_cast<const uint8_t*>(image.GetPixelAddress(p.x, p.y));
            EXPECT_EQ(bgra[3], p.alpha);
            // Straight alpha: the colour bytes are the file's, not multiplied.
            EXPECT_EQ(RGB(bgra[2], bgra[1], bgra[0]), got);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllLayouts, Decode, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<DecodeCase>& info) {
                             // These names become part of the test names, so they must be unique
                             // and use only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

TEST(DecodeDetails, PaletteTransparencyChunkIsKeptWithTheTable) {
    CImage image;
    const Bytes png =
        Png(PNG_COLOR_TYPE_PALETTE, 8, {{0, 1, 2}, {3, 4, 5}}, 3, 2, ReferencePalette(), {255, 0, 128});
    ASSERT_EQ(image.LoadFromMemory(png.data(), png.size()), S_OK);
    EXPECT_EQ(image.GetColorTableAlpha(0), 255);
    EXPECT_EQ(image.GetColorTableAlpha(1), 0);
    EXPECT_EQ(image.GetColorTableAlpha(2), 128);
    // The file lists alpha for three entries only, and those beyond the list count as opaque.
    EXPECT_EQ(image.GetColorTableAlpha(3), 255);
    // The transparent colour is the index whose alpha is 0; the half-transparent entry 2 is not
    // chosen.
    EXPECT_EQ(image.GetTransparentColor(), 1);
}

TEST(DecodeDetails, GifTransparentIndexIsKeptAndFillsTheUncoveredScreen) {
    fixtures::TempFolder folder;
    fixtures::GifLayout layout;
    layout.screenWidth = 3;
    layout.screenHeight = 1;
    // The frame covers only the first of three screen columns, leaving pixels 1 and 2 for the
    // loader to fill.
    layout.width = 1;
    layout.transparentIndex = 2;
    layout.colours = {1, 1, 1, 2, 2, 2, 3, 3, 3};
    layout.indices = {1};
    const Bytes gif = fixtures::MakeGif(folder.NativeFile("t.gif"), layout);
    CImage image;
    ASSERT_EQ(image.LoadFromMemory(gif.data(), gif.size()), S_OK);
    EXPECT_EQ(image.GetTransparentColor(), 2);
    // At 8 bits the address leads to the stored index rather than a colour, so the frame's own
    // index 1 is seen here directly.
    EXPECT_EQ(static_cast<const uint8_t*>(image.GetPixelAddress(0, 0))[0], 1);
    // Outside the frame the transparent index 2 is stored, so those pixels count as transparent
    // instead of showing a background colour.
    EXPECT_EQ(static_cast<const uint8_t*>(image.GetPixelAddress(2, 0))[0], 2);
}

TEST(DecodeDetails, PackedDibOfAResourceLoads) {
    // Without the file header there is no recorded offset to the pixels, so the loader has to work
    // out from the info header where they begin.
    const Bytes dib = Bmp({.width = 3, .height = 2, .pixels = BmpReference(24, false), .fileHeader = false});
    CImage image;
    ASSERT_EQ(image.LoadFromPackedDib(dib.data(), dib.size()), S_OK);
    EXPECT_EQ(image.GetBPP(), 24);
    // The last pixel of the bottom row, which is stored first: a wrong start or row order would
    // change it.
    EXPECT_EQ(image.GetPixel(2, 1), RGB(128, 64, 32));
}

}  // namespace
