/*
 * Runs a private Xvfb process for a test and works on its screen from outside, as an ordinary X
 * client. Start forks the server and returns an XServer that owns the child process; destroying
 * that object ends and reaps it. The other entry points hold no shared connection: each takes a
 * display name such as ":57", opens a connection, does its work and closes it before returning.
 * Windows are looked up by title again on each call.
 */
#include "tests/viewer/x_server.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace korax::test {

namespace {

// A window can go away between listing the windows and asking about one (a dialog closing); the
// call then fails and returns its failure, where Xlib's default handler would end the process and
// leave the server and the viewer running.
int IgnoreXError(::Display*, XErrorEvent*) {
    return 0;
}

::Display* Connect(const std::string& display) {
    // The handler is process-wide rather than per connection, so it is in place before the first
    // request can fail.
    XSetErrorHandler(IgnoreXError);
    return XOpenDisplay(display.c_str());
}

bool Listening(int number) {
    return std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number));
}

// The process whose server holds the display: the number its lock file records.
pid_t LockHolder(int number) {
    // A missing or unreadable lock gives 0, which can never equal the pid of a forked child.
    std::ifstream lock("/tmp/.X" + std::to_string(number) + "-lock");
    long pid = 0;
    lock >> pid;
    return pid_t(pid);
}

// Either trace is enough, so a display with only a leftover lock file is passed over too.
bool Taken(int number) {
    return Listening(number) || std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock");
}

}  // namespace

