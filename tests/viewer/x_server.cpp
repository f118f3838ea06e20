#include "tests/viewer/x_server.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace korax::test {

namespace {

bool Listening(int number) {
    return std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number));
}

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
            execl("/usr/bin/Xvfb", "Xvfb", display.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
                  "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        // The server is ready when its socket answers a connection.
        for (int tries = 0; tries < 100; ++tries) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) break;  // lost the race for the display
            if (Listening(number)) {
                if (::Display* connection = XOpenDisplay(display.c_str())) {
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
    other.pid_ = -1;
}

XServer::~XServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

std::optional<host::Frame> Screenshot(const std::string& display, int x, int y, int width, int height) {
    ::Display* connection = XOpenDisplay(display.c_str());
    if (!connection) return std::nullopt;
    XImage* image = XGetImage(connection, DefaultRootWindow(connection), x, y, unsigned(width), unsigned(height),
                              AllPlanes, ZPixmap);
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
