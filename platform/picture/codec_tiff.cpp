// TIFF pictures through libtiff (first page). Palette and grey pictures of up to 8 bits and
// 8-bit RGB(A) are read row by row; every other layout goes through libtiff's RGBA reader.

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "platform/picture/codecs.h"

namespace {

// Decodes the first page of a TIFF held in memory, with libtiff reading through callbacks over a
// MemoryFile. TiffDecoder::Run reads the tags and picks one of three paths: ReadIndexed and
// ReadRgb pull rows in order from a RowReader, which hides strips and tiles, while ReadThroughRgba
// lets libtiff build a whole 32-bit raster. Each path creates the picture itself and fills it from
// the top row down. The MemoryFile must outlive the TIFF handle, as the order of declarations in
// DecodeTiff ensures. The limit below is 512 MiB and bounds libtiff's single allocations as well
// as RowReader's row and band buffers.
constexpr tmsize_t kMaxSingleAllocation = tmsize_t{512} * 1024 * 1024;

struct MemoryFile {
    const uint8_t* data;
    size_t size;
    size_t offset;
};

tmsize_t TiffRead(thandle_t handle, void* out, tmsize_t length) {
    MemoryFile* file = static_cast<MemoryFile*>(handle);
    if (length <= 0 || file->offset >= file->size) return 0;
    const size_t count = std::min(size_t(length), file->size - file->offset);
    std::memcpy(out, file->data + file->offset, count);
    file->offset += count;
    return tmsize_t(count);
}

tmsize_t TiffWrite(thandle_t, void*, tmsize_t) {
    return 0;
}

// toff_t is unsigned, so a sum that wraps is refused with -1. The stored position stops at the
// file size, so a read after a seek past the end returns 0, while the return value is the position
// asked for.
toff_t TiffSeek(thandle_t handle, toff_t offset, int whence) {
    MemoryFile* file = static_cast<MemoryFile*>(handle);
    uint64_t base = 0;
    if (whence == SEEK_CUR) base = file->offset;
    if (whence == SEEK_END) base = file->size;
    const uint64_t target = base + offset;
    if (target < base) return toff_t(-1);
    file->offset = size_t(std::min<uint64_t>(target, file->size));
    return target;
}

int TiffClose(thandle_t) {
    return 0;
}
toff_t TiffSize(thandle_t handle) {
    return static_cast<MemoryFile*>(handle)->size;
}

int TiffMap(thandle_t handle, void** base, toff_t* size) {
    MemoryFile* file = static_cast<MemoryFile*>(handle);
    *base = const_cast<uint8_t*>(file->data);
    *size = file->size;
    return 1;
}

void TiffUnmap(thandle_t, void*, toff_t) {}

// Returning nonzero tells libtiff that the message is handled, so its default handlers print
// nothing; failures show only in return values.
int TiffQuiet(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};

struct OptionsFree {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

TIFF* OpenMemory(MemoryFile& file) {
    std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
    if (!options) return nullptr;
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxSingleAllocation);
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), TiffQuiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), TiffQuiet, nullptr);
    // The "m" turns memory mapping off, so bytes come through TiffRead and TiffSeek. The options
    // are needed only during this call and are freed on return.
    return TIFFClientOpenExt("picture", "rm", &file, TiffRead, TiffWrite, TiffSeek, TiffClose, TiffSize,
                             TiffMap, TiffUnmap, options.get());
}

// Delivers the rows of a contiguous (chunky) picture from the top, whether stored in strips or tiles.
class RowReader {
  public:
    RowReader(TIFF* tif, uint32_t width, uint32_t height, unsigned bitsPerPixel)
        : tif_(tif), width_(width), height_(height), bitsPerPixel_(bitsPerPixel) {}

