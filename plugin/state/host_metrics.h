#pragma once
// The host window metrics: the host main window, its client size and the cursor size, shared by
// the dispatch, the labels and the overlays.
//
// Until first measured the client size is 1024 x 768 and the cursor 32 x 32. A value that cannot
// be read (no main window yet, no cursor) keeps what it held, so the sizes are never 0 by
// accident of timing; the main window is looked up again on every call until one is found, then
// kept.

#include <cstdint>

#include "platform/environment.h"

namespace KORAXAppLabel {

struct HostWindowMetrics {
    HWND mainWindow = nullptr;
    RECT clientRect{0, 0, 0, 0};
    int32_t clientWidth = 1024;
    int32_t clientHeight = 768;
    int32_t cursorHeight = 32;
    int32_t cursorWidth = 32;
};

const HostWindowMetrics& GetHostWindowMetrics();

// Finds the main window and reads its client rectangle and the current cursor's size.
void CaptureHostWindowMetrics();
// Finds the main window and reads its client rectangle only.
void UpdateClientSize();

}  // namespace KORAXAppLabel
