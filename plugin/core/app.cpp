#include "plugin/core/app.h"

namespace KORAXAppLabel {

namespace {
HINSTANCE pluginResourceHandle = nullptr;
}  // namespace

CKORAXAppSampleApp::CKORAXAppSampleApp() noexcept : CWinApp(nullptr) {}

bool CKORAXAppSampleApp::InitInstance() {
    CWinApp::InitInstance();
    pluginResourceHandle = AfxGetModuleState()->m_hCurrentResourceHandle;
    return true;
}

int CKORAXAppSampleApp::ExitInstance() {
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
