#pragma once
// IViewportService (interface table p7): the size and window of the 3D view.

#include <cstdint>

#include "platform/environment.h"

class IViewportService {
  public:
    virtual void Reserved0() = 0;  // slot 0
    virtual void Reserved1() = 0;  // slot 1
    virtual void Reserved2() = 0;  // slot 2
    virtual void Reserved3() = 0;  // slot 3
    virtual void Reserved4() = 0;  // slot 4
    virtual void Reserved5() = 0;  // slot 5
    virtual void Reserved6() = 0;  // slot 6
    virtual void Reserved7() = 0;  // slot 7

    // Slot 8. The 3D view's size in pixels. True when both were written; callers set them to 0
    // beforehand and get a non-zero size from a host that has a view.
    virtual bool GetViewportSize(uint32_t& width, uint32_t& height) = 0;

    virtual void Reserved9() = 0;   // slot 9
    virtual void Reserved10() = 0;  // slot 10
    virtual void Reserved11() = 0;  // slot 11
    virtual void Reserved12() = 0;  // slot 12
    virtual void Reserved13() = 0;  // slot 13
    virtual void Reserved14() = 0;  // slot 14
    virtual void Reserved15() = 0;  // slot 15
    virtual void Reserved16() = 0;  // slot 16
    virtual void Reserved17() = 0;  // slot 17

    // Slot 18. The native handle of the 3D view window, whose client rectangle is the view. True
    // when written; the handle may still be none (null) when the host has no view window.
    virtual bool GetViewWindow(HWND& window) = 0;

  protected:
    ~IViewportService() = default;
};
