/*
 * Runs the reference host for a test and records what the plug-in adds to it. Each journal entry
 * passes through Observe(), which copies newly added objects and then calls the test's own
 * observer. Messages end in the host's Deliver(), whose answer is returned to the test. Lookups
 * return pointers into the host's present state, while the added lists hold copies that outlive a
 * deletion.
 */
#include "tests/support/test_host.h"

#include <gtest/gtest.h>

#include "platform/guid.h"
#include "platform/profile.h"
#include "sdk/entry_point.h"

namespace korax::test {

TestHost::TestHost(std::bitset<10> missing) {
    host::HostConfig config;
    config.home = home_.path();
    config.missing = missing;
    // Tests read what the plug-in called, so the journal keeps every entry.
    config.journalEntries = true;
    host_ = std::make_unique<host::ReferenceHost>(std::move(config));
    // The callback holds this, which stays valid because a TestHost can be neither copied nor
    // moved.
    host_->State().journal.SetObserver([this](const host::JournalEntry& entry) { Observe(entry); });
}

void TestHost::Observe(const host::JournalEntry& entry) {
    // A failed or refused call added nothing; without this check the last object, added by an
    // earlier call, would be recorded again.
    if (entry.result && !entry.refused) {
        const std::string_view operation = entry.operation;
        if (operation == "p4.AddText" || operation == "p4.AddPicture" ||
            operation == "p4.AddSceneViewPicture") {
            // An object joins the end of the current layer.
            if (const host::ScreenLayer* layer = Layer(State().screen.CurrentLayer());
                layer && !layer->objects.empty()) {
                // Stored by value, so later moves or deletion in the host do not change the
                // record.
                addedScreen_.push_back(*State().screen.Find(layer->objects.back()));
            }
        } else if (operation == "p5.AddModel" || operation == "p5.AddModelNode" ||
                   operation == "p5.AddPolyline") {
            // Relies on the newest scene object standing last in the order.
            const auto objects = State().scene.ObjectsInOrder();
            if (!objects.empty()) addedScene_.push_back(*objects.back());
        }
    }
    // Called last, so a test acting inside "p4.AddPicture" already finds that picture at the end
    // of AddedScreenObjects(). It also runs for failed and refused calls.
    if (observer_) observer_(entry);
}

std::vector<host::ScreenObject> TestHost::AddedScreenObjects(host::ScreenObjectKind kind) const {
    std::vector<host::ScreenObject> objects;
    for (const host::ScreenObject& object : addedScreen_) {
        if (object.kind == kind) objects.push_back(object);
    }
    return objects;
}

// The plug-in goes before the home folder, which holds its settings.
TestHost::~TestHost() {
    // Left to member destruction, host_ would outlive observer_ and the added lists, which are
    // declared after it, and a call journaled during shutdown would reach destroyed members.
    host_.reset();
}

void TestHost::WriteSetting(const char16_t* section, const char16_t* key, const char16_t* value) const {
    const CString file = SettingsFile();
    WritePrivateProfileString(section, key, value, file.GetString());
    // A call with all arguments null is the Windows way to flush cached profile data, so that the
    // next read comes from the file.
    WritePrivateProfileString(nullptr, nullptr, nullptr, nullptr);
}

bool TestHost::Attach() {
    return host_->AttachPlugin(&KORAXAPPEntryPoint, "linked");
}

bool TestHost::Load(const std::filesystem::path& file) {
    return host_->LoadPlugin(file);
}

bool TestHost::Start() {
    // The scene is not started when attaching fails.
    return Attach() && host_->StartScene().Answer();
}

bool TestHost::Send(uint32_t code, void* payload) {
    return host_->Deliver(code, payload).Answer();
}

bool TestHost::SendCommand(const char16_t* commandId, void* payload, const char16_t* parameter) {
    GUID id{};
    GuidFromString(commandId, id);
    return host_->Deliver(HostMessageCode::GuidCommand, payload, id, CString(parameter)).Answer();
}

bool TestHost::Report(const SceneModelNode& node) {
    // The payload is a writable pointer, so the listener is given a local copy instead of the
    // caller's const node.
    SceneModelNode copy = node;
    return Send(HostMessageCode::ModelNodeReported, &copy);
}

// Refuse("p4.AddPicture", 2, 3) makes calls 2, 3 and 4 answer false; with count 0 every call from
// the second on does.
void TestHost::Refuse(std::string operation, uint64_t nth, uint64_t count) {
    host_->State().journal.RefuseCall(std::move(operation), nth, count);
}

// Replaces the observer set before; an empty function switches it off.
void TestHost::DuringCalls(std::function<void(const host::JournalEntry&)> observer) {
    observer_ = std::move(observer);
}

const host::ScreenLayer* TestHost::Layer(const CString& name) const {
    for (const host::ScreenLayer* layer : State().screen.LayersInOrder()) {
        if (layer->name == name) return layer;
    }
    return nullptr;
}

std::vector<std::u16string> TestHost::LayerNames() const {
    std::vector<std::u16string> names;
    for (const host::ScreenLayer* layer : State().screen.LayersInOrder()) names.push_back(layer->name.Str());
    return names;
}

std::vector<const host::ScreenObject*> TestHost::ObjectsIn(const CString& layer) const {
    std::vector<const host::ScreenObject*> objects;
    if (const host::ScreenLayer* found = Layer(layer)) {
        for (const GUID& id : found->objects) objects.push_back(State().screen.Find(id));
    }
    return objects;
}

const host::ScreenObject* TestHost::ScreenObject(const GUID& id) const {
    return State().screen.Find(id);
}

std::u16string TestHost::LayerOf(const GUID& id) const {
    const host::ScreenObject* object = State().screen.Find(id);
    return object ? object->layer.Str() : std::u16string();
}

std::vector<const host::SceneObject*> TestHost::SceneObjects(host::SceneObjectKind kind) const {
    std::vector<const host::SceneObject*> objects;
    for (const host::SceneObject* object : host_->State().scene.ObjectsInOrder()) {
        if (object->kind == kind) objects.push_back(object);
    }
    return objects;
}

const host::SceneObject* TestHost::SceneObject(const GUID& id) const {
    for (const host::SceneObject* object : host_->State().scene.ObjectsInOrder()) {
        if (object->id == id) return object;
    }
    return nullptr;
}

const host::ScreenObject& TestHost::HeldScreenObject(const GUID& id) const {
    // Static because a reference to it is returned. ADD_FAILURE marks the test as failed but lets
    // it run on, so the caller needs something valid to read.
    static const host::ScreenObject none;
    const host::ScreenObject* object = ScreenObject(id);
    if (!object) ADD_FAILURE() << "the host holds no screen object " << GuidToString(id).ToUtf8();
    return object ? *object : none;
}

const host::SceneObject& TestHost::HeldSceneObject(const GUID& id) const {
    static const host::SceneObject none;
    const host::SceneObject* object = SceneObject(id);
    if (!object) ADD_FAILURE() << "the host holds no scene object " << GuidToString(id).ToUtf8();
    return object ? *object : none;
}

void TestHost::AddNamedModel(const std::u16string& name) {
    host::Document document;
    host::Building building;
    // The name goes in as UTF-8 on the building of a new document, while ModelHidden() looks it up
    // by its UTF-16 text.
    building.name = CString(name).ToUtf8();
    document.scene.buildings.push_back(std::move(building));
    State().modelTree.AddDocument("named models", std::move(document));
}

bool TestHost::ModelHidden(const std::u16string& name) const {
    const auto& models = State().modelTree.NamedModels();
    const auto found = models.find(name);
    // A shown model and an unknown name both give false, so false alone does not prove that the
    // model exists.
    return found != models.end() && found->second;
}

}  // namespace korax::test
