/*
 * Keeps one process-wide pointer to the module state in force and switches it around a module's
 * entry and exit calls. Attaching fills the module's state first, then runs InitInstance under it.
 * Detaching runs ExitInstance under the same state, then unregisters the module.
 */
#include "platform/app.h"

namespace {

AFX_MODULE_STATE processState;
AFX_MODULE_STATE* currentState = &processState;

// Puts a module's state in force for one scope, as the framework does around a module's entry.
class ModuleStateScope {
  public:
    // Saving the previous pointer, not assuming processState, lets nested scopes unwind in order.
    explicit ModuleStateScope(AFX_MODULE_STATE& state) noexcept : saved_(currentState) {
        currentState = &state;
    }
    ~ModuleStateScope() { currentState = saved_; }
    ModuleStateScope(const ModuleStateScope&) = delete;
    ModuleStateScope& operator=(const ModuleStateScope&) = delete;

  private:
    AFX_MODULE_STATE* saved_;
};

}  // namespace

AFX_MODULE_STATE* AfxGetModuleState() {
    return currentState;
}

CWinApp* AfxGetApp() {
    return currentState->m_pCurrentWinApp;
}

bool CWinApp::InitInstance() {
    return true;
}

int CWinApp::ExitInstance() {
    return 0;
}

CModuleAttach::CModuleAttach(CWinApp& app) : app_(app) {
    const HMODULE module = RegisterModuleContaining(&app);
    state_.m_pCurrentWinApp = &app;
    state_.m_hCurrentInstanceHandle = module;
    state_.m_hCurrentResourceHandle = module;
    state_.m_lpszCurrentAppName = app.m_pszAppName;
    app.m_hInstance = module;
    ModuleStateScope scope(state_);
    // A false result is only recorded; the destructor still calls ExitInstance.
    initialized_ = app.InitInstance();
}

CModuleAttach::~CModuleAttach() {
    {
        // The inner block restores the previous state before the module is unregistered.
        ModuleStateScope scope(state_);
        app_.ExitInstance();
    }
    // The module's file leaves the process with it.
    if (state_.m_hCurrentInstanceHandle) UnregisterModule(state_.m_hCurrentInstanceHandle);
}
