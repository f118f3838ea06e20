// BMP files and packed DIBs: core (OS/2 1.x) and info headers up to version 5, 1/2/4/8-bit
// palettes, RLE4 and RLE8, 16 and 32 bits with or without bit fields, and 24 bits.

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "platform/picture/codecs.h"

namespace {

enum : uint32_t { kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3, kBiAlphaBitfields = 6 };

// A little-endian view of memory it does not own. U16, U32 and At do not check their offsets, so
// callers must first establish the range with Has.
class Bytes {
  public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    // Written as a subtraction because offset + length could wrap around for large values taken
    // from the file.
    bool Has(size_t offset, size_t length) const { return offset <= size_ && length <= size_ - offset; }
    uint16_t U16(size_t o) const { return uint16_t(data_[o] | data_[o + 1] << 8); }
    uint32_t U32(size_t o) const {
        return uint32_t(data_[o]) | uint32_t(data_[o + 1]) << 8 | uint32_t(data_[o + 2]) << 16 |
               uint32_t(data_[o + 3]) << 24;
    }
    const uint8_t* At(size_t o) const { return data_ + o; }
    size_t Size() const { return size_; }

  private:
    const uint8_t* data_;
    size_t size_;
};

struct Header {
    int64_t width = 0, height = 0;
    bool topDown = false;
    int bitCount = 0;
    uint32_t compression = kBiRgb;
    uint32_t masks[4] = {};  // red, green, blue, alpha
    bool hasMasks = false;
    bool alphaMaskDeclared = false;
    // Offsets in this struct count from the start of the DIB header, not from the start of the
    // file.
    size_t tableOffset = 0;
    size_t tableEntries = 0;  // entries the file's table occupies
    size_t entrySize = 4;
};

bool ReadHeader(const Bytes& b, Header& h) {
    if (!b.Has(0, 4)) return false;
    const uint32_t size = b.U32(0);
    // The core header has unsigned 16-bit sizes, so it cannot be top-down, and three-byte palette
    // entries. It has no entry count either: tableEntries stays 0 and is filled in at the end.
    if (size == 12) {
        if (!b.Has(0, 12)) return false;
        h.width = b.U16(4);
        h.height = b.U16(6);
        h.bitCount = b.U16(10);
        h.entrySize = 3;
    } else if (size >= 16 && b.Has(0, size)) {
        h.width = int32_t(b.U32(4));
        h.height = int32_t(b.U32(8));
        h.bitCount = b.U16(14);
        if (size >= 20) h.compression = b.U32(16);
        const uint32_t used = size >= 36 ? b.U32(32) : 0;
        // Only version 2 and later headers carry masks in themselves; the 64-byte OS/2 header
        // has other fields there and other compression numbers.
        if (size == 64 && (h.compression == 3 || h.compression == 4)) return false;
        // In these headers the masks lie at offset 40 inside the header, so the table still begins
        // right after size bytes.
        if (size == 52 || size == 56 || size >= 108) {
            h.masks[0] = b.U32(40);
            h.masks[1] = b.U32(44);
            h.masks[2] = b.U32(48);
            if (size >= 56) {
                h.masks[3] = b.U32(52);
                h.alphaMaskDeclared = h.masks[3] != 0;
            }
            h.hasMasks = true;
        }
        h.tableOffset = size;
        // A 40-byte header has its masks behind it instead, which moves the table to 40 + 3 * 4 =
        // 52, or to 56 with an alpha mask.
        if (size == 40 && (h.compression == kBiBitfields || h.compression == kBiAlphaBitfields)) {
            const size_t count = h.compression == kBiAlphaBitfields ? 4 : 3;
            if (!b.Has(40, count * 4)) return false;
            for (size_t i = 0; i < count; ++i) h.masks[i] = b.U32(40 + 4 * i);
            h.alphaMaskDeclared = count == 4 && h.masks[3] != 0;
            h.hasMasks = true;
            h.tableOffset = 40 + count * 4;
        }
        h.tableEntries = used;
    } else {
        return false;
    }
    if (size == 12) h.tableOffset = 12;
    if (h.height < 0) {
        h.topDown = true;
        // The field is 64 bits wide, so even the lowest 32-bit height, -2147483648, can be negated
        // without overflow.
        h.height = -h.height;
    }
    // A count of 0 means a full palette, 16 entries for 4 bits. A count above that is kept,
    // because the pixels begin after all of the entries; DecodeDib limits how many it reads.
    if (h.bitCount <= 8 && (h.tableEntries == 0 || h.tableEntries > (size_t{1} << h.bitCount)))
        h.tableEntries = h.tableEntries == 0 ? (size_t{1} << h.bitCount) : h.tableEntries;
    return true;
}

bool Supported(const Header& h) {
    switch (h.bitCount) {
        case 1:
        case 2:
        case 4:
        case 8:
        case 24:
            if (h.compression == kBiRgb) return true;
            // Run-length data must match its depth and be bottom-up, since DecodeRle counts rows
            // from the bottom.
            if (h.compression == kBiRle8) return h.bitCount == 8 && !h.topDown;
            if (h.compression == kBiRle4) return h.bitCount == 4 && !h.topDown;
            return false;
        case 16:
        case 32:
            return h.compression == kBiRgb || h.compression == kBiBitfields ||
                   h.compression == kBiAlphaBitfields;
        default:
            return false;
    }
}

// Extracts one colour channel through a bit mask and scales it to 0..255. Mask 0x07E0 gives shift
// 5 and max 63.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;
    explicit Channel(uint32_t m) : mask(m) {
        if (!m) return;
        shift = std::countr_zero(m);
        const uint32_t run = m >> shift;
        // A mask with gaps is cut to its lowest unbroken run: 0b1011 gives max 3. The unbroken
        // case is kept apart because a full 32-bit mask would otherwise need a shift by 32, which
        // is undefined.
        max = (run & (run + 1)) == 0 ? run : (uint32_t{1} << std::countr_one(run)) - 1;
    }
    uint8_t Read(uint32_t v) const {
        if (!max) return 0;
        // Adding max / 2 rounds to the nearest value: 16 of 31 gives (4080 + 15) / 31 = 132. The
        // product is 64 bits wide because a wide mask would overflow 32.
        return uint8_t((uint64_t((v & mask) >> shift & max) * 255 + max / 2) / max);
    }
};

