/*
 * Works out from millisecond stamps whether a frame is due and how long the loop may sleep,
 * reading the flags that Changed sets and Drawn updates.
 */
#include "host/viewer/draw_demand.h"

#include <algorithm>
#include <string_view>

namespace korax::host::viewer {

void DrawDemand::Changed(uint32_t now, bool motion) {
    dirty_ = true;
    changed_ = true;
    changedAt_ = now;
    if (motion) {
        moved_ = true;
        movedAt_ = now;
    }
}

bool DrawDemand::Due(uint32_t now) const {
    // A fast frame stands until the view has settled, then it is drawn again finely.
    return dirty_ || (fastWhileMoving_ && !sharp_ && !Fast(now));
}

uint32_t DrawDemand::WaitMs(uint32_t now) const {
    if (Due(now)) return 0;
    uint32_t wait = changed_ && now - changedAt_ < kSettleMs ? kBusyTickMs : kRestTickMs;
    // A view last moved at 1000 and asked at 1290 has 10 ms left to settle, so the busy tick of 15
    // is cut to 10 and the fine frame is not late.
    if (Fast(now) && !sharp_) wait = std::min(wait, kSettleMs - (now - movedAt_));
    return std::max<uint32_t>(wait, 1);
}

bool IsSoftwareRenderer(const char* name) {
    if (!name) return false;
    const std::string_view text(name);
    for (std::string_view software : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
        if (text.find(software) != std::string_view::npos) return true;
    return false;
}

}  // namespace korax::host::viewer
