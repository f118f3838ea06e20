#include "plugin/state/app.h"

#include "plugin/base/plugin_context.h"
#include "plugin/res/plugin_resources.h"

namespace KORAXAppLabel {

CKORAXAppSampleApp::CKORAXAppSampleApp() noexcept : CWinApp(nullptr) {}

bool CKORAXAppSampleApp::InitInstance() {
    CWinApp::InitInstance();
    CreatePluginContext();
    m_hPluginResources = AfxGetModuleState()->m_hCurrentResourceHandle;
    // Dialogs, bitmaps and cursors are looked up in the module whose handle is current.
    RegisterPluginResources(m_hPluginResources);
    return true;
}

int CKORAXAppSampleApp::ExitInstance() {
    UnregisterPluginResources(m_hPluginResources);
    // The module leaves the process, and its context with it, newest object first.
    DestroyPluginContext();
    return CWinApp::ExitInstance();
}

namespace {
// Declared in this order on purpose: the attach needs the application object built, and is
// destroyed (running ExitInstance) before it.
CKORAXAppSampleApp theApp;
CModuleAttach theAttach(theApp);
}  // namespace

HINSTANCE GetPluginResourceHandle() {
    return theApp.m_hPluginResources;
}

}  // namespace KORAXAppLabel
