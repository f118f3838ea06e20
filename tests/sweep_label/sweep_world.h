#pragma once
// The sweep label tests' world: a private settings folder (beside a fake host module whose
// resources are current), a host main window whose 1600 x 900 client area starts at screen
// (300, 200), a 32-pixel pointer, a clock, a pointer and mouse buttons the test sets, the
// recording screen service and a model tree in the interface table. Each test runs in its own
// process, so the listener, the registry and the sweep label's record start fresh.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>

#include "platform/environment.h"
#include "plugin/dispatch/listener.h"
#include "plugin/state/label_registry.h"
#include "sdk/entry.h"
#include "tests/sweep_label/sweep_host.h"

namespace sweep_test {

inline HWND const kMainWindow = reinterpret_cast<HWND>(0x8181);
inline constexpr POINT kClientOrigin{300, 200};

class SweepWorld : public ::testing::Test {
  protected:
    SweepWorld();
    ~SweepWorld() override;

    void SetSetting(const char16_t* section, const char16_t* key, const char16_t* value);
    // Puts the pointer at a client position of the main window.
    void PointAt(int32_t x, int32_t y) { pointer = {kClientOrigin.x + x, kClientOrigin.y + y}; }
    // Appends a signboard's hover rectangle (view fractions); the list is kept nearest first.
    KORAXAppLabel::HoverEntry& AddSignboard(const char16_t* text, double minX, double minY, double maxX,
                                            double maxY, double z = 0.0);
    KORAXAppLabel::CListener& Listener();
    // One sweep label update at the current clock.
    bool Check(bool force);

    TextScreen screen;
    PresentModelTree tree;
    HostInterfaceTable table;
    uint32_t clock = 250000;
    POINT pointer{0, 0};
    RECT client{0, 0, 1600, 900};
    SIZE cursor{32, 32};
    bool mainWindowKnown = true;
    std::set<int> keysDown;

  private:
    std::filesystem::path root_;
    EnvironmentProvider savedProvider_;
    HINSTANCE savedResource_ = nullptr;
    HMODULE hostModule_ = nullptr;
};

}  // namespace sweep_test