    // Must succeed before Next is called: it sizes the buffers and checks that libtiff's own row
    // size covers width_ pixels. For 10 pixels of 4 bits a scanline must have at least 5 bytes.
    bool Start() {
        const uint64_t scanline = TIFFScanlineSize64(tif_);
        if (scanline < (uint64_t(width_) * bitsPerPixel_ + 7) / 8 ||
            scanline > uint64_t(kMaxSingleAllocation))
            return false;
        row_.resize(size_t(scanline));
        if (!TIFFIsTiled(tif_)) return true;
        if (!TIFFGetField(tif_, TIFFTAG_TILEWIDTH, &tileWidth_) ||
            !TIFFGetField(tif_, TIFFTAG_TILELENGTH, &tileHeight_))
            return false;
        const uint64_t tileSize = uint64_t(TIFFTileSize64(tif_)), tileRow = TIFFTileRowSize64(tif_);
        // The tile must hold tileHeight_ full rows, since LoadBand steps through it by tileRow;
        // the zero checks keep the modulo in Next and the loop step in LoadBand valid.
        if (tileWidth_ == 0 || tileHeight_ == 0 || tileRow == 0 || tileSize < tileRow * tileHeight_)
            return false;
        if (uint64_t(scanline) * tileHeight_ > uint64_t(kMaxSingleAllocation)) return false;
        tile_.resize(size_t(tileSize));
        band_.resize(size_t(scanline) * tileHeight_);
        tileRowBytes_ = size_t(tileRow);
        return true;
    }

    // The next row, or null on a read error.
    const uint8_t* Next() {
        if (next_ >= height_) return nullptr;
        // The returned pointer aims at a reused buffer, so each row must be used up before the
        // next call.
        const uint32_t y = next_++;
        if (!TIFFIsTiled(tif_)) return TIFFReadScanline(tif_, row_.data(), y, 0) < 0 ? nullptr : row_.data();
        // Bands load only on their first row, so rows have to be taken in order; with tileHeight_
        // 16, row 35 is row 3 of the band loaded at 32.
        if (y % tileHeight_ == 0 && !LoadBand(y)) return nullptr;
        return band_.data() + size_t(y % tileHeight_) * row_.size();
    }

  private:
    bool LoadBand(uint32_t top) {
        // Tile widths are multiples of 16, so tile columns start on whole bytes at any depth.
        for (uint32_t x = 0; x < width_; x += tileWidth_) {
            if (TIFFReadTile(tif_, tile_.data(), x, top, 0, 0) < 0) return false;
            const size_t offset = size_t(uint64_t(x) * bitsPerPixel_ / 8);
            if (offset >= row_.size()) return false;
            // Cuts the padding of the last tile column: 40 pixels of 1 bit make 5-byte rows, and
            // with 16-pixel tiles the one at x = 32 starts at byte 4, so only 1 of its 2 bytes is
            // copied.
            const size_t count = std::min(tileRowBytes_, row_.size() - offset);
            for (uint32_t r = 0; r < tileHeight_ && top + r < height_; ++r)
                std::memcpy(band_.data() + size_t(r) * row_.size() + offset,
                            tile_.data() + size_t(r) * tileRowBytes_, count);
        }
        return true;
    }

    TIFF* tif_;
    uint32_t width_, height_;
    unsigned bitsPerPixel_;
    uint32_t next_ = 0;
    uint32_t tileWidth_ = 0, tileHeight_ = 0;
    size_t tileRowBytes_ = 0;
    std::vector<uint8_t> row_, tile_, band_;
};

class TiffDecoder {
  public:
    TiffDecoder(TIFF* tif, CImage& image) : tif_(tif), image_(image) {}

    bool Run() {
        if (!TIFFGetField(tif_, TIFFTAG_IMAGEWIDTH, &width_) ||
            !TIFFGetField(tif_, TIFFTAG_IMAGELENGTH, &height_))
            return false;
        if (!picture::AcceptDecodedSize(width_, height_)) return false;
        TIFFGetFieldDefaulted(tif_, TIFFTAG_BITSPERSAMPLE, &bitsPerSample_);
        TIFFGetFieldDefaulted(tif_, TIFFTAG_SAMPLESPERPIXEL, &samples_);
        TIFFGetFieldDefaulted(tif_, TIFFTAG_PLANARCONFIG, &planar_);
        uint16_t* extraTypes = nullptr;
        TIFFGetFieldDefaulted(tif_, TIFFTAG_EXTRASAMPLES, &extraCount_, &extraTypes);
        if (extraCount_ > 0 && extraTypes) firstExtra_ = extraTypes[0];
        // A missing photometric tag becomes a value that matches none of the tests below, which
        // sends the picture to ReadThroughRgba.
        if (!TIFFGetField(tif_, TIFFTAG_PHOTOMETRIC, &photometric_)) photometric_ = 0xFFFF;
        uint16_t compression = COMPRESSION_NONE;
        TIFFGetFieldDefaulted(tif_, TIFFTAG_COMPRESSION, &compression);
        // JPEG-coded pictures skip both row paths and leave any colour conversion to libtiff's
        // RGBA reader.
        const bool plainCoding = compression != COMPRESSION_OJPEG && compression != COMPRESSION_JPEG;

        // With one sample per pixel, separate planes and chunky storage are the same layout.
        const bool chunky = planar_ == PLANARCONFIG_CONTIG || samples_ == 1;
        const bool lowDepth =
            bitsPerSample_ == 1 || bitsPerSample_ == 2 || bitsPerSample_ == 4 || bitsPerSample_ == 8;
        if (chunky && plainCoding && samples_ == 1 && lowDepth &&
            (photometric_ == PHOTOMETRIC_PALETTE || photometric_ == PHOTOMETRIC_MINISBLACK ||
             photometric_ == PHOTOMETRIC_MINISWHITE))
            return ReadIndexed();
        if (chunky && plainCoding && photometric_ == PHOTOMETRIC_RGB && bitsPerSample_ == 8 && samples_ >= 3)
            return ReadRgb();
        return ReadThroughRgba();
    }

