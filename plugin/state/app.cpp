#include "plugin/state/app.h"

#include "plugin/res/plugin_resources.h"

namespace KORAXAppLabel {

namespace {
HINSTANCE pluginResourceHandle = nullptr;
}  // namespace

CKORAXAppSampleApp::CKORAXAppSampleApp() noexcept : CWinApp(nullptr) {}

bool CKORAXAppSampleApp::InitInstance() {
    CWinApp::InitInstance();
    pluginResourceHandle = AfxGetModuleState()->m_hCurrentResourceHandle;
    // Dialogs, bitmaps and cursors are looked up in the module whose handle is current.
    RegisterPluginResources(pluginResourceHandle);
    return true;
}

int CKORAXAppSampleApp::ExitInstance() {
    UnregisterPluginResources(pluginResourceHandle);
    return CWinApp::ExitInstance();
}

HINSTANCE GetPluginResourceHandle() {
    return pluginResourceHandle;
}

namespace {
// Declared in this order on purpose: the attach needs the application object built, and is
// destroyed (running ExitInstance) before it.
CKORAXAppSampleApp theApp;
CModuleAttach theAttach(theApp);
}  // namespace

}  // namespace KORAXAppLabel