// In 4-bit rows the even pixel is the high half of the byte, and the other half is preserved: x =
// 5 changes the low half of byte 2.
void SetIndex(uint8_t* row, int bpp, int64_t x, uint8_t index) {
    if (bpp == 8) {
        row[x] = index;
    } else if (x & 1) {
        row[x >> 1] = uint8_t((row[x >> 1] & 0xF0) | (index & 0x0F));
    } else {
        row[x >> 1] = uint8_t((row[x >> 1] & 0x0F) | (index << 4));
    }
}

// RLE rows run from the bottom. Pixels the stream skips stay index 0; pixels beyond the
// picture are dropped.
bool DecodeRle(const Bytes& b, size_t start, const Header& h, CImage& image) {
    const int bpp = h.bitCount;
    const int64_t width = h.width, height = h.height;
    int64_t x = 0, y = 0;
    size_t pos = start;
    // x advances even when the pixel is dropped, so the position stays right for later moves. File
    // row y counts from the bottom, hence height - 1 - y.
    auto put = [&](uint8_t index) {
        if (x < width && y < height)
            SetIndex(static_cast<uint8_t*>(image.GetPixelAddress(0, int(height - 1 - y))), bpp, x, index);
        ++x;
    };
    // Only the end mark ends the picture: a stream that stops before it was cut short.
    for (;;) {
        // Each turn consumes at least these two bytes, so the loop ends with the data even if no
        // end mark comes.
        if (!b.Has(pos, 2)) return false;
        const uint8_t count = *b.At(pos), value = *b.At(pos + 1);
        pos += 2;
        if (count > 0) {
            // A 4-bit run alternates the two halves of value, high half first: count 3 with 0x12
            // writes 1, 2, 1. The run can stop at the right edge because its data is already
            // consumed.
            for (int i = 0; i < count && x < width; ++i)
                put(bpp == 8 ? value : uint8_t((i & 1) ? value & 0x0F : value >> 4));
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            ++y;
        } else if (value == 1) {  // end of bitmap
            return true;
        } else if (value == 2) {  // move right and up
            if (!b.Has(pos, 2)) return false;
            x += *b.At(pos);
            y += *b.At(pos + 1);
            pos += 2;
        } else {  // `value` literal pixels, padded to a 16-bit boundary
            // Five 4-bit literals take (5 + 1) / 2 = 3 bytes, and the step at the end skips 4 to
            // stay on a 16-bit boundary.
            const size_t bytes = bpp == 8 ? value : (size_t(value) + 1) / 2;
            if (!b.Has(pos, bytes)) return false;
            for (int i = 0; i < value; ++i) {
                const uint8_t packed = *b.At(pos + (bpp == 8 ? i : i / 2));
                put(bpp == 8 ? packed : uint8_t((i & 1) ? packed & 0x0F : packed >> 4));
            }
            pos += (bytes + 1) & ~size_t{1};
        }
    }
}

