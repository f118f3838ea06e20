/*
 * Produces picture files for the tests from short specifications: PNG, JPEG, TIFF and GIF through
 * their libraries, BMP byte by byte. PNG, JPEG and BMP are built in memory, while the TIFF and GIF
 * makers write to the path they are given and read the closed file back. The PNG, TIFF and GIF
 * makers throw when encoding reports a failure. A temporary folder, removed with its object, gives
 * the tests a place for such files.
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

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korax-pictures-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs the string's own buffer, which
    // then holds the real path.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    native_ = pattern;
}

TempFolder::~TempFolder() {
    // With an error code remove_all reports failure instead of throwing, which must not happen in
    // a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(native_, ignored);
}

CString TempFolder::WindowsFile(const std::string& name) const {
    return FromNativePath(NativeFile(name));
}

CString TempFolder::Write(const std::string& name, const Bytes& bytes) const {
    std::ofstream out(NativeFile(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // This also catches a file that could not be opened, because the stream stays failed.
    if (!out) throw std::runtime_error("write " + name);
    return WindowsFile(name);
}

Bytes ReadFile(const std::string& nativePath) {
    std::ifstream in(nativePath, std::ios::binary);
    // A file that cannot be opened gives an empty result, not an exception.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ---- PNG ----

namespace {

struct PngSink {
    Bytes* out;
};

void PngSinkWrite(png_structp png, png_bytep data, size_t length) {
    Bytes* out = static_cast<PngSink*>(png_get_io_ptr(png))->out;
    out->insert(out->end(), data, data + length);
}

// The sink has nothing to flush, but a null callback would select libpng's stdio flush, which
// takes the sink pointer for a FILE.
void PngSinkFlush(png_structp) {}

// The fixture writer runs on valid specifications only; a libpng error aborts the test binary.
int WritePngRows(PngSink* sink, const PngSpec* spec, png_bytep* rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // A libpng error jumps back here, and the 0 returned makes MakePng throw. The function works
    // on pointers to its caller's objects and has no locals with destructors that the jump could
    // skip.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return 0;
    }
    png_set_write_fn(png, sink, PngSinkWrite, PngSinkFlush);
    png_set_IHDR(png, info, spec->width, spec->height, spec->bitDepth, spec->colorType,
                 spec->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    // The palette is flat red, green and blue bytes, so 6 bytes make 2 entries.
    const int entries = int(spec->palette.size() / 3);
    for (int i = 0; i < entries; ++i)
        palette[i] = png_color{spec->palette[3 * i], spec->palette[3 * i + 1], spec->palette[3 * i + 2]};
    if (entries) png_set_PLTE(png, info, palette, entries);
    png_color_16 grey{};
    if (!spec->paletteAlpha.empty())
        png_set_tRNS(png, info, spec->paletteAlpha.data(), int(spec->paletteAlpha.size()), nullptr);
    // Zero is a valid transparent grey, so a negative value stands for none.
    if (spec->greyTransparent >= 0) {
        grey.gray = png_uint_16(spec->greyTransparent);
        png_set_tRNS(png, info, nullptr, 0, &grey);
    }
    if (spec->rgbTransparent.size() == 3) {
        grey.red = png_uint_16(spec->rgbTransparent[0]);
        grey.green = png_uint_16(spec->rgbTransparent[1]);
        grey.blue = png_uint_16(spec->rgbTransparent[2]);
        png_set_tRNS(png, info, nullptr, 0, &grey);
    }
    png_write_info(png, info);
    if (spec->bitDepth == 16) png_set_swap(png);  // rows are given little-endian
    // png_write_image runs the Adam7 passes itself, so the rows are given at full width even for
    // an interlaced picture.
    png_write_image(png, rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return 1;
}

}  // namespace

Bytes MakePng(const PngSpec& spec) {
    Bytes out;
    PngSink sink{&out};
    std::vector<png_bytep> rows;
    for (const Bytes& row : spec.rows) rows.push_back(const_cast<png_bytep>(row.data()));
    // The row count is checked first because libpng reads one row pointer for each line of the
    // declared height.
    if (rows.size() != spec.height || !WritePngRows(&sink, &spec, rows.data()))
        throw std::runtime_error("png");
    return out;
}

// ---- JPEG ----

Bytes MakeJpeg(int width, int height, bool grey, const Bytes& pixels) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    // Starting from null makes jpeg_mem_dest allocate the buffer with malloc and enlarge it as
    // needed. The caller owns the result, hence the free after the copy.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = grey ? 1 : 3;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on the input colour space and overwrite quality and sampling, so this
    // call comes after the former and before the latter.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    // Full-resolution chroma, so flat colour areas come back within a step or two.
    for (int i = 0; i < cinfo.num_components; ++i)
        cinfo.comp_info[i].h_samp_factor = cinfo.comp_info[i].v_samp_factor = 1;
    jpeg_start_compress(&cinfo, TRUE);
    const size_t stride = size_t(width) * (grey ? 1 : 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        // Rows are packed without padding: an RGB picture 5 pixels wide has a stride of 15, so row
        // 2 starts at byte 30. jpeg_write_scanlines advances next_scanline, which ends the loop.
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + stride * cinfo.next_scanline);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    // Buffer and size are final only after jpeg_finish_compress has flushed the last bytes.
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

// ---- TIFF ----

Bytes MakeTiff(const std::string& nativePath, const TiffSpec& spec) {
    TIFF* tif = TIFFOpen(nativePath.c_str(), "w");
    if (!tif) throw std::runtime_error("tiff open");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, spec.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, spec.height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, spec.bitsPerSample);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, spec.samplesPerPixel);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, spec.photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, spec.compression);
    if (spec.extraSample >= 0) {
        uint16_t type = uint16_t(spec.extraSample);
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &type);
    }
    if (!spec.colormap.empty()) {
        // The colour map holds all reds, then all greens, then all blues. With 768 values n is
        // 256, so green starts at 256 and blue at 512.
        const size_t n = spec.colormap.size() / 3;
        TIFFSetField(tif, TIFFTAG_COLORMAP, spec.colormap.data(), spec.colormap.data() + n,
                     spec.colormap.data() + 2 * n);
    }
    bool ok = true;
    if (spec.tileSize) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, spec.tileSize);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, spec.tileSize);
        const size_t rowBytes = spec.rows.empty() ? 0 : spec.rows[0].size();
        // Taken from the first row: 12 bytes for 4 pixels give 3 bytes per pixel. The tile copy
        // below therefore works on pixels of whole bytes.
        const size_t bytesPerPixel = rowBytes / spec.width;
        Bytes tile(size_t(TIFFTileSize(tif)));
        for (uint32_t ty = 0; ty < spec.height; ty += spec.tileSize)
            for (uint32_t tx = 0; tx < spec.width; tx += spec.tileSize) {
                // Tiles at the right and bottom edges are only partly covered. For width 20 and
                // tile size 16, the second tile gets 4 picture columns, and the other 12 must be
                // zero rather than left over from the previous tile.
                std::fill(tile.begin(), tile.end(), 0);
                for (uint32_t r = 0; r < spec.tileSize && ty + r < spec.height; ++r)
                    for (uint32_t c = 0; c < spec.tileSize && tx + c < spec.width; ++c)
                        std::memcpy(&tile[(size_t(r) * spec.tileSize + c) * bytesPerPixel],
                                    &spec.rows[ty + r][size_t(tx + c) * bytesPerPixel], bytesPerPixel);
                ok = ok && TIFFWriteTile(tif, tile.data(), tx, ty, 0, 0) >= 0;
            }
    } else {
        // Two rows per strip make taller pictures span several strips: 5 rows give strips of 2, 2
        // and 1.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 2u);
        for (uint32_t y = 0; y < spec.height; ++y)
            ok = ok && TIFFWriteScanline(tif, const_cast<uint8_t*>(spec.rows[y].data()), y, 0) >= 0;
    }
    // Closing writes out the pending data and the directory, so it must come before the file is
    // read back. It also precedes the throw, so a failed write does not leak the handle.
    TIFFClose(tif);
    if (!ok) throw std::runtime_error("tiff write");
    return ReadFile(nativePath);
}

// ---- GIF ----

Bytes MakeGif(const std::string& nativePath, const GifSpec& spec) {
    int error = 0;
    GifFileType* gif = EGifOpenFileName(nativePath.c_str(), false, &error);
    if (!gif) throw std::runtime_error("gif open");
    // All 256 entries are passed on, with unused ones black, because GifMakeMapObject accepts only
    // powers of two.
    GifColorType colours[256] = {};
    for (size_t i = 0; i < spec.colours.size() / 3 && i < 256; ++i)
        colours[i] = GifColorType{spec.colours[3 * i], spec.colours[3 * i + 1], spec.colours[3 * i + 2]};
    ColorMapObject* map = GifMakeMapObject(256, colours);
    // Selects GIF89a, the version that has the transparency extension. It must be set before the
    // screen descriptor, which writes the file's signature.
    EGifSetGifVersion(gif, true);
    bool ok = EGifPutScreenDesc(gif, spec.screenWidth, spec.screenHeight, 8, spec.background, map) == GIF_OK;
    if (spec.transparentIndex >= 0) {
        // The first byte sets the transparency flag, the next two are a zero delay, and the last
        // is the transparent index. The block applies to the image that follows, so it goes before
        // the image descriptor.
        const GifByteType control[4] = {1, 0, 0, GifByteType(spec.transparentIndex)};
        ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control) == GIF_OK;
    }
    ok = ok && EGifPutImageDesc(gif, spec.left, spec.top, spec.width, spec.height, spec.interlaced,
                                nullptr) == GIF_OK;
    auto put = [&](int row) {
        ok = ok && EGifPutLine(gif, const_cast<GifPixelType*>(&spec.indices[size_t(row) * spec.width]),
                               spec.width) == GIF_OK;
    };
    if (spec.interlaced) {
        // The encoder stores lines in the order it receives them, so interlacing is done here. For
        // 10 rows the passes write 0 and 8, then 4, then 2 and 6, then 1, 3, 5, 7 and 9.
        const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int row = start[pass]; row < spec.height; row += step[pass]) put(row);
    } else {
        for (int row = 0; row < spec.height; ++row) put(row);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    if (!ok) throw std::runtime_error("gif write");
    return ReadFile(nativePath);
}

// ---- BMP ----

namespace {
// Low byte first, as BMP requires: 0x1234 becomes 34 12.
void Put16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
}  // namespace

Bytes MakeBmp(const BmpSpec& spec) {
    Bytes dib;
    Put32(dib, spec.headerSize);
    // The 12-byte header has 16-bit dimensions and ends after the bit count, with no compression,
    // size or palette count fields.
    if (spec.headerSize == 12) {
        Put16(dib, uint32_t(spec.width));
        Put16(dib, uint32_t(spec.height));
        Put16(dib, 1);
        Put16(dib, spec.bitCount);
    } else {
        Put32(dib, uint32_t(spec.width));
        Put32(dib, uint32_t(spec.height));
        Put16(dib, 1);
        Put16(dib, spec.bitCount);
        Put32(dib, spec.compression);
        Put32(dib, uint32_t(spec.pixels.size()));
        Put32(dib, 2835);
        Put32(dib, 2835);
        const size_t entries = spec.palette.size() / 4;
        // Zero means a full palette, so a count is written only for a shorter one: at 4 bits, 5
        // entries write 5 and 16 write 0.
        Put32(dib, spec.bitCount <= 8 && entries < (size_t{1} << spec.bitCount) ? uint32_t(entries) : 0);
        Put32(dib, 0);
        // The fields so far take 40 bytes. With a header size of 40 the masks follow the header;
        // with a larger one they lie inside it and zeros fill the rest, so 108 with four masks
        // gets 52 zero bytes.
        for (size_t i = 0; i < spec.masks.size(); ++i) Put32(dib, spec.masks[i]);
        while (dib.size() < spec.headerSize) dib.push_back(0);
    }
    dib.insert(dib.end(), spec.palette.begin(), spec.palette.end());
    const size_t bitsOffset = dib.size();
    dib.insert(dib.end(), spec.pixels.begin(), spec.pixels.end());
    // Without the file header the result is a packed DIB, starting directly at the info header.
    if (!spec.fileHeader) return dib;
    Bytes file{'B', 'M'};
    Put32(file, uint32_t(14 + dib.size()));
    Put32(file, 0);
    // The offset counts from the start of the file, including the 14-byte file header: a 40-byte
    // header and 8 palette bytes put the pixels at 62.
    Put32(file, uint32_t(14 + bitsOffset));
    file.insert(file.end(), dib.begin(), dib.end());
    return file;
}

}  // namespace fixtures
