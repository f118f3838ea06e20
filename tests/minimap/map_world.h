#pragma once
// The mini-map tests' world: a private folder with the settings file (beside a fake host module
// whose resources are current) and the picture library with its packs folder holding a 32 x 32
// "Camera.png"; a host main window and a 3D view window of 1600 x 900 pixels whose client area
// starts at screen (200, 100); a clock and a pointer the test sets; the recording host services
// in the interface table. Each test runs in its own process, so the map state, the overlay
// pictures and the settings caches start fresh.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "platform/environment.h"
#include "sdk/entry.h"
#include "tests/minimap/map_host.h"

namespace map_test {

inline HWND const kMainWindow = reinterpret_cast<HWND>(0x6161);
inline HWND const kViewWindow = reinterpret_cast<HWND>(0x7171);
inline constexpr POINT kViewOrigin{200, 100};  // screen position of the view's client (0, 0)

class MapWorld : public ::testing::Test {
  protected:
    MapWorld();
    ~MapWorld() override;

    void SetSetting(const char16_t* section, const char16_t* key, const char16_t* value);
    void RemoveCameraPicture();
    // Puts the pointer at a client position of the view window.
    void PointAtView(int32_t x, int32_t y) { pointer = {kViewOrigin.x + x, kViewOrigin.y + y}; }
    // Puts the camera's eye above (x, y), looking north and down.
    void PlaceCamera(double x, double y);

    MapScreen screen;
    MapView view;
    MapViewport viewport;
    HostInterfaceTable table;
    uint32_t clock = 500000;
    POINT pointer{0, 0};
    RECT viewClient{0, 0, 1600, 900};
    RECT mainClient{0, 0, 1280, 720};

  private:
    std::filesystem::path root_;
    EnvironmentProvider savedProvider_;
    HINSTANCE savedResource_ = nullptr;
    HMODULE hostModule_ = nullptr;
};

}  // namespace map_test