// Writes blue, green, red, alpha in that byte order, whatever order the masks describe; alpha is
// 255 when none is declared.
void CopyMasked32(const uint8_t* in, uint8_t* out, int64_t width, const Header& h, bool alpha) {
    const Channel r(h.masks[0]), g(h.masks[1]), bl(h.masks[2]), a(h.masks[3]);
    for (int64_t x = 0; x < width; ++x, in += 4, out += 4) {
        const uint32_t v =
            uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
        out[0] = bl.Read(v);
        out[1] = g.Read(v);
        out[2] = r.Read(v);
        out[3] = alpha ? a.Read(v) : 255;
    }
}

bool DecodeDib(const uint8_t* data, size_t size, size_t bitsOffset, CImage& image) {
    const Bytes b(data, size);
    Header h;
    if (!ReadHeader(b, h) || !Supported(h)) return false;
    // This has to come before the narrowing to int, as a negated height may be 2147483648.
    if (!picture::AcceptDecodedSize(h.width, h.height)) return false;
    const int width = int(h.width), height = int(h.height);

    // The table: palette entries for indexed pictures, an optional (unused) one otherwise.
    const size_t tableBytes = h.tableEntries * h.entrySize;
    if (h.bitCount <= 8 && !b.Has(h.tableOffset, tableBytes)) return false;
    // Default place of the pixels, directly behind the table; bitsOffset 0 means that the caller
    // has no other.
    size_t pixels = h.tableOffset + tableBytes;
    if (bitsOffset != 0) {
        if (bitsOffset > size) return false;
        // An offset pointing back into the header or table is a writer's mistake: the rows
        // follow the table then.
        if (bitsOffset >= h.tableOffset + (h.bitCount <= 8 ? tableBytes : 0)) pixels = bitsOffset;
    }

    const bool rle = h.compression == kBiRle8 || h.compression == kBiRle4;
    const size_t stride = size_t(picture::DibStride(width, h.bitCount));
    // Bytes that really carry pixels, without padding: 9 pixels at 1 bit need (9 + 7) / 8 = 2.
    const size_t lastRow = (size_t(width) * size_t(h.bitCount) + 7) / 8;
    // The last row may lack its padding; anything shorter is cut off. Checked before the picture
    // is made, so a short file never costs the memory its header claims.
    if (!rle && !b.Has(pixels, stride * size_t(height - 1) + lastRow)) return false;

    // Two-bit pictures are stored with 4 bits per pixel, so their rows are unpacked below instead
    // of copied.
    const int storedBits = h.bitCount == 2 ? 4 : h.bitCount;
    if (!image.Create(width, height, storedBits)) return false;
    if (h.bitCount <= 8) {
        RGBQUAD table[256] = {};
        // Never more entries than the depth can index, which also keeps i inside table[256];
        // entries the file does not supply stay black.
        const size_t count = std::min(h.tableEntries, size_t{1} << h.bitCount);
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* e = b.At(h.tableOffset + i * h.entrySize);
            table[i] = RGBQUAD{e[0], e[1], e[2], 0};
        }
        image.SetColorTable(0, 256, table);
    }

    // Compressed data has no length known in advance, so it skipped the size check above and
    // DecodeRle checks each read itself.
    if (rle) return DecodeRle(b, pixels, h, image);

    const bool bitfields = h.compression != kBiRgb;
    bool alpha = false;
    if (h.bitCount == 16) {
        picture::Surface& s = *PictureCodecAccess::SurfaceOf(image);
        if (bitfields) {
            if (!h.masks[0] && !h.masks[1] && !h.masks[2]) return false;
            // 16-bit rows are copied unconverted, so the surface must know the file's masks to
            // interpret them.
            std::copy_n(h.masks, 3, s.masks);
        }
    } else if (h.bitCount == 32) {
        alpha = h.alphaMaskDeclared;
        image.SetHasAlphaChannel(alpha);
    }
    // True when the file's bytes already lie in the order CopyMasked32 would produce, so that a
    // row can be copied whole.
    const bool standard32 = !bitfields || (h.masks[0] == 0xFF0000 && h.masks[1] == 0xFF00 &&
                                           h.masks[2] == 0xFF && (!alpha || h.masks[3] == 0xFF000000));
    if (h.bitCount == 32 && bitfields && !h.masks[0] && !h.masks[1] && !h.masks[2]) return false;

    for (int row = 0; row < height; ++row) {
        const uint8_t* in = b.At(pixels + stride * size_t(row));
        // A bottom-up file stores the lowest row first, so its row 0 goes to height - 1.
        uint8_t* out = static_cast<uint8_t*>(image.GetPixelAddress(0, h.topDown ? row : height - 1 - row));
        switch (h.bitCount) {
            case 2:
                // Four pixels share a byte, leftmost in the highest bits: x = 5 reads byte 1
                // shifted right by 4.
                for (int x = 0; x < width; ++x)
                    SetIndex(out, 4, x, uint8_t(in[x / 4] >> (6 - 2 * (x % 4)) & 3));
                break;
            case 32:
                if (!standard32) {
                    CopyMasked32(in, out, width, h, alpha);
                } else {
                    std::memcpy(out, in, size_t(width) * 4);
                    // Without a declared alpha mask the fourth byte has no meaning in the file, so
                    // it is made opaque.
                    if (!alpha)
                        for (int x = 0; x < width; ++x) out[4 * x + 3] = 255;
                }
                break;
            default:
                // Copies lastRow bytes and not stride, because the padding of the final row may be
                // absent from the data.
                std::memcpy(out, in, lastRow);
        }
    }
    return true;
}

}  // namespace

bool DecodeBmp(const uint8_t* data, size_t size, CImage& image) noexcept {
    if (size < 14 || data[0] != 'B' || data[1] != 'M') return false;
    const uint32_t offset =
        uint32_t(data[10]) | uint32_t(data[11]) << 8 | uint32_t(data[12]) << 16 | uint32_t(data[13]) << 24;
    try {
        // The file header is 14 bytes long and DecodeDib counts from behind it, so a file offset
        // of 54 becomes 40. An offset of 14 or less becomes 0, which places the pixels after the
        // table.
        return DecodeDib(data + 14, size - 14, offset > 14 ? offset - 14 : 0, image);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool DecodePackedDib(const uint8_t* data, size_t size, CImage& image) noexcept {
    try {
        // A packed DIB has no file header to give an offset, so the pixels follow the table
        // directly.
        return DecodeDib(data, size, 0, image);
    } catch (const std::bad_alloc&) {
        return false;
    }
}
