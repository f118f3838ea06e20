#pragma once
// The overlay tests' world: a private folder holding the settings file (beside a fake host
// module whose resources are current) and the picture library with its packs folder, a view of
// 1600 x 900 pixels, a clock the test drives, and the recording host services in the interface
// table. Every test runs in a process of its own, so the once-per-process overlay pictures and
// the settings folder start fresh each time.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/cstring.h"
#include "platform/environment.h"
#include "sdk/entry.h"
#include "sdk/scene_records.h"
#include "tests/overlays/fake_overlay_host.h"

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
    ~OverlayTest() override;

    // Native paths of the library's packs folder and of the settings file.
    std::filesystem::path Packs(const char* name = "") const { return packs_ / name; }
    CString Windows(const std::filesystem::path& native) const;
    // Writes a key into the settings file the plug-in reads.
    void SetSetting(const char16_t* section, const char16_t* key, const char16_t* value);
    // Registers a close-button bitmap resource for the plug-in's own module.
    void InstallCloseButton(int width, int height, const PixelAt& pixel);
    // The view's client size as the listener would have measured it.
    void SetClientSize(int width, int height);

    FakeScreen screen;
    FakeView view;
    HostInterfaceTable table;
    uint32_t clock = 100000;

  private:
    std::filesystem::path root_;
    std::filesystem::path packs_;
    EnvironmentProvider savedProvider_;
    HINSTANCE savedResource_ = nullptr;
    HMODULE hostModule_ = nullptr;
    RECT clientRect_{0, 0, 1600, 900};
};

}  // namespace overlay_test
