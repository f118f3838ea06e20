#pragma once
// The reference host: loads the plug-in, hands it the interface table, delivers the messages a
// running host sends, and keeps the scene the plug-in builds. Sessions (scripts) and tests drive
// it through the operations below; every one runs the plug-in's code as the real host would,
// on the calling thread.
//
// What a caller may rely on:
// - Load: command 3 with the 88-byte table (interfaces marked missing left null), then command 4
//   for the interface version, then (unless the configuration says not to) the GUID command that
//   hands over the optional services. Unload: command 2, then the module is closed (dlclose); the host's
//   objects outlive the module, so a call from a module destructor would still be journaled.
// - Every operation that changes what the view shows delivers the messages the plug-in expects
//   (see each operation); a camera change delivers its messages also when it happens inside a
//   handler, up to the bus's depth limit.
// - Destroying the host unloads a plug-in still loaded.

#include <bitset>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/document/document.h"
#include "host/module/plugin_module.h"
#include "host/services/host_state.h"
#include "host/services/optional_services.h"
#include "host/services/services.h"

namespace korax::host {

struct HostConfig {
    std::filesystem::path home;  // the host's folder; empty: the executable's folder
    std::bitset<10> missing;     // interface pointers handed over as null
    // Hand the plug-in the optional services (scene points, appearance) after loading it. The
    // command line's host does; a host without them keeps the plug-in to its own rules.
    bool offerServices = false;
    bool journalEntries = false;  // keep every journal entry from the start (else counts only)
};

// How an opened document is announced after its label nodes were reported.
enum class DocumentMessages {
    Reload,  // ReloadPending then DocumentReload: a document open, with the configured hidden models
    Opened,  // DocumentOpened
    None,
};

struct MessageAnswer {
    bool delivered = false;
    std::vector<bool> answers;
    bool Answer() const;  // true when delivered and every listener answered true
};

class ReferenceHost {
  public:
    explicit ReferenceHost(HostConfig config = {});
    ~ReferenceHost();
    ReferenceHost(const ReferenceHost&) = delete;
    ReferenceHost& operator=(const ReferenceHost&) = delete;

    // ---- the plug-in ----
    // Throws HostError (dlerror's text) when the file does not load; then loads it (command 3)
    // and asks its version (command 4). Answers command 3's result.
    bool LoadPlugin(const std::filesystem::path& file);
    // The same with an entry function already in the process.
    bool AttachPlugin(EntryFunction entry, std::string name = "in-process");
    // Command 2, then the module is closed. False when nothing was loaded.
    bool UnloadPlugin();
    bool PluginLoaded() const { return module_.IsOpen(); }
    const std::string& PluginName() const { return module_.Name(); }
    std::optional<uint32_t> InterfaceVersion() const { return interfaceVersion_; }
    // Any entry command, journaled; false when no module is open.
    bool CallEntry(EntryCommandCode code, void* argument);
    // The table as the host hands it over now.
    HostInterfaceTable Table() { return services_.Table(config_.missing); }

    // ---- messages ----
    MessageAnswer Deliver(uint32_t code, void* payload = nullptr, const GUID& command = GUID_NULL,
                          const CString& parameter = CString());

    // ---- what happens in a session ----
    MessageAnswer StartScene();  // SceneStartup
    // Adds the document to the model tree, reports each node of a registered model type
    // (ModelNodeReported, nodes at any depth; a reported node's children go with it), then announces
    // the document. Returns the number of nodes reported.
    size_t OpenDocument(Document document, std::string source,
                        DocumentMessages messages = DocumentMessages::Reload);
    // Resizes the view (and the main window, unless it was sized apart), then ViewChanged, LabelUpdateTick.
    void ResizeView(uint32_t width, uint32_t height);
    // Replaces the camera, then ViewChanged, LabelUpdateTick.
    void SetCamera(const ViewCamera& camera);
    // Moves the pointer (view client coordinates), then PointerMoved.
    void MovePointer(POINT inView);
    // Left button down at `down` (MouseButtonDown), up at `up` (MouseButtonUp).
    void Click(POINT down, POINT up, int button = VK_LBUTTON);
    // The key is held while KeyDown is delivered.
    void PressKey(int virtualKey);
    // Writes the value into the host's Config.ini (an empty value deletes the key), then delivers
    // the given messages.
    bool SetOption(const std::string& section, const std::string& key,
                   const std::optional<std::string>& value, const std::vector<uint32_t>& messages);
    void AdvanceClock(uint32_t milliseconds) { state_.environment.clock += milliseconds; }
    MessageAnswer Idle() { return Deliver(HostMessageCode::ViewIdle); }

    // ---- the host's state ----
    HostState& State() { return state_; }
    const HostState& State() const { return state_; }
    HostEnvironment& Environment() { return state_.environment; }
    HostJournal& Journal() { return state_.journal; }
    const HostConfig& Config() const { return config_; }
    // The journal around the last unload: the index of its command 2, and the journal's size when
    // command 2 had returned and the module was about to be closed. Anything journaled after that
    // was done by the module while it went away.
    struct UnloadMark {
        size_t commandEntry = 0;
        size_t journalSizeBeforeClose = 0;
    };
    std::optional<UnloadMark> LastUnload() const { return lastUnload_; }
    uint64_t ListenersDroppedAtUnload() const { return listenersDroppedAtUnload_; }

  private:
    bool Attached();
    void ReportNodes(const std::vector<DocumentNode>& nodes, size_t& reported);
    void ViewChanged();

    HostConfig config_;
    HostState state_;
    HostServices services_;
    OptionalServices optional_;
    PluginModule module_;
    HostInterfaceTable handedOver_{};  // the block whose address command 3 received
    std::optional<uint32_t> interfaceVersion_;
    std::optional<UnloadMark> lastUnload_;
    uint64_t listenersDroppedAtUnload_ = 0;
};

// Virtual key code for a key name as scripts write it ("Escape", "Shift", "Control", "A"…); 0 when
// unknown.
int VirtualKeyFromName(const std::string& name);

}  // namespace korax::host
