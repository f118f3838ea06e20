#pragma once
// CResourceSwitch: while it lives, the framework's resource handle is the plug-in's own, so
// dialogs, menus, bitmaps and cursors load from the plug-in module. The previous handle (the
// host's) comes back when it goes out of scope.

#include "platform/environment.h"

namespace KORAXAppLabel {

class CResourceSwitch {
  public:
    CResourceSwitch();
    virtual ~CResourceSwitch();
    CResourceSwitch(const CResourceSwitch&) = delete;
    CResourceSwitch& operator=(const CResourceSwitch&) = delete;

  private:
    HINSTANCE saved_;
};

}  // namespace KORAXAppLabel
