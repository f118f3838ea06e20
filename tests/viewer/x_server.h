#pragma once
// A private X server for the viewer's tests: Xvfb on a free display, and screenshots of its screen.

#include <sys/types.h>

#include <optional>
#include <string>

#include "host/render/frame.h"

namespace korax::test {

class XServer {
  public:
    // Starts Xvfb (1920 × 1080 × 24) on the first free display from :57; empty with the reason when
    // none can be started.
    static std::optional<XServer> Start(std::string& reason);
    XServer(XServer&& other) noexcept;
    XServer& operator=(XServer&&) = delete;
    ~XServer();

    // ":57"
    const std::string& Display() const { return display_; }
    // "DISPLAY=:57 " for a shell command line.
    std::string Environment() const { return "DISPLAY=" + display_ + " "; }

  private:
    XServer(std::string display, pid_t pid) : display_(std::move(display)), pid_(pid) {}
    std::string display_;
    pid_t pid_ = -1;
};

struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The mapped top-level window with this title (UTF-8), where it is on the screen.
// A window is found by its title, or by what its title ends with after " - " (the main window's
// title names its document first).
std::optional<ScreenRect> FindWindowByTitle(const std::string& display, const std::string& title);
// The whole title of the window found so.
std::optional<std::string> FullWindowTitle(const std::string& display, const std::string& title);
// Asks the window to close, as a window manager's close box does (WM_DELETE_WINDOW).
bool AskWindowToClose(const std::string& display, const std::string& title);
// Resizes the window as a person dragging its frame would (the client area, in pixels).
bool ResizeWindow(const std::string& display, const std::string& title, int width, int height);
// Drops the file onto the window as a file manager would (the drag and drop protocol, the file as
// a URI list); false when the window did not take it.
bool DropFile(const std::string& display, const std::string& title, const std::string& file);
// Gives each of these characters a key of its own in the keyboard map, so that typing them needs
// no remapping while the application runs (a remap between two keys can be missed).
bool MapCharacterKeys(const std::string& display, const std::u32string& characters);

// The screen's pixels in the rectangle (rows from the top, RGBA); empty when the display cannot be
// read.
std::optional<host::Frame> Screenshot(const std::string& display, int x, int y, int width, int height);

}  // namespace korax::test
