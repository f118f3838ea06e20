/*
 * Turns layout structs into the bytes of complete PNG, JPEG, TIFF, GIF and BMP pictures. PNG and
 * JPEG are encoded straight into memory, while TIFF and GIF are written to the caller's path,
 * closed and then read back from it. BMP uses no library and is put together field by field. The
 * PNG, TIFF and GIF makers throw std::runtime_error when encoding fails, but the JPEG one leaves
 * errors to libjpeg's standard handler. No state is kept between calls.
 */
#include "fixtures.h"

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <stdio.h>
#include <tiffio.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/paths.h"

namespace fixtures {

// ---- PNG ----

namespace {

// Travels through libpng's untyped io pointer to reach the write callback. It only borrows the
// vector, which MakePng owns.
struct PngSink {
    Bytes* out;
};

void PngSinkWrite(png_structp png, png_bytep data, size_t length) {
    Bytes* out = static_cast<PngSink*>(png_get_io_ptr(png))->out;
    out->insert(out->end(), data, data + length);
}

// An explicit no-op, because given a null flush function libpng falls back to its own, which
// treats the io pointer as a FILE*.
void PngSinkFlush(png_structp) {}

// The fixture writer is only given layouts libpng accepts; a libpng error aborts the test binary.
int WritePngRows(PngSink* sink, const PngLayout* layout, png_bytep* rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // A libpng error from here on jumps back to this point, and the 0 returned makes MakePng
    // throw. The jump runs no destructors, so this function keeps only plain locals and leaves the
    // vectors to its caller.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return 0;
    }
    png_set_write_fn(png, sink, PngSinkWrite, PngSinkFlush);
    png_set_IHDR(png, info, layout->width, layout->height, layout->bitDepth, layout->colorType,
                 layout->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    // Three bytes make an entry, and at most 256 entries fit the array above.
    const int entries = int(layout->palette.size() / 3);
    for (int i = 0; i < entries; ++i)
        palette[i] =
            png_color{layout->palette[3 * i], layout->palette[3 * i + 1], layout->palette[3 * i + 2]};
    if (entries) png_set_PLTE(png, info, palette, entries);
    png_color_16 grey{};
    if (!layout->paletteAlpha.empty())
        png_set_tRNS(png, info, layout->paletteAlpha.data(), int(layout->paletteAlpha.size()), nullptr);
    if (layout->greyTransparent >= 0) {
        grey.gray = png_uint_16(layout->greyTransparent);
        png_set_tRNS(png, info, nullptr, 0, &grey);
    }
    if (layout->rgbTransparent.size() == 3) {
        grey.red = png_uint_16(layout->rgbTransparent[0]);
        grey.green = png_uint_16(layout->rgbTransparent[1]);
        grey.blue = png_uint_16(layout->rgbTransparent[2]);
        png_set_tRNS(png, info, nullptr, 0, &grey);
    }
    png_write_info(png, info);
    // PNG stores 16-bit samples high byte first, so a sample given as 34 12 is written as 12 34.
    if (layout->bitDepth == 16) png_set_swap(png);  // rows are given little-endian
    // Takes whole rows even for an interlaced picture, as libpng runs the Adam7 passes itself.
    png_write_image(png, rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return 1;
}

}  // namespace

Bytes MakePng(const PngLayout& layout) {
    Bytes out;
    PngSink sink{&out};
    std::vector<png_bytep> rows;
    for (const Bytes& row : layout.rows) rows.push_back(const_cast<png_bytep>(row.data()));
    // libpng reads one row pointer for each line of the stated height, so the counts must agree
    // before it is called. Row lengths are not checked and must suit the width, depth and colour
    // type.
    if (rows.size() != layout.height || !WritePngRows(&sink, &layout, rows.data()))
        throw std::runtime_error("png");
    return out;
}

// ---- JPEG ----

Bytes MakeJpeg(int width, int height, bool grey, const Bytes& pixels) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    // The standard handler prints a message and exits the process on a fatal error, so no
    // exception reaches the test.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Given a null buffer, libjpeg allocates one and replaces it as it grows. Pointer and size are
    // final only after jpeg_finish_compress, and the memory is then ours to free.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = grey ? 1 : 3;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // Defaults depend on the input colour space, so it is set first; quality and sampling follow
    // because this call would reset them.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    // Full-resolution chroma, so flat colour areas come back within a step or two.
    for (int i = 0; i < cinfo.num_components; ++i)
        cinfo.comp_info[i].h_samp_factor = cinfo.comp_info[i].v_samp_factor = 1;
    jpeg_start_compress(&cinfo, TRUE);
    const size_t stride = size_t(width) * (grey ? 1 : 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        // jpeg_write_scanlines advances next_scanline, which both ends the loop and picks the row:
        // at 32 RGB pixels the stride is 96, so row 5 starts at byte 480.
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + stride * cinfo.next_scanline);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

// ---- TIFF ----

Bytes MakeTiff(const std::string& nativePath, const TiffLayout& layout) {
    TIFF* tif = TIFFOpen(nativePath.c_str(), "w");
    if (!tif) throw std::runtime_error("tiff open");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, layout.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, layout.height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, layout.bitsPerSample);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, layout.samplesPerPixel);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, layout.photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, layout.compression);
    if (layout.extraSample >= 0) {
        uint16_t type = uint16_t(layout.extraSample);
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &type);
    }
    if (!layout.colormap.empty()) {
        const size_t n = layout.colormap.size() / 3;
        // The map is three equal runs, red, green and blue. libtiff reads 2^bitsPerSample entries
        // from each, so 8-bit samples need 768 values in total.
        TIFFSetField(tif, TIFFTAG_COLORMAP, layout.colormap.data(), layout.colormap.data() + n,
                     layout.colormap.data() + 2 * n);
    }
    bool ok = true;
    if (layout.tileSize) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, layout.tileSize);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, layout.tileSize);
        const size_t rowBytes = layout.rows.empty() ? 0 : layout.rows[0].size();
        // Tiles are filled pixel by pixel, so a tiled layout needs pixels of whole bytes.
        const size_t bytesPerPixel = rowBytes / layout.width;
        Bytes tile(size_t(TIFFTileSize(tif)));
        for (uint32_t ty = 0; ty < layout.height; ty += layout.tileSize)
            for (uint32_t tx = 0; tx < layout.width; tx += layout.tileSize) {
                // Tiles are stored at full size even at the edges. With 16-pixel tiles a 20-pixel
                // row fills only 4 columns of its second tile, and the rest must be zero rather
                // than left from the previous tile.
                std::fill(tile.begin(), tile.end(), 0);
                for (uint32_t r = 0; r < layout.tileSize && ty + r < layout.height; ++r)
                    for (uint32_t c = 0; c < layout.tileSize && tx + c < layout.width; ++c)
                        std::memcpy(&tile[(size_t(r) * layout.tileSize + c) * bytesPerPixel],
                                    &layout.rows[ty + r][size_t(tx + c) * bytesPerPixel], bytesPerPixel);
                ok = ok && TIFFWriteTile(tif, tile.data(), tx, ty, 0, 0) >= 0;
            }
    } else {
        // Two rows a strip spreads any picture taller than that over several strips; 24 rows make
        // 12.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 2u);
        for (uint32_t y = 0; y < layout.height; ++y)
            ok = ok && TIFFWriteScanline(tif, const_cast<uint8_t*>(layout.rows[y].data()), y, 0) >= 0;
    }
    // Closing writes out what is pending, so it comes before the file is read back, and before the
    // throw so that the handle is released either way.
    TIFFClose(tif);
    if (!ok) throw std::runtime_error("tiff write");
    return ReadBytes(nativePath);
}

