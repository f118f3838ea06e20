/*
 * Answers tick count, cursor, key and window queries by passing each to a callback in one
 * process-wide provider. Without a callback, ticks come from the steady clock, the cursor is at
 * (0, 0), and the others report null, zero or false. The provider is not locked, so it must not be
 * replaced while a query may be running.
 */
#include "platform/environment.h"

#include <chrono>

namespace {

EnvironmentProvider& Installed() {
    static EnvironmentProvider provider;
    return provider;
}

uint32_t MonotonicMilliseconds() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    // The cut to 32 bits wraps after about 49.7 days, so intervals need unsigned subtraction.
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

}  // namespace

EnvironmentProvider SetEnvironmentProvider(EnvironmentProvider provider) {
    // Handed back so that the caller can reinstall it later.
    EnvironmentProvider previous = std::move(Installed());
    Installed() = std::move(provider);
    return previous;
}

uint32_t GetTickCount() {
    const auto& tick = Installed().tickCount;
    return tick ? tick() : MonotonicMilliseconds();
}

bool GetCursorPos(POINT& point) {
    const auto& cursor = Installed().cursorPos;
    point = cursor ? cursor() : POINT{0, 0};
    return true;
}

int16_t GetAsyncKeyState(int virtualKey) {
    const auto& keyDown = Installed().keyDown;
    // Only the top bit is reported, which makes the result negative while the key is down.
    return keyDown && keyDown(virtualKey) ? static_cast<int16_t>(0x8000) : int16_t{0};
}

HWND GetHostMainWindow() {
    const auto& mainWindow = Installed().mainWindow;
    return mainWindow ? mainWindow() : nullptr;
}

bool GetClientRect(HWND window, RECT& rect) {
    const auto& clientRect = Installed().clientRect;
    return clientRect && clientRect(window, rect);
}

bool ScreenToClient(HWND window, POINT& point) {
    const auto& screenToClient = Installed().screenToClient;
    return screenToClient && screenToClient(window, point);
}

bool GetCurrentCursorSize(SIZE& size) {
    const auto& cursorSize = Installed().cursorSize;
    return cursorSize && cursorSize(size);
}
