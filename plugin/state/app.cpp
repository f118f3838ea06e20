#include "plugin/state/app.h"

#include "plugin/base/singleton_set.h"
#include "plugin/res/plugin_resources.h"

namespace KORAXAppLabel {

CKORAXAppSampleApp::CKORAXAppSampleApp() noexcept : CWinApp(nullptr) {}

bool CKORAXAppSampleApp::InitInstance() {
    CWinApp::InitInstance();
    m_hPluginResources = AfxGetModuleState()->m_hCurrentResourceHandle;
    // Dialogs, bitmaps and cursors are looked up in the module whose handle is current.
    RegisterPluginResources(m_hPluginResources);
    return true;
}

int CKORAXAppSampleApp::ExitInstance() {
    UnregisterPluginResources(m_hPluginResources);
    // The module leaves the process, and its process-wide objects with it, newest first.
    ResetSingletons();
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
