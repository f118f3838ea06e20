#pragma once
// A recording host for the plug-in core's tests and benchmarks: every interface of the table,
// answering simply and writing down what it was asked; and a controllable environment (clock,
// pointer, keys, main window, cursor) with a private settings folder.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/guid.h"
#include "sdk/entry.h"
#include "sdk/interfaces.h"

namespace fake {

struct ModelTypeCall {
    GUID id{};
    GUID owner{};
    std::u16string caption;
    std::u16string text1;
    std::u16string text2;
    bool flag1 = false;
    bool flag2 = false;
    bool flag3 = false;
};

struct ComputeCall {
    AcGePoint3d point;
    void* hostData = nullptr;
    std::u16string nodeName;
    AcGePoint3d positionIn;
    std::u16string text;
};

struct HiddenCall {
    GUID id{};
    bool hidden = false;
};

struct ModelHiddenCall {
    std::u16string name;
    bool hidden = false;
    bool hostFlag = false;
};

class FakeHost {
  public:
    FakeHost();
    ~FakeHost();
    FakeHost(const FakeHost&) = delete;
    FakeHost& operator=(const FakeHost&) = delete;

    // Every interface present.
    HostInterfaceTable Table() const;

    // Names of the calls in order, e.g. "p6.AddListener".
    std::vector<std::string> calls;
    std::vector<ListenerRegistration*> addedListeners;
    std::vector<ListenerRegistration*> removedListeners;
    std::vector<ModelTypeCall> modelTypes;
    std::vector<ComputeCall> computeCalls;
    std::vector<GUID> sceneDeleted;
    std::vector<HiddenCall> screenHidden;
    std::vector<HiddenCall> sceneHidden;
    std::vector<ModelHiddenCall> modelHidden;

    AcGePoint3d computedPosition{1.0, 2.0, 3.0};  // what ComputeLabelPosition writes
    // Runs inside every recorded call, after it is recorded (re-entrant hosts).
    std::function<void(const std::string& call)> duringCall;

    void Record(const char* call);

  private:
    struct Services;
    Services* services_;
};

// Installs an environment provider whose answers the test sets, and points the current
// resource handle at a module in a fresh temporary folder, so settings are read and written
// there. Everything is put back on destruction.
class FakeEnvironment {
  public:
    FakeEnvironment();
    ~FakeEnvironment();
    FakeEnvironment(const FakeEnvironment&) = delete;
    FakeEnvironment& operator=(const FakeEnvironment&) = delete;

    uint32_t clock = 100000;
    POINT cursor{0, 0};
    bool escapeDown = false;
    HWND mainWindow = nullptr;
    RECT clientRect{0, 0, 800, 600};
    POINT clientOrigin{0, 0};  // screen position of the client area's top-left corner
    bool hasCursor = false;
    SIZE cursorSize{48, 40};

    // The temporary folder (native) and the settings file in it (Windows form).
    std::string folder;
    std::u16string settingsFile;

  private:
    EnvironmentProvider saved_;
    HINSTANCE savedResource_ = nullptr;
    HMODULE module_ = nullptr;
};

// A window handle the fake environment answers for.
HWND FakeWindow();

}  // namespace fake