  private:
    bool ReadIndexed() {
        const int bpp = bitsPerSample_ == 2 ? 4 : bitsPerSample_;
        if (!image_.Create(int(width_), int(height_), bpp) || !SetTable()) return false;
        RowReader rows(tif_, width_, height_, bitsPerSample_);
        if (!rows.Start()) return false;
        const size_t packed = (size_t(width_) * bitsPerSample_ + 7) / 8;
        for (uint32_t y = 0; y < height_; ++y) {
            const uint8_t* in = rows.Next();
            if (!in) return false;
            uint8_t* out = static_cast<uint8_t*>(image_.GetPixelAddress(0, int(y)));
            if (bitsPerSample_ != 2) {
                // At 1, 4 and 8 bits the packing matches the picture's, so only the bytes holding
                // pixels are copied: 10 pixels of 1 bit take 2, whatever the scanline size.
                std::memcpy(out, in, packed);
                continue;
            }
            // The leftmost pixel sits in the top bits: pixel 5 is in byte 1, shifted down by 6 - 2
            // * 1 = 4. Two indices share an output byte, so 1 and 2 become 0x12, and an odd last
            // pixel gets 0 as its partner.
            for (uint32_t x = 0; x < width_; x += 2) {
                const uint8_t high = (in[x / 4] >> (6 - 2 * (x % 4))) & 3;
                const uint8_t low = x + 1 < width_ ? (in[(x + 1) / 4] >> (6 - 2 * ((x + 1) % 4))) & 3 : 0;
                out[x / 2] = uint8_t(high << 4 | low);
            }
        }
        return true;
    }

    bool SetTable() {
        const int levels = 1 << bitsPerSample_;
        RGBQUAD table[256] = {};
        if (photometric_ == PHOTOMETRIC_PALETTE) {
            uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
            if (!TIFFGetField(tif_, TIFFTAG_COLORMAP, &red, &green, &blue) || !red || !green || !blue)
                return false;
            // Some writers store 8-bit values in the 16-bit map.
            bool eightBit = true;
            for (int i = 0; i < levels; ++i)
                if (red[i] > 255 || green[i] > 255 || blue[i] > 255) eightBit = false;
            // One entry above 255 is enough to treat the whole map as 16-bit, where 65280 >> 8
            // gives 255.
            const int shift = eightBit ? 0 : 8;
            for (int i = 0; i < levels; ++i)
                table[i] = RGBQUAD{uint8_t(blue[i] >> shift), uint8_t(green[i] >> shift),
                                   uint8_t(red[i] >> shift), 0};
        } else {
            for (int i = 0; i < levels; ++i) {
                // Spreads the levels evenly over 0 to 255: at 2 bits they are 0, 85, 170 and 255,
                // which MINISWHITE turns round to 255, 170, 85 and 0.
                uint8_t v = uint8_t(i * 255 / (levels - 1));
                if (photometric_ == PHOTOMETRIC_MINISWHITE) v = uint8_t(255 - v);
                table[i] = RGBQUAD{v, v, v, 0};
            }
        }
        image_.SetColorTable(0, 256, table);
        return true;
    }

