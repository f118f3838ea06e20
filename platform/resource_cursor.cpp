/*
 * Reads a Windows cursor file held in memory into a CursorShape with a colour and an AND mask
 * value for each pixel. ParseCursorFile picks one image from the directory and hands its bytes to
 * the PNG or the DIB reader, depending on the signature. The hot spot is added at the end because
 * it stands in the directory, not in the image. Both readers fill their arrays top row first, at y
 * * width + x, and a failure in either makes the whole result empty.
 */
#include "platform/resource_cursor.h"

#include <cstring>

#include "platform/picture/image.h"

namespace resources {

namespace {

constexpr size_t kDirectorySize = 6;
constexpr size_t kEntrySize = 16;
constexpr size_t kInfoHeaderSize = 40;
constexpr uint16_t kCursorType = 2;
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Putting the value together from bytes gives little-endian order on any host and needs no
// alignment.
uint16_t Read16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Read32(const uint8_t* p) {
    // The casts come before the shifts because p[3] << 24 in a signed int would overflow from 0x80
    // up.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Rows are padded to whole 4-byte units: at 1 bit per pixel, width 32 takes 4 bytes and width 33
// takes 8.
size_t DibStride(size_t width, int bitsPerPixel) {
    return ((width * bitsPerPixel + 31) / 32) * 4;
}

struct DirectoryEntry {
    int side = 0;  // the entry's width; the DIB header decides the real size
    int sideY = 0;
    POINT hotSpot{0, 0};
    // Size and offset are raw file values, the offset counted from the start of the file; only
    // those of the chosen entry are checked, after the search.
    uint32_t size = 0;
    uint32_t offset = 0;
};

bool ShapeFromPng(std::span<const uint8_t> image, CursorShape& shape) {
    CImage picture;
    if (picture.LoadFromMemory(image.data(), image.size()) != S_OK) return false;
    const int width = picture.GetWidth();
    const int height = picture.GetHeight();
    if (width > kMaxCursorSide || height > kMaxCursorSide) return false;
    shape.width = width;
    shape.height = height;
    shape.monochrome = false;
    // A PNG has no AND mask, so it is all zero and transparency rests on the alpha in the colours.
    shape.andMask.assign(static_cast<size_t>(width) * height, 0);
    shape.colour.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            RGBQUAD& out = shape.colour[static_cast<size_t>(y) * width + x];
            // A 32-bit pixel is copied whole with its alpha; other depths go through GetPixel and
            // become opaque.
            if (picture.GetBPP() == 32) {
                std::memcpy(&out, picture.GetPixelAddress(x, y), 4);
            } else {
                const COLORREF c = picture.GetPixel(x, y);
                out = RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 255};
            }
        }
    }
    return true;
}

