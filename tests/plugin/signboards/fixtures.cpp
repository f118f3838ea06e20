/*
 * Makes pictures for the tests in two ways, either pixel by pixel through CImage and saved to a
 * folder, or as raw BMP bytes in memory, and reads saved ones back for comparison. What
 * SavePicture writes at (x, y), LoadForCheck and PixelAt return as the same Bgra. Failed saves and
 * loads are recorded as test failures, but the helpers still return, so the calling test runs on.
 * TempDirOverride changes the environment of the whole process for as long as it lives.
 */
#include "tests/plugin/signboards/fixtures.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/paths.h"
#include "plugin/res/plugin_resources.h"

namespace fixtures {

// True for folders as well as files; any failure of stat counts as not existing.
bool Exists(const std::string& nativePath) {
    struct stat info {};
    return stat(nativePath.c_str(), &info) == 0;
}

CString SavePicture(const TempFolder& folder, const std::string& name, int width, int height,
                    int bitsPerPixel, const std::function<Bgra(int x, int y)>& pixel) {
    CImage picture;
    const uint32_t flags = bitsPerPixel == 32 ? CImage::createAlphaChannel : 0;
    EXPECT_TRUE(picture.Create(width, height, bitsPerPixel, flags));
    const int bytes = bitsPerPixel / 8;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Bgra c = pixel(x, y);
            const uint8_t raw[4] = {c.b, c.g, c.r, c.a};
            // Copies 3 bytes at 24 bits and 4 at 32. A fixed 4 would spill into the next pixel's
            // blue byte.
            std::memcpy(picture.GetPixelAddress(x, y), raw, bytes);
        }
    }
    const CString path = folder.WindowsFile(name);
    EXPECT_EQ(picture.Save(path.View()), S_OK);
    return path;
}

CString SaveSolid(const TempFolder& folder, const std::string& name, int width, int height, int bitsPerPixel,
                  Bgra colour) {
    return SavePicture(folder, name, width, height, bitsPerPixel, [colour](int, int) { return colour; });
}

CImage LoadForCheck(const CString& path) {
    CImage picture;
    EXPECT_EQ(picture.Load(path.View()), S_OK) << path.ToUtf8();
    return picture;
}

Bgra PixelAt(const CImage& picture, int x, int y) {
    const auto* p = static_cast<const uint8_t*>(picture.GetPixelAddress(x, y));
    if (picture.GetBPP() == 32) return Bgra{p[0], p[1], p[2], p[3]};
    // A 24-bit pixel has no alpha byte, so it is reported as opaque and compares equal to a Bgra
    // with alpha 255.
    return Bgra{p[0], p[1], p[2], 255};
}

Bytes MakeBmp(int width, int height, int bitCount) {
    // BMP rows are padded to a multiple of 4 bytes: 3 pixels at 24 bits need 9 bytes and take (72
    // + 31) / 32 * 4 = 12.
    const int stride = (width * bitCount + 31) / 32 * 4;
    const int tableEntries = bitCount <= 8 ? 1 << bitCount : 0;
    const uint32_t offset = 14 + 40 + tableEntries * 4;
    const uint32_t fileSize = offset + stride * height;
    Bytes out;
    // Values are stored low byte first, as BMP requires, whatever the byte order of the machine.
    auto put16 = [&out](uint32_t v) {
        out.push_back(v & 0xFF);
        out.push_back((v >> 8) & 0xFF);
    };
    auto put32 = [&](uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    out.push_back('B');
    out.push_back('M');
    put32(fileSize);
    put32(0);
    put32(offset);
    put32(40);
    put32(static_cast<uint32_t>(width));
    put32(static_cast<uint32_t>(height));
    put16(1);
    put16(static_cast<uint32_t>(bitCount));
    put32(0);
    put32(static_cast<uint32_t>(stride * height));
    put32(2835);
    put32(2835);
    put32(0);
    put32(0);
    for (int i = 0; i < tableEntries; ++i) put32(i == 0 ? 0x00336699 : 0x00FFFFFF);
    // Fills the pixel area with zeros, so every pixel is table entry 0, or black where there is no
    // table.
    out.resize(fileSize, 0);
    return out;
}

TempDirOverride::TempDirOverride(const std::string& nativeFolder) {
    const char* value = std::getenv("TMPDIR");
    hadValue_ = value != nullptr;
    // The text is copied before setenv, which may invalidate the pointer from getenv.
    if (value) saved_ = value;
    setenv("TMPDIR", nativeFolder.c_str(), 1);
}

TempDirOverride::~TempDirOverride() {
    if (hadValue_) {
        setenv("TMPDIR", saved_.c_str(), 1);
    } else {
        // A variable that was unset is removed again, since leaving it empty would be a different
        // state.
        unsetenv("TMPDIR");
    }
}

}  // namespace fixtures
