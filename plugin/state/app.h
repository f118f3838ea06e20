#pragma once
// The module's application object. One static instance lives in app.cpp; its InitInstance runs
// when the module is attached to the process and records the plug-in's resource handle, its
// ExitInstance when the module detaches. They make and destroy the plug-in's context.

#include "platform/app.h"

namespace KORAXAppLabel {

class CKORAXAppSampleApp : public CWinApp {
  public:
    CKORAXAppSampleApp() noexcept;

    bool InitInstance() override;
    int ExitInstance() override;

    // The module's own resource handle, recorded by InitInstance.
    HINSTANCE m_hPluginResources = nullptr;
};

// The plug-in module's own resource handle; null until the application object has initialised.
HINSTANCE GetPluginResourceHandle();

}  // namespace KORAXAppLabel
