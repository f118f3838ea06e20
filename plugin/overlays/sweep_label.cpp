/*
 * Decides when the hover text appears and which text it is. A pending check passes through a chain
 * of tests: pointer still, rest time over, no mouse button down, pointer readable in the view.
 * Only then is the hover list brought up to date and searched. The pending flag is cleared at the
 * very end, so every early return leaves the check to be tried again by the next call.
 */
#include "plugin/overlays/sweep_label.h"

#include <cstdlib>

#include "plugin/base/plugin_context.h"
#include "plugin/overlays/label_readability.h"
#include "plugin/overlays/model_hover.h"
#include "plugin/overlays/pointer_ground.h"
#include "plugin/state/host_metrics.h"
#include "plugin/state/host_table.h"
#include "plugin/state/label_registry.h"
#include "plugin/state/listener_state.h"
#include "plugin/state/singletons.h"

namespace KORAXAppLabel {

namespace {

// Exactly 5 pixels still counts as resting, 6 as moved. Widening to 64 bits keeps the subtraction
// from overflowing.
bool MovedFrom(const POINT& from, const POINT& to) {
    return std::llabs(int64_t{to.x} - from.x) > kSweepRestTolerancePixels ||
           std::llabs(int64_t{to.y} - from.y) > kSweepRestTolerancePixels;
}

// The high bit tells that the button is down at this moment; the other bits are ignored.
bool AnyMouseButtonDown() {
    return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) || (GetAsyncKeyState(VK_MBUTTON) & 0x8000) ||
           (GetAsyncKeyState(VK_RBUTTON) & 0x8000);
}

// The first visible entry whose rectangle holds the point; the list runs nearest first.
const HoverEntry* FindHoverEntry(const LabelRegistry& registry, double x, double y) {
    // Edges count as inside. The result points into the registry's list, so it must be used before
    // that list changes.
    for (const HoverEntry& entry : registry.hoverList) {
        if (entry.hidden) continue;
        if (entry.minX <= x && x <= entry.maxX && entry.minY <= y && y <= entry.maxY &&
            !IsSignboardDrawnFaint(entry.objectId))
            return &entry;
    }
    return nullptr;
}

// The position is not looked at when the text is empty.
bool HideSweepText() {
    return ShowSweepText(CString(), AcGePoint3d());
}

}  // namespace

SweepLabelState MakeSweepLabelState() {
    SweepLabelState state;
    state.lastPointerTime = GetTickCount();
    return state;
}

bool UpdateSweepLabel(ListenerState& listener, bool force) {
    if (force) listener.hoverCheckPending = true;
    if (!listener.hoverCheckPending) return true;
    if (listener.sweepHidden) return HideSweepText();

    SweepLabelState& state = GetSweepLabelState();
    const uint32_t now = GetTickCount();
    if (!GetHostWindowMetrics().mainWindow) CaptureHostWindowMetrics();
    const HostWindowMetrics& metrics = GetHostWindowMetrics();
    POINT pointer{};
    if (!metrics.mainWindow || !GetCursorPos(pointer)) return false;

    // The recorded place changes only here, so slow drift adds up: two moves of 3 pixels the same
    // way make 6 and count as movement.
    if (MovedFrom(state.lastPointer, pointer)) {
        state.lastPointer = pointer;
        state.lastPointerTime = now;
        return HideSweepText();
    }
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFF00 to 100 gives
    // 356 ms, still below the limit.
    if (now - state.lastPointerTime < kSweepRestMs) return true;  // still waiting; stays pending

    // Restarting the timer here makes the next attempt wait a full rest period, also after a
    // pressed button or a failed read.
    state.lastPointerTime = now;
    if (AnyMouseButtonDown()) return HideSweepText();

    // The hover rectangles are fractions of the 3D view, so the pointer is measured in the view.
    double fx = 0.0;
    double fy = 0.0;
    uint32_t viewHeight = 0;
    if (!ReadPointerViewFractions(GetHostInterfaceTable(), fx, fy, &viewHeight)) return false;

    CString text;
    double z = 0.0;
    UpdateModelHoverList(GetLabelRegistry());
    if (const HoverEntry* entry = FindHoverEntry(GetLabelRegistry(), fx, fy)) {
        text = entry->hoverText;
        z = entry->z;
    }
    if (text.IsEmpty() && !GetHostInterfaceTable().screenObjects) return false;

    // Two pixels below the middle of the pointer picture.
    const double below = static_cast<double>(metrics.cursorHeight / 2 + 2) / viewHeight;
    // With a cursor height of 32 and a view 900 pixels high, below is 18 / 900 = 0.02. An empty
    // text, when no entry was hit, removes the label instead.
    ShowSweepText(text, AcGePoint3d(fx, fy + below, z));
    listener.hoverCheckPending = false;
    return true;
}

SweepLabelState& GetSweepLabelState() {
    return CurrentPluginContext().Get<SweepLabelState>(MakeSweepLabelState);
}

}  // namespace KORAXAppLabel