bool ShapeFromDib(std::span<const uint8_t> image, CursorShape& shape) {
    if (image.size() < kInfoHeaderSize) return false;
    const uint8_t* header = image.data();
    const uint32_t headerSize = Read32(header);
    const auto width = static_cast<int32_t>(Read32(header + 4));
    const auto doubledHeight = static_cast<int32_t>(Read32(header + 8));
    const uint16_t planes = Read16(header + 12);
    const uint16_t bitCount = Read16(header + 14);
    const uint32_t compression = Read32(header + 16);
    const uint32_t coloursUsed = Read32(header + 32);
    if (headerSize < kInfoHeaderSize || headerSize > image.size()) return false;
    if (planes != 1 || compression != 0) return false;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32) return false;
    if (width < 1 || width > kMaxCursorSide) return false;
    // The stored height counts the colour rows and the mask rows together, so a 32-pixel cursor
    // says 64. Negative heights are refused here as well.
    if (doubledHeight < 2 || doubledHeight % 2 != 0 || doubledHeight / 2 > kMaxCursorSide) return false;
    const int height = doubledHeight / 2;

    size_t tableEntries = 0;
    if (bitCount <= 8) {
        const size_t full = size_t{1} << bitCount;
        // Zero colours used means a full table, 16 entries at 4 bits. A larger count than the
        // depth can index is refused.
        tableEntries = coloursUsed == 0 ? full : coloursUsed;
        if (tableEntries > full) return false;
    }
    const size_t tableOffset = headerSize;
    // The parts follow each other: header, table, colour rows, mask rows. For 32 by 32 at 1 bit
    // with a 40-byte header, the colours start at 48, the mask at 176, and the image ends at 304.
    const size_t xorOffset = tableOffset + tableEntries * 4;
    const size_t xorStride = DibStride(static_cast<size_t>(width), bitCount);
    const size_t andOffset = xorOffset + xorStride * height;
    const size_t andStride = DibStride(static_cast<size_t>(width), 1);
    // The mask comes last, so this one test also covers the table and the colour rows.
    if (andOffset + andStride * height > image.size()) return false;

    const uint8_t* table = image.data() + tableOffset;
    shape.width = width;
    shape.height = height;
    shape.monochrome = bitCount == 1;
    shape.andMask.resize(static_cast<size_t>(width) * height);
    shape.colour.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom-up.
        const uint8_t* xorRow = image.data() + xorOffset + xorStride * (height - 1 - y);
        const uint8_t* andRow = image.data() + andOffset + andStride * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const size_t at = static_cast<size_t>(y) * width + x;
            // The leftmost pixel is the highest bit: x = 9 reads byte 1, shifted right by 6.
            shape.andMask[at] = (andRow[x / 8] >> (7 - x % 8)) & 1;
            RGBQUAD& out = shape.colour[at];
            if (bitCount <= 8) {
                size_t index = 0;
                if (bitCount == 1) index = (xorRow[x / 8] >> (7 - x % 8)) & 1;
                // The even pixel of each pair sits in the high half of the byte.
                if (bitCount == 4) index = (xorRow[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0x0F;
                if (bitCount == 8) index = xorRow[x];
                // An index beyond a short table reads as black.
                out = index < tableEntries
                          ? RGBQUAD{table[index * 4], table[index * 4 + 1], table[index * 4 + 2], 0}
                          : RGBQUAD{0, 0, 0, 0};
            } else if (bitCount == 24) {
                const uint8_t* p = xorRow + x * 3;
                out = RGBQUAD{p[0], p[1], p[2], 0};
            } else {
                // Only this depth carries a fourth byte from the file; the other depths store 0
                // there.
                const uint8_t* p = xorRow + x * 4;
                out = RGBQUAD{p[0], p[1], p[2], p[3]};
            }
        }
    }
    return true;
}

}  // namespace

// An entry of exactly preferredSide in both directions wins, else the first entry is used: with
// sides 32, 48 and 64, asking for 48 gives the second and asking for 40 the first.
std::optional<CursorShape> ParseCursorFile(std::span<const uint8_t> bytes, int preferredSide) {
    if (bytes.size() < kDirectorySize) return std::nullopt;
    const uint8_t* data = bytes.data();
    if (Read16(data) != 0 || Read16(data + 2) != kCursorType) return std::nullopt;
    const size_t count = Read16(data + 4);
    if (count == 0 || kDirectorySize + count * kEntrySize > bytes.size()) return std::nullopt;

    DirectoryEntry chosen;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = data + kDirectorySize + i * kEntrySize;
        DirectoryEntry entry;
        // One byte cannot hold 256, so the format writes it as 0.
        entry.side = e[0] == 0 ? 256 : e[0];
        entry.sideY = e[1] == 0 ? 256 : e[1];
        entry.hotSpot = POINT{Read16(e + 4), Read16(e + 6)};
        entry.size = Read32(e + 8);
        entry.offset = Read32(e + 12);
        if (i == 0 || (entry.side == preferredSide && entry.sideY == preferredSide)) chosen = entry;
        if (entry.side == preferredSide && entry.sideY == preferredSide) break;
    }
    // Comparing the size with what remains after the offset avoids a 32-bit sum that could wrap;
    // the first test keeps the subtraction from going below zero.
    if (chosen.offset > bytes.size() || chosen.size > bytes.size() - chosen.offset) return std::nullopt;
    const std::span<const uint8_t> image = bytes.subspan(chosen.offset, chosen.size);

    CursorShape shape;
    const bool png = image.size() >= sizeof kPngSignature &&
                     std::memcmp(image.data(), kPngSignature, sizeof kPngSignature) == 0;
    if (!(png ? ShapeFromPng(image, shape) : ShapeFromDib(image, shape))) return std::nullopt;
    shape.hotSpot = chosen.hotSpot;
    return shape;
}

}  // namespace resources
