#pragma once
// A rendered frame: width × height pixels, rows from the top, bytes red, green, blue, alpha.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace korax::host {

struct Rgba {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 0;
};

struct Frame {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;  // width × height × 4

    // The pixel at column x from the left, row y from the top; black outside the frame.
    Rgba At(int64_t x, int64_t y) const;
};

// Whether the file's name says PNG (".png" in any case): a frame is only ever written as PNG.
bool IsPngFileName(const std::filesystem::path& file);

// Writes the frame as an RGBA PNG file (native path). Throws HostError naming the file.
void SaveFramePng(const Frame& frame, const std::filesystem::path& file);

}  // namespace korax::host
