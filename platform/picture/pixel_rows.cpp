// Pixel conversion between the stored formats and 8-bit BGRA.

#include <bit>
#include <cstring>

#include "platform/picture/surface.h"

namespace picture {
namespace {

// Converts runs of pixels between a surface's stored format and blue, green, red, alpha bytes.
// ReadRowBgra and WriteRowBgra switch on the bit depth: 32-bit rows are copied, 24-bit ones gain
// or lose the fourth byte, 16-bit ones go through MaskChannel, and indexed ones through the colour
// table. ReadPixel and WritePixel are runs of one pixel through the same two functions. No
// coordinate is checked here, so the caller must keep the run inside the row and y inside the
// surface.
struct MaskChannel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;

    explicit MaskChannel(uint32_t m) : mask(m) {
        // A zero mask leaves max at 0, which makes Read return 0 and Write add no bits. Going on
        // would shift by 32, which is undefined. For 0x03E0 the result is shift 5 and max 31.
        if (!m) return;
        shift = std::countr_zero(m);
        max = m >> shift;
        // Only the contiguous low run counts; a mask with holes is read as its low run.
        max = (max & (max + 1)) == 0 ? max : (uint32_t{1} << std::countr_one(max)) - 1;
    }
    uint8_t Read(uint32_t pixel) const {
        if (!max) return 0;
        uint32_t v = ((pixel & mask) >> shift) & max;
        // Adding max / 2 rounds to nearest: with max 31, v = 16 gives (4080 + 15) / 31 = 132.
        return static_cast<uint8_t>((v * 255 + max / 2) / max);
    }
    uint32_t Write(uint8_t value) const {
        if (!max) return 0;
        // The inverse of Read, also rounded: 132 with max 31 gives (4092 + 127) / 255 = 16, so the
        // stored value survives a round trip.
        return (((uint32_t{value} * max + 127) / 255) << shift) & mask;
    }
};

uint8_t IndexAt(const uint8_t* row, int bpp, int x) {
    switch (bpp) {
        case 1:
            // The leftmost pixel is the highest bit: x = 10 reads bit 5 of byte 1.
            return (row[x >> 3] >> (7 - (x & 7))) & 1;
        case 4:
            // An even x is the high half of its byte: x = 4 and x = 5 share byte 2, high half
            // first.
            return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
        default:
            return row[x];
    }
}

// Pixels of 1 and 4 bits share a byte, so only this pixel's bits are replaced and its neighbours
// keep theirs. Index bits beyond the depth are dropped.
void SetIndexAt(uint8_t* row, int bpp, int x, uint8_t index) {
    switch (bpp) {
        case 1: {
            const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
            row[x >> 3] = (index & 1) ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit);
            break;
        }
        case 4:
            if (x & 1)
                row[x >> 1] = static_cast<uint8_t>((row[x >> 1] & 0xF0) | (index & 0x0F));
            else
                row[x >> 1] = static_cast<uint8_t>((row[x >> 1] & 0x0F) | (index << 4));
            break;
        default:
            row[x] = index;
    }
}

uint8_t NearestIndex(const Surface& s, uint8_t b, uint8_t g, uint8_t r) {
    int best = 0;
    // Larger than the greatest possible distance, 3 * 255 * 255 = 195075, so entry 0 is accepted
    // first.
    int bestDistance = 1 << 30;
    for (int i = 0; i < s.TableSize(); ++i) {
        const RGBQUAD& e = s.table[i];
        const int db = e.rgbBlue - b, dg = e.rgbGreen - g, dr = e.rgbRed - r;
        const int d = db * db + dg * dg + dr * dr;
        // Strictly less, so among equally near entries the lowest index wins.
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
            if (d == 0) break;
        }
    }
    return static_cast<uint8_t>(best);
}

}  // namespace

