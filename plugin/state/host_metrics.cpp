#include "plugin/state/host_metrics.h"

namespace KORAXAppLabel {

namespace {

HostWindowMetrics metrics;

void ReadClientRect() {
    if (!metrics.mainWindow) metrics.mainWindow = GetHostMainWindow();
    if (!metrics.mainWindow) return;
    RECT rect{};
    if (!GetClientRect(metrics.mainWindow, rect)) return;
    metrics.clientRect = rect;
    metrics.clientWidth = rect.right - rect.left;
    metrics.clientHeight = rect.bottom - rect.top;
}

}  // namespace

const HostWindowMetrics& GetHostWindowMetrics() {
    return metrics;
}

void CaptureHostWindowMetrics() {
    ReadClientRect();
    SIZE cursor{};
    if (GetCurrentCursorSize(cursor) && cursor.cy != 0) {
        metrics.cursorHeight = cursor.cy;
        metrics.cursorWidth = cursor.cx;
    }
}

void UpdateClientSize() {
    ReadClientRect();
}

}  // namespace KORAXAppLabel