std::optional<XServer> XServer::Start(std::string& reason) {
    if (access("/usr/bin/Xvfb", X_OK) != 0) {
        reason = "Xvfb is not installed (./dev setup installs it)";
        return std::nullopt;
    }
    for (int number = 57; number < 160; ++number) {
        if (Taken(number)) continue;
        const std::string display = ":" + std::to_string(number);
        const pid_t pid = fork();
        if (pid < 0) break;
        if (pid == 0) {
            // The server ends with the test, however the test ends, and keeps its talk out of
            // the test's output (which the test runner reads until every writer has closed it).
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            const int quiet = open("/dev/null", O_RDWR);
            if (quiet >= 0) {
                dup2(quiet, STDOUT_FILENO);
                dup2(quiet, STDERR_FILENO);
            }
            // With -noreset the server keeps its state when its last client leaves. The helpers
            // here connect and disconnect repeatedly, and a reset would drop the key map set by
            // MapCharacterKeys.
            execl("/usr/bin/Xvfb", "Xvfb", display.c_str(), "-screen", "0", "1920x1080x24", "-nolisten",
                  "tcp", "-noreset", static_cast<char*>(nullptr));
            // Reached only when execl fails. _exit skips the exit handlers and stdio buffers
            // copied from the test process, which must run and flush only in the parent.
            _exit(127);
        }
        // The server is ready when its socket answers a connection.
        for (int tries = 0; tries < 100; ++tries) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) break;  // lost the race for the display
            // Another run may have started a server on the same display a moment earlier: the
            // display is ours only when our server holds its lock.
            if (Listening(number) && LockHolder(number) == pid) {
                if (::Display* connection = Connect(display)) {
                    XCloseDisplay(connection);
                    return XServer(display, pid);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    reason = "no X server could be started (Xvfb found no free display from :57)";
    return std::nullopt;
}

XServer::XServer(XServer&& other) noexcept : display_(std::move(other.display_)), pid_(other.pid_) {
    // Start returns through a temporary whose destructor still runs; without this reset it would
    // stop the server just handed over.
    other.pid_ = -1;
}

XServer::~XServer() {
    // Also keeps -1 away from kill, where it would mean every process the user may signal.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

namespace {

std::string TitleOf(::Display* connection, Window window) {
    const Atom name = XInternAtom(connection, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(connection, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    // The length counts 32-bit units, so up to 4096 bytes of title are read. A property of another
    // type yields no bytes, and the older WM_NAME is tried below.
    if (XGetWindowProperty(connection, window, name, 0, 1024, False, utf8, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    if (title.empty()) {
        char* plain = nullptr;
        if (XFetchName(connection, window, &plain) && plain) {
            title = plain;
            XFree(plain);
        }
    }
    return title;
}

std::optional<Window> WindowByTitle(::Display* connection, const std::string& title) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    std::optional<Window> found;
    if (!XQueryTree(connection, DefaultRootWindow(connection), &root, &parent, &children, &count))
        return found;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(connection, children[i], &attributes) &&
            attributes.map_state == IsViewable && TitleOf(connection, children[i]) == title)
            found = children[i];
    }
    if (children) XFree(children);
    return found;
}

}  // namespace

std::optional<ScreenRect> FindWindowByTitle(const std::string& display, const std::string& title) {
    ::Display* connection = Connect(display);
    if (!connection) return std::nullopt;
    std::optional<ScreenRect> rect;
    if (const auto window = WindowByTitle(connection, title)) {
        XWindowAttributes attributes;
        Window child = 0;
        int x = 0, y = 0;
        // The attributes give a position relative to the parent, so the window's own origin (0, 0)
        // is translated to root coordinates instead.
        if (XGetWindowAttributes(connection, *window, &attributes) &&
            XTranslateCoordinates(connection, *window, DefaultRootWindow(connection), 0, 0, &x, &y, &child))
            rect = ScreenRect{x, y, attributes.width, attributes.height};
    }
    XCloseDisplay(connection);
    return rect;
}

bool AskWindowToClose(const std::string& display, const std::string& title) {
    ::Display* connection = Connect(display);
    if (!connection) return false;
    const auto window = WindowByTitle(connection, title);
    if (window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = *window;
        event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(XInternAtom(connection, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        // An empty event mask delivers the event to the client that created the window.
        XSendEvent(connection, *window, False, NoEventMask, &event);
        XSync(connection, False);
    }
    XCloseDisplay(connection);
    // True means the window was found and asked, not that it has closed.
    return window.has_value();
}

bool MapCharacterKeys(const std::string& display, const std::u32string& characters) {
    ::Display* connection = Connect(display);
    if (!connection) return false;
    int low = 0, high = 0, perKey = 0;
    XDisplayKeycodes(connection, &low, &high);
    KeySym* map = XGetKeyboardMapping(connection, KeyCode(low), high - low + 1, &perKey);
    size_t next = 0;
    bool done = characters.empty();
    for (int code = high; map && code >= low && !done; --code) {
        // The map is one flat array with perKey entries per keycode: with low 8 and perKey 7, code
        // 10 starts at entry 14.
        KeySym* row = map + size_t(code - low) * perKey;
        bool free = true;
        for (int i = 0; i < perKey; ++i) free = free && row[i] == NoSymbol;
        if (!free) continue;
        // X keysyms for Unicode are 0x1000000 plus the code point, so U+20AC becomes 0x10020AC.
        // Filling the whole row gives the same character whatever modifier is held.
        std::vector<KeySym> syms(size_t(perKey), KeySym(0x1000000 + characters[next]));
        XChangeKeyboardMapping(connection, code, perKey, syms.data(), 1);
        // Stays false when free keys run out first; the characters already placed keep their keys.
        done = ++next == characters.size();
    }
    if (map) XFree(map);
    XSync(connection, False);
    XCloseDisplay(connection);
    return done;
}

std::optional<host::Frame> Screenshot(const std::string& display, int x, int y, int width, int height) {
    ::Display* connection = Connect(display);
    if (!connection) return std::nullopt;
    // The rectangle must lie within the screen; otherwise the request fails and the result is
    // empty.
    XImage* image = XGetImage(connection, DefaultRootWindow(connection), x, y, unsigned(width),
                              unsigned(height), AllPlanes, ZPixmap);
    std::optional<host::Frame> frame;
    if (image) {
        frame.emplace();
        frame->width = uint32_t(width);
        frame->height = uint32_t(height);
        frame->pixels.resize(size_t(width) * height * 4);
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column) {
                const unsigned long pixel = XGetPixel(image, column, row);
                uint8_t* out = &frame->pixels[(size_t(row) * width + column) * 4];
                // The shifts fit 8-bit channels with red on top: pixel 0x336699 gives 0x33, 0x66,
                // 0x99.
                out[0] = uint8_t((pixel & image->red_mask) >> 16);
                out[1] = uint8_t((pixel & image->green_mask) >> 8);
                out[2] = uint8_t(pixel & image->blue_mask);
                out[3] = 255;
            }
        XDestroyImage(image);
    }
    XCloseDisplay(connection);
    return frame;
}

}  // namespace korax::test
