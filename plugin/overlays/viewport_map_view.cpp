// The 3D view window as the mini-map sees it: its client size, and clicks on the close button.

#include "plugin/overlays/overlay_pictures.h"
#include "plugin/overlays/viewport_map.h"
#include "plugin/state/host_metrics.h"
#include "plugin/state/host_table.h"

namespace KORAXAppLabel {

namespace {

// The host's 3D view window; the host main window when the host names none.
HWND FindViewWindow() {
    const HostInterfaceTable host = GetHostInterfaceTable();
    HWND window = nullptr;
    // A call that succeeds but gives a null window counts as no window, and the main window is
    // looked for instead.
    if (host.viewport && host.viewport->GetViewWindow(window) && window) return window;
    const HWND main = GetHostWindowMetrics().mainWindow;
    return main ? main : GetHostMainWindow();
}

bool ReadClientSize(HWND window, int32_t& width, int32_t& height) {
    // Width and height are written only on success, so the caller's values survive a failure.
    RECT rect{};
    if (!window || !GetClientRect(window, rect)) return false;
    width = rect.right - rect.left;
    height = rect.bottom - rect.top;
    return true;
}

uint32_t NonNegative(int32_t value) {
    // A plain cast would turn -1 into 4294967295, which would pass for a real view size.
    return value > 0 ? static_cast<uint32_t>(value) : 0u;
}

}  // namespace

ViewportMapState MakeViewportMapState() {
    ViewportMapState state;
    MeasureViewportView(state);
    return state;
}

void MeasureViewportView(ViewportMapState& state) {
    int32_t width = 0;
    int32_t height = 0;
    // An empty client rectangle is still a successful reading: the size becomes 0 and the map is
    // not drawn, without turning to the metrics.
    if (!ReadClientSize(FindViewWindow(), width, height)) {
        const HostWindowMetrics& metrics = GetHostWindowMetrics();
        width = metrics.clientWidth;
        height = metrics.clientHeight;
    }
    state.viewWidth = NonNegative(width);
    state.viewHeight = NonNegative(height);
}

void HandleMapClick(ViewportMapState& state) {
    if (!state.shown) return;
    const HWND window = FindViewWindow();
    POINT point{};
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    if (!GetCursorPos(point) || !window || !ScreenToClient(window, point)) return;
    // Read afresh because the button is placed from the bottom edge. With a client height of 800,
    // a 390 x 260 map and a 16 x 16 button, hits are x 372 to 390 and y 540 to 558.
    if (!ReadClientSize(window, clientWidth, clientHeight)) return;

    const RgbaImage& closeButton = GetOverlayPictures().closeButton;
    if (!HitsCloseButton(ReadViewportMapLimits(), clientHeight, closeButton.width, closeButton.height,
                         point.x, point.y)) {
        return;
    }
    // Cleared before the objects go, so no refresh in between rebuilds them; ApplyShowMapOption
    // with true shows the map again.
    state.shown = false;
    RemoveViewportMap(state);
}

}  // namespace KORAXAppLabel