    bool ReadRgb() {
        const bool alpha = samples_ >= 4;
        // The fourth sample serves as alpha and counts as straight unless the first extra sample
        // is marked associated; samples after it are stepped over by the row loop.
        const bool premultiplied = alpha && firstExtra_ == EXTRASAMPLE_ASSOCALPHA;
        if (!image_.Create(int(width_), int(height_), alpha ? 32 : 24,
                           alpha ? CImage::createAlphaChannel : 0))
            return false;
        RowReader rows(tif_, width_, height_, 8u * samples_);
        if (!rows.Start()) return false;
        for (uint32_t y = 0; y < height_; ++y) {
            const uint8_t* in = rows.Next();
            if (!in) return false;
            uint8_t* out = static_cast<uint8_t*>(image_.GetPixelAddress(0, int(y)));
            for (uint32_t x = 0; x < width_; ++x, in += samples_) {
                if (!alpha) {
                    out[0] = in[2];
                    out[1] = in[1];
                    out[2] = in[0];
                    out += 3;
                    continue;
                }
                StoreStraight(out, in[0], in[1], in[2], in[3], premultiplied);
                out += 4;
            }
        }
        return true;
    }

    bool ReadThroughRgba() {
        char message[1024] = {};
        if (!TIFFRGBAImageOK(tif_, message)) return false;
        // Deep pictures get 32 bits with an alpha channel; where there are no extra samples, alpha
        // is written as 255.
        const bool deep = bitsPerSample_ > 8 || extraCount_ > 0 || uint32_t(bitsPerSample_) * samples_ >= 32;
        const bool alpha = extraCount_ > 0;
        const size_t pixels = size_t(width_) * height_;
        std::unique_ptr<uint32_t[]> raster(new (std::nothrow) uint32_t[pixels]);
        if (!raster) return false;
        // Bottom-left origin: raster row 0 is the picture's bottom row.
        if (!TIFFReadRGBAImageOriented(tif_, width_, height_, raster.get(), ORIENTATION_BOTLEFT, 1))
            return false;
        if (!image_.Create(int(width_), int(height_), deep ? 32 : 24, deep ? CImage::createAlphaChannel : 0))
            return false;
        for (uint32_t y = 0; y < height_; ++y) {
            // Flips the rows: with a height of 10, y = 0 takes raster row 9.
            const uint32_t* in = raster.get() + size_t(height_ - 1 - y) * width_;
            uint8_t* out = static_cast<uint8_t*>(image_.GetPixelAddress(0, int(y)));
            for (uint32_t x = 0; x < width_; ++x) {
                const uint32_t p = in[x];
                const uint8_t r = uint8_t(TIFFGetR(p)), g = uint8_t(TIFFGetG(p)), b = uint8_t(TIFFGetB(p));
                if (deep) {
                    // libtiff hands out associated (premultiplied) alpha.
                    StoreStraight(out, r, g, b, alpha ? uint8_t(TIFFGetA(p)) : 255, alpha);
                    out += 4;
                } else {
                    out[0] = b;
                    out[1] = g;
                    out[2] = r;
                    out += 3;
                }
            }
        }
        return true;
    }

    // Undoes premultiplication with rounding and writes BGRA: r = 64 at a = 128 gives (16320 + 64)
    // / 128 = 128. Values above their alpha would pass 255, hence the clamp; a = 0 has no colour
    // to recover and a = 255 needs no change.
    static void StoreStraight(uint8_t* out, unsigned r, unsigned g, unsigned b, unsigned a,
                              bool premultiplied) {
        if (premultiplied && a > 0 && a < 255) {
            r = std::min(255u, (r * 255 + a / 2) / a);
            g = std::min(255u, (g * 255 + a / 2) / a);
            b = std::min(255u, (b * 255 + a / 2) / a);
        }
        out[0] = uint8_t(b);
        out[1] = uint8_t(g);
        out[2] = uint8_t(r);
        out[3] = uint8_t(a);
    }

    TIFF* tif_;
    CImage& image_;
    uint32_t width_ = 0, height_ = 0;
    uint16_t bitsPerSample_ = 1, samples_ = 1, planar_ = PLANARCONFIG_CONTIG, photometric_ = 0;
    uint16_t extraCount_ = 0, firstExtra_ = EXTRASAMPLE_UNSPECIFIED;
};

}  // namespace

// On false the picture may already be created and partly filled, since the row paths create it
// before they read.
bool DecodeTiff(const uint8_t* data, size_t size, CImage& image) noexcept {
    try {
        MemoryFile file{data, size, 0};
        std::unique_ptr<TIFF, TiffCloser> tif(OpenMemory(file));
        if (!tif) return false;
        TiffDecoder decoder(tif.get(), image);
        return decoder.Run();
    } catch (const std::bad_alloc&) {
        return false;
    }
}