void ReadRowBgra(const Surface& s, int y, int x, int count, uint8_t* out) noexcept {
    const uint8_t* row = s.Row(y);
    switch (s.bitsPerPixel) {
        case 32:
            std::memcpy(out, row + size_t(x) * 4, size_t(count) * 4);
            return;
        case 24: {
            const uint8_t* p = row + size_t(x) * 3;
            for (int i = 0; i < count; ++i, p += 3, out += 4) {
                out[0] = p[0];
                out[1] = p[1];
                out[2] = p[2];
                out[3] = 255;
            }
            return;
        }
        case 16: {
            const MaskChannel r(s.masks[0]), g(s.masks[1]), b(s.masks[2]);
            const uint8_t* p = row + size_t(x) * 2;
            for (int i = 0; i < count; ++i, p += 2, out += 4) {
                // Built from single bytes, low byte first, so the row pointer needs no 16-bit
                // alignment.
                const uint32_t v = p[0] | (uint32_t{p[1]} << 8);
                out[0] = b.Read(v);
                out[1] = g.Read(v);
                out[2] = r.Read(v);
                out[3] = 255;
            }
            return;
        }
        default:
            for (int i = 0; i < count; ++i, out += 4) {
                const RGBQUAD& e = s.table[IndexAt(row, s.bitsPerPixel, x + i)];
                out[0] = e.rgbBlue;
                out[1] = e.rgbGreen;
                out[2] = e.rgbRed;
                out[3] = 255;
            }
    }
}

void WriteRowBgra(Surface& s, int y, int x, int count, const uint8_t* in) noexcept {
    uint8_t* row = s.Row(y);
    switch (s.bitsPerPixel) {
        case 32:
            std::memcpy(row + size_t(x) * 4, in, size_t(count) * 4);
            return;
        case 24: {
            uint8_t* p = row + size_t(x) * 3;
            for (int i = 0; i < count; ++i, p += 3, in += 4) {
                p[0] = in[0];
                p[1] = in[1];
                p[2] = in[2];
            }
            return;
        }
        case 16: {
            const MaskChannel r(s.masks[0]), g(s.masks[1]), b(s.masks[2]);
            uint8_t* p = row + size_t(x) * 2;
            for (int i = 0; i < count; ++i, p += 2, in += 4) {
                const uint32_t v = b.Write(in[0]) | g.Write(in[1]) | r.Write(in[2]);
                p[0] = static_cast<uint8_t>(v);
                p[1] = static_cast<uint8_t>(v >> 8);
            }
            return;
        }
        default: {
            // A colour below has its top byte 0, so this start value matches none and the first
            // pixel does a search. After that, a run of equal colours costs one table search
            // instead of one per pixel.
            uint32_t lastColour = 0xFFFFFFFF;
            uint8_t lastIndex = 0;
            for (int i = 0; i < count; ++i, in += 4) {
                const uint32_t colour = in[0] | (uint32_t{in[1]} << 8) | (uint32_t{in[2]} << 16);
                if (colour != lastColour) {
                    lastIndex = NearestIndex(s, in[0], in[1], in[2]);
                    lastColour = colour;
                }
                SetIndexAt(row, s.bitsPerPixel, x + i, lastIndex);
            }
        }
    }
}

COLORREF ReadPixel(const Surface& s, int x, int y) noexcept {
    uint8_t bgra[4];
    ReadRowBgra(s, y, x, 1, bgra);
    return RGB(bgra[2], bgra[1], bgra[0]);
}

void WritePixel(Surface& s, int x, int y, COLORREF colour) noexcept {
    uint8_t bgra[4] = {GetBValue(colour), GetGValue(colour), GetRValue(colour), 255};
    // WriteRowBgra copies all four bytes at this depth, so the stored alpha is fetched first and
    // written back unchanged. At other depths the 255 is ignored.
    if (s.bitsPerPixel == 32) bgra[3] = s.Row(y)[size_t(x) * 4 + 3];
    WriteRowBgra(s, y, x, 1, bgra);
}

}  // namespace picture
