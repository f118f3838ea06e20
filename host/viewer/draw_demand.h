#pragma once
// When the viewer draws a frame, and how finely. Nothing is drawn while nothing changed: the loop
// waits for input, waking at the ticks the plug-in's idle work needs (its hover rest of 501 ms and
// its 1 500 ms polls at rest, every frame while it fades something). While the view moves, a
// software renderer draws each pixel once; the frame after the view came to rest is drawn
// multisampled, as `render` draws it, and so is every frame where the view stands still.

#include <algorithm>
#include <cstdint>

namespace korax::host::viewer {

class DrawDemand {
  public:
    static constexpr uint32_t kRestTickMs = 100;  // the idle message at rest
    static constexpr uint32_t kBusyTickMs = 15;   // while the host's objects keep changing
    static constexpr uint32_t kSettleMs = 300;    // the view is at rest this long after it moved

    // fastWhileMoving: frames of a moving view go without multisampling (software renderers).
    explicit DrawDemand(bool fastWhileMoving) : fastWhileMoving_(fastWhileMoving) {}

    // Something the window shows changed at `now` (milliseconds); `motion` when it was the view.
    void Changed(uint32_t now, bool motion);
    // Input arrived. The chrome answers a pointer's move in this frame, a click or a key in this
    // one and the next (a menu opens in the next).
    void Input(uint32_t now, bool clickOrKey) {
        Changed(now, false);
        owed_ = std::max(owed_, clickOrKey ? 2 : 1);
    }
    // Whether a frame is due at `now`.
    bool Due(uint32_t now) const;
    // Whether the frame due now may go without multisampling.
    bool Fast(uint32_t now) const { return fastWhileMoving_ && moved_ && now - movedAt_ < kSettleMs; }
    void Drawn(bool fast) {
        owed_ = owed_ > 0 ? owed_ - 1 : 0;
        dirty_ = owed_ > 0;
        sharp_ = !fast;
    }
    // How long the loop may wait for input before it has work (0: at once).
    uint32_t WaitMs(uint32_t now) const;

  private:
    bool fastWhileMoving_;
    bool dirty_ = true;   // the first frame is due at once
    bool sharp_ = false;  // the frame shown was drawn multisampled
    bool moved_ = false;
    bool changed_ = false;
    int owed_ = 0;  // frames still due for input
    uint32_t movedAt_ = 0;
    uint32_t changedAt_ = 0;
};

// Whether the GL renderer of this name draws on the processor.
bool IsSoftwareRenderer(const char* name);

}  // namespace korax::host::viewer