// ---- GIF ----

Bytes MakeGif(const std::string& nativePath, const GifLayout& layout) {
    int error = 0;
    GifFileType* gif = EGifOpenFileName(nativePath.c_str(), false, &error);
    if (!gif) throw std::runtime_error("gif open");
    GifColorType colours[256] = {};
    // Missing entries stay black and those past 256 are dropped.
    for (size_t i = 0; i < layout.colours.size() / 3 && i < 256; ++i)
        colours[i] =
            GifColorType{layout.colours[3 * i], layout.colours[3 * i + 1], layout.colours[3 * i + 2]};
    ColorMapObject* map = GifMakeMapObject(256, colours);
    // Selects GIF89a, the version that has the graphics control extension used for transparency.
    // It must precede the screen descriptor, which is written along with the version.
    EGifSetGifVersion(gif, true);
    bool ok =
        EGifPutScreenDesc(gif, layout.screenWidth, layout.screenHeight, 8, layout.background, map) == GIF_OK;
    if (layout.transparentIndex >= 0) {
        // Flags with only the transparency bit set, a two-byte delay of zero, then the transparent
        // index.
        const GifByteType control[4] = {1, 0, 0, GifByteType(layout.transparentIndex)};
        ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control) == GIF_OK;
    }
    ok = ok && EGifPutImageDesc(gif, layout.left, layout.top, layout.width, layout.height, layout.interlaced,
                                nullptr) == GIF_OK;
    auto put = [&](int row) {
        ok = ok && EGifPutLine(gif, const_cast<GifPixelType*>(&layout.indices[size_t(row) * layout.width]),
                               layout.width) == GIF_OK;
    };
    if (layout.interlaced) {
        // Rows come in display order but are stored by pass: for 10 rows that is 0, 8, then 4,
        // then 2, 6, then 1, 3, 5, 7, 9.
        const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int row = start[pass]; row < layout.height; row += step[pass]) put(row);
    } else {
        for (int row = 0; row < layout.height; ++row) put(row);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    if (!ok) throw std::runtime_error("gif write");
    return ReadBytes(nativePath);
}

