#pragma once
// The framework's application object and module state, as a plug-in module carries them.
//
// A module that holds an application object also holds one CModuleAttach, defined right after
// the application object in the same file: static objects of one file are built in order and
// destroyed in reverse, so the attach runs once the application object exists and the detach
// runs before it goes away. The attach registers the module (its file found by the address of
// its application object), makes the module's own state the one in force, and runs
// InitInstance; the detach runs ExitInstance under the same state.
//
// The current resource handle of environment.h is not touched by either; it stays the host's
// until a caller switches it.

#include "platform/environment.h"

class CWinApp;

struct AFX_MODULE_STATE {
    CWinApp* m_pCurrentWinApp = nullptr;
    HINSTANCE m_hCurrentInstanceHandle = nullptr;  // the module itself
    HINSTANCE m_hCurrentResourceHandle = nullptr;  // where the module's resources are found
    const char16_t* m_lpszCurrentAppName = nullptr;
};

// The module state in force: a module's own during its attach and detach, else the process's,
// whose handles are null (the executable).
AFX_MODULE_STATE* AfxGetModuleState();
// The application object of the module state in force; null for the process.
CWinApp* AfxGetApp();

class CWinApp {
  public:
    // appName may be null (no name); the text must outlive the object.
    explicit CWinApp(const char16_t* appName = nullptr) noexcept : m_pszAppName(appName) {}
    virtual ~CWinApp() = default;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // Called once at module attach. True: the module is ready.
    virtual bool InitInstance();
    // Called once at module detach; the value is the module's exit code.
    virtual int ExitInstance();

    const char16_t* m_pszAppName;
    HINSTANCE m_hInstance = nullptr;  // set by the attach before InitInstance
};

class CModuleAttach {
  public:
    explicit CModuleAttach(CWinApp& app);
    ~CModuleAttach();
    CModuleAttach(const CModuleAttach&) = delete;
    CModuleAttach& operator=(const CModuleAttach&) = delete;

    // What InitInstance answered.
    bool Initialized() const noexcept { return initialized_; }
    const AFX_MODULE_STATE& State() const noexcept { return state_; }

  private:
    CWinApp& app_;
    AFX_MODULE_STATE state_;
    bool initialized_ = false;
};
