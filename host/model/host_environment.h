#pragma once
// What the host's windowing system tells the plug-in: the millisecond clock, the pointer, mouse
// buttons and keys, the main window and the 3D view window with their client rectangles, the
// cursor size, and the host's own module, whose folder holds the shared Config.ini.
//
// While an environment exists it is the platform's installed provider and the host module is
// the current resource handle; destroying it puts back what was there before. Nothing here
// sleeps or reads the real machine: the clock moves only when told to.

#include <cstdint>
#include <filesystem>
#include <set>

#include "platform/cstring.h"
#include "platform/environment.h"

namespace korax::host {

class HostEnvironment {
  public:
    // home: the host's folder (native path). The host module is registered there as "korax-host".
    explicit HostEnvironment(const std::filesystem::path& home);
    ~HostEnvironment();
    HostEnvironment(const HostEnvironment&) = delete;
    HostEnvironment& operator=(const HostEnvironment&) = delete;

    uint32_t clock = 100000;  // milliseconds; wraps as GetTickCount does

    // The pointer in client coordinates of the view window (the form scripts use), or on screen.
    POINT PointerInView() const;
    void SetPointerInView(POINT point);
    POINT pointerOnScreen{0, 0};

    std::set<int> keysDown;  // virtual key codes, mouse buttons included

    // The view fills the main window's client area unless the main window is sized apart.
    void SetViewSize(uint32_t width, uint32_t height);
    void SetMainWindowSize(uint32_t width, uint32_t height);
    uint32_t ViewWidth() const { return viewWidth_; }
    uint32_t ViewHeight() const { return viewHeight_; }
    uint32_t MainWidth() const { return mainWidth_; }
    uint32_t MainHeight() const { return mainHeight_; }

    // Where the client areas' top-left corners lie on the screen.
    POINT mainClientOrigin{40, 60};
    POINT viewClientOrigin{40, 60};

    bool hasMainWindow = true;
    bool hasViewWindow = true;
    // False: the view window is named, but the windowing system no longer answers for it (a window
    // being destroyed), so its client rectangle and point conversions fail.
    bool viewWindowAnswers = true;
    HWND MainWindow() const;
    HWND ViewWindow() const;

    SIZE cursorSize{32, 32};
    bool cursorKnown = true;

    HMODULE HostModule() const { return hostModule_; }
    const std::filesystem::path& Home() const { return home_; }
    // The shared settings file, in Windows form: "<home>\Config.ini".
    CString ConfigFile() const;

  private:
    bool ClientRect(HWND window, RECT& rect) const;
    bool ToClient(HWND window, POINT& point) const;

    std::filesystem::path home_;
    CString homeWindows_;
    HMODULE hostModule_ = nullptr;
    HINSTANCE previousResourceHandle_ = nullptr;
    EnvironmentProvider previousProvider_;
    uint32_t viewWidth_ = 1024;
    uint32_t viewHeight_ = 768;
    uint32_t mainWidth_ = 1024;
    uint32_t mainHeight_ = 768;
    bool mainFollowsView_ = true;
    // Their addresses are the window handles, unique to this environment.
    char mainWindowTag_ = 0;
    char viewWindowTag_ = 0;
};

// The folder of the running executable.
std::filesystem::path ExecutableFolder();

}  // namespace korax::host
