#include "host/model/host_environment.h"

#include <unistd.h>

#include <climits>
#include <system_error>

#include "platform/paths.h"

namespace korax::host {

std::filesystem::path ExecutableFolder() {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path() : self.parent_path();
}

HostEnvironment::HostEnvironment(const std::filesystem::path& home) {
    std::error_code error;
    home_ = std::filesystem::absolute(home, error);
    if (error) home_ = home;
    homeWindows_ = FromNativePath(home_.lexically_normal().string());
    while (homeWindows_.GetLength() > 3 && homeWindows_[homeWindows_.GetLength() - 1] == u'\\') {
        homeWindows_ = homeWindows_.Left(homeWindows_.GetLength() - 1);
    }
    pointerOnScreen = viewClientOrigin;
    hostModule_ = RegisterModule((homeWindows_ + u"\\korax-host").View());
    previousResourceHandle_ = AfxGetResourceHandle();
    AfxSetResourceHandle(hostModule_);

    EnvironmentProvider provider;
    provider.tickCount = [this] { return clock; };
    provider.cursorPos = [this] { return pointerOnScreen; };
    provider.keyDown = [this](int key) { return keysDown.count(key) != 0; };
    provider.mainWindow = [this] { return MainWindow(); };
    provider.clientRect = [this](HWND window, RECT& rect) { return ClientRect(window, rect); };
    provider.screenToClient = [this](HWND window, POINT& point) { return ToClient(window, point); };
    provider.cursorSize = [this](SIZE& size) {
        if (!cursorKnown) return false;
        size = cursorSize;
        return true;
    };
    previousProvider_ = SetEnvironmentProvider(std::move(provider));
}

HostEnvironment::~HostEnvironment() {
    SetEnvironmentProvider(std::move(previousProvider_));
    AfxSetResourceHandle(previousResourceHandle_);
    UnregisterModule(hostModule_);
}

CString HostEnvironment::ConfigFile() const {
    return homeWindows_ + u"\\Config.ini";
}

POINT HostEnvironment::PointerInView() const {
    return POINT{pointerOnScreen.x - viewClientOrigin.x, pointerOnScreen.y - viewClientOrigin.y};
}

void HostEnvironment::SetPointerInView(POINT point) {
    pointerOnScreen = POINT{point.x + viewClientOrigin.x, point.y + viewClientOrigin.y};
}

void HostEnvironment::SetViewSize(uint32_t width, uint32_t height) {
    viewWidth_ = width;
    viewHeight_ = height;
    if (mainFollowsView_) {
        mainWidth_ = width;
        mainHeight_ = height;
    }
}

void HostEnvironment::SetMainWindowSize(uint32_t width, uint32_t height) {
    mainFollowsView_ = false;
    mainWidth_ = width;
    mainHeight_ = height;
}

HWND HostEnvironment::MainWindow() const {
    return hasMainWindow ? reinterpret_cast<HWND>(const_cast<char*>(&mainWindowTag_)) : nullptr;
}

HWND HostEnvironment::ViewWindow() const {
    return hasViewWindow ? reinterpret_cast<HWND>(const_cast<char*>(&viewWindowTag_)) : nullptr;
}

bool HostEnvironment::ClientRect(HWND window, RECT& rect) const {
    if (!window) return false;
    if (window == MainWindow()) {
        rect = RECT{0, 0, static_cast<int32_t>(mainWidth_), static_cast<int32_t>(mainHeight_)};
        return true;
    }
    if (window == ViewWindow() && viewWindowAnswers) {
        rect = RECT{0, 0, static_cast<int32_t>(viewWidth_), static_cast<int32_t>(viewHeight_)};
        return true;
    }
    return false;
}

bool HostEnvironment::ToClient(HWND window, POINT& point) const {
    if (!window) return false;
    if (window == MainWindow()) {
        point = POINT{point.x - mainClientOrigin.x, point.y - mainClientOrigin.y};
        return true;
    }
    if (window == ViewWindow() && viewWindowAnswers) {
        point = POINT{point.x - viewClientOrigin.x, point.y - viewClientOrigin.y};
        return true;
    }
    return false;
}

}  // namespace korax::host
