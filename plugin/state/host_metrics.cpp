/*
 * Keeps the host window measurements in one shared object that capturing and updating write in
 * place, so a reference from GetHostWindowMetrics shows later readings too.
 */
#include "plugin/state/host_metrics.h"

#include "plugin/base/singleton_set.h"

namespace KORAXAppLabel {

namespace {

HostWindowMetrics& Metrics() {
    return Singleton<HostWindowMetrics>();
}

void ReadClientRect() {
    HostWindowMetrics& metrics = Metrics();
    if (!metrics.mainWindow) metrics.mainWindow = GetHostMainWindow();
    if (!metrics.mainWindow) return;
    // Read into a local first, so a failed call leaves the stored rectangle and sizes untouched.
    RECT rect{};
    if (!GetClientRect(metrics.mainWindow, rect)) return;
    metrics.clientRect = rect;
    metrics.clientWidth = rect.right - rect.left;
    metrics.clientHeight = rect.bottom - rect.top;
}

}  // namespace

const HostWindowMetrics& GetHostWindowMetrics() {
    return Metrics();
}

void CaptureHostWindowMetrics() {
    ReadClientRect();
    HostWindowMetrics& metrics = Metrics();
    SIZE cursor{};
    // A cursor of zero height counts as no reading.
    if (GetCurrentCursorSize(cursor) && cursor.cy != 0) {
        metrics.cursorHeight = cursor.cy;
        metrics.cursorWidth = cursor.cx;
    }
}

void UpdateClientSize() {
    ReadClientRect();
}

}  // namespace KORAXAppLabel
