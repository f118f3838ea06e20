#pragma once
// The host's main window as the owner of the windows the plug-in opens, for the time of a call.

#include "host/services/reference_host.h"
#include "platform/ui/wnd.h"

namespace korax::host {

class MainWindowOwner {
  public:
    explicit MainWindowOwner(ReferenceHost& host) { window_.m_hWnd = host.Environment().MainWindow(); }
    ~MainWindowOwner() { window_.m_hWnd = nullptr; }
    MainWindowOwner(const MainWindowOwner&) = delete;
    MainWindowOwner& operator=(const MainWindowOwner&) = delete;
    CWnd* get() { return &window_; }

  private:
    CWnd window_;
};

}  // namespace korax::host
