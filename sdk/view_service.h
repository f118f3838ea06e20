#pragma once
// IViewService (interface table p2): the current view's camera.

#include "sdk/screen_records.h"

class IViewService {
  public:
    virtual void Reserved0() = 0;  // slot 0

    // Slot 1. Fills eye, target, angle, flag and up with the current view's camera. True (1) when
    // the camera was filled; on false the record is as the caller left it.
    virtual bool GetViewCamera(ViewCamera& camera) = 0;

  protected:
    ~IViewService() = default;
};
