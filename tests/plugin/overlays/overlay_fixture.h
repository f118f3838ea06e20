#pragma once
// The overlay tests' world: the plug-in attached to the reference host with a view of 1600 x 900
// pixels, a picture library with its packs folder in the host's folder, and a clock the test
// drives. Every test runs in a process of its own, so the once-per-process overlay pictures and
// the settings start fresh each time.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/cstring.h"
#include "platform/environment.h"
#include "sdk/entry.h"
#include "sdk/scene_records.h"
#include "tests/support/picture_library.h"
#include "tests/support/test_host.h"

namespace overlay_test {

// One pixel of a fixture picture, as bytes red, green, blue, alpha.
using PixelAt = std::function<uint32_t(int column, int row)>;

// Writes a PNG made with the platform's own encoder: bitsPerPixel 32 keeps alpha, 24 drops it,
// 8 writes a palette picture (the pixels' red byte picks a grey entry).
void SavePicture(const std::filesystem::path& file, int width, int height, int bitsPerPixel,
                 const PixelAt& pixel);
// Writes a 16-bit (5-5-5) BMP file of one colour, byte by byte.
void SaveBmp16(const std::filesystem::path& file, int width, int height);
// A packed 24-bit DIB as a bitmap resource holds it.
std::string MakePackedDib24(int width, int height, const PixelAt& pixel);

// The red, green, blue and alpha of a picture pixel.
uint32_t PixelOf(const RgbaImage& image, uint32_t column, uint32_t row);

class OverlayTest : public ::testing::Test {
  protected:
    OverlayTest();

    // Native paths of the library's packs folder and of the settings file.
    std::filesystem::path Packs(const char* name = "") const { return library.Packs() / name; }
    CString Windows(const std::filesystem::path& native) const;
    // Writes a key into the settings file the plug-in reads.
    void SetSetting(const char16_t* section, const char16_t* key, const char16_t* value);
    // Registers a close-button bitmap resource for the plug-in's own module.
    void InstallCloseButton(int width, int height, const PixelAt& pixel);
    // The view's client size as the listener would have measured it.
    void SetClientSize(int width, int height);

    korax::test::TestHost host;
    korax::test::PictureLibrary library{host.Home()};
    uint32_t& clock = host.Environment().clock;
    ViewCamera& camera = host.State().camera;
};

}  // namespace overlay_test
