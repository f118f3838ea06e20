#pragma once
// The host every plug-in test runs in: the reference host in a home folder of its own, with the
// plug-in linked into the test attached as the host attaches a module (command 3 with the
// interface table, then command 4). Tests drive it as the host does (messages, documents, camera,
// pointer, keys, clock), read what it keeps (layers, screen objects, scene objects, model types,
// named models) and what the plug-in asked of it (the journal), refuse host calls, and act inside a
// call through the observer.

#include <bitset>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "host/services/reference_host.h"
#include "tests/support/journal_view.h"
#include "tests/support/temp_folder.h"

namespace korax::test {

class TestHost {
  public:
    // missing: interface pointers handed over as null. Nothing is attached yet.
    explicit TestHost(std::bitset<10> missing = {});
    ~TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    host::ReferenceHost& Host() { return *host_; }
    host::HostState& State() { return host_->State(); }
    const host::HostState& State() const { return host_->State(); }
    host::HostEnvironment& Environment() { return host_->Environment(); }

    // The host's folder; the plug-in's settings file "Config.ini" lives in it.
    const std::filesystem::path& Home() const { return home_.path(); }
    CString SettingsFile() const { return host_->State().environment.ConfigFile(); }
    // Writes a key of the host's settings file without telling the plug-in.
    void WriteSetting(const char16_t* section, const char16_t* key, const char16_t* value) const;

    // ---- the plug-in ----
    // Command 3 with the host's table (then command 4) to the plug-in linked into this test.
    bool Attach();
    // The built module file, loaded with dlopen.
    bool Load(const std::filesystem::path& file);
    bool Unload() { return host_->UnloadPlugin(); }
    // Any entry command of the attached plug-in.
    bool Command(EntryCommandCode code, void* argument) { return host_->CallEntry(code, argument); }
    // Attach, then the host's scene start-up message.
    bool Start();

    // ---- messages ----
    // Delivered through the host's bus; true when it reached a listener and every one said yes.
    bool Send(uint32_t code, void* payload = nullptr);
    // A GUID command with the command's GUID text and its parameter.
    bool SendCommand(const char16_t* commandId, void* payload = nullptr, const char16_t* parameter = u"");
    // Reports a stored label node as the host does while it opens a document (ModelNodeReported).
    bool Report(const SceneModelNode& node);

    // ---- the journal ----
    JournalView Journal() const { return JournalView(host_->State().journal); }
    JournalView JournalSince(size_t mark) const { return JournalView(host_->State().journal, mark); }
    size_t Mark() const { return Journal().End(); }
    // The nth call of the operation and the count - 1 after it answer false (0: all from the nth on).
    void Refuse(std::string operation, uint64_t nth = 1, uint64_t count = 0);
    void ClearFaults() { host_->State().journal.ClearFaults(); }
    // Runs after every journaled call, with its entry: the test acting inside a host call.
    void DuringCalls(std::function<void(const host::JournalEntry&)> observer);

    // Every screen object and scene object as the host held it right after the call that added
    // it, in the order added (later deleted ones included).
    const std::vector<host::ScreenObject>& AddedScreenObjects() const { return addedScreen_; }
    std::vector<host::ScreenObject> AddedScreenObjects(host::ScreenObjectKind kind) const;
    const std::vector<host::SceneObject>& AddedSceneObjects() const { return addedScene_; }

    // ---- the host's state ----
    const host::ScreenLayer* Layer(const CString& name) const;
    std::vector<std::u16string> LayerNames() const;  // in drawing order
    // The objects a layer holds, in the order they were added (none when there is no such layer).
    std::vector<const host::ScreenObject*> ObjectsIn(const CString& layer) const;
    const host::ScreenObject* ScreenObject(const GUID& id) const;
    // The layer holding a screen object; empty when it does not exist.
    std::u16string LayerOf(const GUID& id) const;
    // The objects the host holds by id; a test that expects one fails when it is missing, and gets
    // an empty object to read on.
    const host::ScreenObject& HeldScreenObject(const GUID& id) const;
    const host::SceneObject& HeldSceneObject(const GUID& id) const;
    std::vector<const host::SceneObject*> SceneObjects(host::SceneObjectKind kind) const;
    const host::SceneObject* SceneObject(const GUID& id) const;
    // A named model as the model tree knows it (added to the tree's named models when missing),
    // so that SetModelHidden has something to hide.
    void AddNamedModel(const std::u16string& name);
    // The hidden state of a named model; false for a name the tree does not know.
    bool ModelHidden(const std::u16string& name) const;

  private:
    void Observe(const host::JournalEntry& entry);

    TempFolder home_{"host"};
    std::unique_ptr<host::ReferenceHost> host_;
    std::function<void(const host::JournalEntry&)> observer_;
    std::vector<host::ScreenObject> addedScreen_;
    std::vector<host::SceneObject> addedScene_;
};

}  // namespace korax::test
