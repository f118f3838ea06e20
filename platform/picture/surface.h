#pragma once
// The pixel store behind every bitmap of the platform: a device-independent bitmap with its
// rows, row order, colour table and (for 16 bits per pixel) channel masks. Bitmap handles and
// the picture class share it; nothing outside platform/picture includes this header.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/picture/dc.h"

namespace picture {

// Width x height above this is refused everywhere: decoders call it undecodable, Create fails.
inline constexpr int64_t kMaxPixels = KORAX_PICTURE_MAX_PIXELS;

inline bool SizeAcceptable(int64_t width, int64_t height) noexcept {
    return width > 0 && height > 0 && width <= kMaxPixels && height <= kMaxPixels &&
           width * height <= kMaxPixels;
}

// SizeAcceptable for a decoder: a refused size is noted for the picture being loaded on this
// thread, so that its Load can tell "too large" from "undecodable".
bool AcceptDecodedSize(int64_t width, int64_t height) noexcept;

// DIB row length: rows are padded to 4 bytes.
inline int64_t DibStride(int64_t width, int bitsPerPixel) noexcept {
    return ((width * bitsPerPixel + 31) / 32) * 4;
}

// Rows come from calloc: a large picture's pages are zero without being written, so a file that
// fails before its rows are decoded costs no more than what it touched.
struct FreeRows {
    void operator()(uint8_t* rows) const noexcept { std::free(rows); }
};

struct Surface {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;  // 1, 4, 8, 16, 24 or 32
    bool topDown = false;  // false: storage row 0 is the bottom row, as a DIB is stored
    int stride = 0;        // bytes per storage row, positive
    std::unique_ptr<uint8_t[], FreeRows> memory;
    // Indexed formats: 2^bpp entries, unused ones black. Reserved bytes stay 0.
    std::array<RGBQUAD, 256> table{};
    // 16 bits per pixel: masks of red, green and blue (5-5-5 unless a file declared others).
    uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};

    bool Indexed() const noexcept { return bitsPerPixel <= 8; }
    int TableSize() const noexcept { return Indexed() ? 1 << bitsPerPixel : 0; }
    // Row y counted from the top.
    uint8_t* Row(int y) noexcept { return memory.get() + RowOffset(y); }
    const uint8_t* Row(int y) const noexcept { return memory.get() + RowOffset(y); }
    // Signed distance from the top row to the next one (negative for bottom-up, as GetPitch).
    int Pitch() const noexcept { return topDown ? stride : -stride; }
    size_t RowOffset(int y) const noexcept {
        return static_cast<size_t>(topDown ? y : height - 1 - y) * static_cast<size_t>(stride);
    }
};

// Allocates zeroed rows. False (surface untouched) for an unsupported depth, a size beyond the
// limit or when memory runs out.
bool AllocateSurface(Surface& surface, int width, int height, int bitsPerPixel, bool topDown) noexcept;

// Pixel conversion, through 8-bit BGRA ("blue, green, red, alpha" bytes).
// Formats without alpha read as alpha 255; writing to them drops alpha. Writing to an indexed
// format picks the nearest colour of the table.
void ReadRowBgra(const Surface& surface, int y, int x, int count, uint8_t* bgra) noexcept;
void WriteRowBgra(Surface& surface, int y, int x, int count, const uint8_t* bgra) noexcept;
COLORREF ReadPixel(const Surface& surface, int x, int y) noexcept;
void WritePixel(Surface& surface, int x, int y, COLORREF colour) noexcept;  // keeps a 32-bit alpha byte

// Resamples source rectangle onto destination rectangle (extents may be negative to mirror).
// HALFTONE averages areas when shrinking and interpolates bilinearly when enlarging; every other
// mode picks the nearest pixel. The destination is clipped to its surface, source reads are
// clamped to the source surface. Both surfaces may be the same object only when the rectangles
// do not overlap.
void StretchSurface(const Surface& source, int sx, int sy, int sw, int sh, Surface& target, int dx, int dy,
                    int dw, int dh, int stretchMode);

}  // namespace picture
