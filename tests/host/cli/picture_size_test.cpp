// A picture above the size limit is refused as too large, with its size, not as unreadable.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "tests/host/cli/host_runner.h"

namespace {

namespace fs = std::filesystem;

// The test forges PNG files that declare more pixels than they hold and checks which of two
// refusals they get. Declaring() rewrites the size in a valid picture and then its checksum, in
// that order, as the checksum covers the size.
uint32_t Crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return crc ^ 0xFFFFFFFFu;
}

void PutBigEndian(std::string& bytes, size_t at, uint32_t value) {
    // Highest byte first: 20000 is 0x4E20, so the bytes are 00 00 4E 20.
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

// The one-pixel RGB picture with a header that declares width x height.
std::string Declaring(uint32_t width, uint32_t height) {
    std::string png = korax::test::kRgbPng;
    PutBigEndian(png, 16, width);
    PutBigEndian(png, 20, height);
    // The PNG header checksum covers the chunk type and its 13 data bytes, 17 bytes from offset
    // 12.
    PutBigEndian(png, 29, Crc32(png.substr(12, 17)));
    return png;
}

TEST(PictureSize, AddingAPictureAboveTheLimitSaysItIsTooLarge) {
    const korax::test::TempFolder dir("size");
    fs::create_directories(dir.path() / "L");
    // 20000 x 20000 is 400000000 pixels, above the limit. 4000 x 4000 is 16000000, within it, so
    // missing pixel data is the complaint.
    const struct {
        uint32_t width, height;
        std::string expected;
    } cases[] = {
        {20000, 20000,
         "korax-host: '{file}' is too large: 20000 x 20000 pixels, above the limit of 67108864 pixels"},
        {4000, 4000, "korax-host: '{file}' is not a picture this host reads (PNG, JPEG, GIF, BMP or TIFF)"},
    };
    for (const auto& c : cases) {
        const fs::path file = dir.path() / ("p" + std::to_string(c.width) + ".png");
        korax::test::WriteText(file, Declaring(c.width, c.height));
        const auto run = korax::test::RunHost(
            {"library", "add", "big", file.string(), "--library", (dir.path() / "L").string()}, dir.path());
        std::string expected = c.expected;
        expected.replace(expected.find("{file}"), 6, file.string());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, expected + "\n");
    }
}

}  // namespace