// ---- BMP ----

namespace {
void Put16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
// Low half first, each half low byte first: 2835 becomes 13 0B 00 00.
void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
}  // namespace

// Writes the fields as given without checking them against the pixels, which lets tests build
// headers that lie about the size.
Bytes MakeBmp(const BmpLayout& layout) {
    Bytes dib;
    Put32(dib, layout.headerSize);
    if (layout.headerSize == 12) {
        Put16(dib, uint32_t(layout.width));
        Put16(dib, uint32_t(layout.height));
        Put16(dib, 1);
        Put16(dib, layout.bitCount);
    } else {
        Put32(dib, uint32_t(layout.width));
        // The cast keeps the bit pattern, so a height of -2 is stored as FE FF FF FF and marks a
        // top-down picture.
        Put32(dib, uint32_t(layout.height));
        Put16(dib, 1);
        Put16(dib, layout.bitCount);
        Put32(dib, layout.compression);
        Put32(dib, uint32_t(layout.pixels.size()));
        Put32(dib, 2835);
        Put32(dib, 2835);
        const size_t entries = layout.palette.size() / 4;
        // Zero stands for a full table. An 8-bit picture with four quads writes 4, one with 256
        // writes 0, and depths above 8 always write 0.
        Put32(dib, layout.bitCount <= 8 && entries < (size_t{1} << layout.bitCount) ? uint32_t(entries) : 0);
        Put32(dib, 0);
        // After a 40-byte header the masks come on top of it and the fill below adds nothing. In a
        // 108-byte header four masks end at byte 56, and 52 zeros complete it.
        for (size_t i = 0; i < layout.masks.size(); ++i) Put32(dib, layout.masks[i]);
        while (dib.size() < layout.headerSize) dib.push_back(0);
    }
    dib.insert(dib.end(), layout.palette.begin(), layout.palette.end());
    const size_t bitsOffset = dib.size();
    dib.insert(dib.end(), layout.pixels.begin(), layout.pixels.end());
    if (!layout.fileHeader) return dib;
    Bytes file{'B', 'M'};
    Put32(file, uint32_t(14 + dib.size()));
    Put32(file, 0);
    // Pixel offset from the start of the file: 54 with a 40-byte header, no masks and no palette.
    Put32(file, uint32_t(14 + bitsOffset));
    file.insert(file.end(), dib.begin(), dib.end());
    return file;
}

}  // namespace fixtures
