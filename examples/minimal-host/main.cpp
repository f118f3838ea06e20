// minimal-host: the smallest host of the label plug-in, built against the installed SDK.
//
//   minimal-host [--settings FOLDER] [PLUGIN_MODULE]
//
// It loads the module, hands over a table with the two interfaces it offers (the message bus and
// the model tree's type registration; every other pointer is null, which the plug-in accepts),
// delivers a few messages to the listener the plug-in subscribed, prints what it got and unloads
// the module. The plug-in keeps its settings in FOLDER, by default in the host's own settings
// folder ($XDG_CONFIG_HOME/minimal-host); the host prints where they went. Exit status 0 when the
// plug-in answered as a host expects.

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "sdk/entry_point.h"
#include "sdk/host_settings.h"
#include "sdk/interfaces.h"

namespace {

// The message bus: keeps the registrations the plug-in adds.
class MessageBus : public IMessageService {
  public:
    void Reserved0() override {}
    void Reserved1() override {}
    void Reserved2() override {}
    bool AddListener(ListenerRegistration* registration) override {
        for (ListenerRegistration* known : listeners) {
            if (known == registration) return true;
        }
        listeners.push_back(registration);
        return true;
    }
    bool RemoveListener(ListenerRegistration* registration) override {
        for (auto it = listeners.begin(); it != listeners.end(); ++it) {
            if (*it == registration) {
                listeners.erase(it);
                return true;
            }
        }
        return false;
    }

    std::vector<ListenerRegistration*> listeners;
};

// The model tree: only the registration of model types is offered.
class ModelTree : public IModelTreeService {
  public:
    void Reserved0() override {}
    bool GetOriginOffset(AcGeVector3d& offset) override { return false; }
    void Reserved2() override {}
    void Reserved3() override {}
    bool RegisterModelType(const ModelTypeRegistration* registration) override {
        if (registration == nullptr) return false;
        types.push_back(registration->caption.ToUtf8());
        return true;
    }
    void Reserved5() override {}
    void Reserved6() override {}
    bool ComputeLabelPosition(const AcGePoint3d&, void*, const SceneModelNode&, AcGePoint3d&,
                              CString) override {
        return false;
    }
    void Reserved8() override {}
    void Reserved9() override {}
    bool SetModelHidden(CString, bool, bool) override { return false; }

    std::vector<std::string> types;
};

bool Entry(KORAXAPPEntryPointFunction entry, int32_t code, void* argument) {
    EntryCommand command;
    command.code = code;
    command.argument = argument;
    return entry(&command);
}

// Delivers a message to every subscribed listener; true when each answered true.
bool Deliver(MessageBus& bus, uint32_t code, const GUID& commandId = GUID_NULL, void* payload = nullptr) {
    HostMessage message;
    message.code = code;
    message.commandId = commandId;
    message.payload = payload;
    bool all = !bus.listeners.empty();
    for (ListenerRegistration* registration : bus.listeners) {
        const bool answer = registration->listener->OnMessage(&message);
        std::printf("message 0x%08x: %s\n", code, answer ? "true" : "false");
        all = all && answer;
    }
    return all;
}

}  // namespace

int main(int argc, char** argv) {
    int next = 1;
    if (argc > 2 && std::strcmp(argv[1], "--settings") == 0) {
        SetHostSettingsFolder(argv[2]);  // before the module is loaded
        next = 3;
    }
    const char* file = argc > next ? argv[next] : KORAX_PLUGIN_MODULE;
    void* module = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        std::fprintf(stderr, "minimal-host: %s\n", dlerror());
        return 1;
    }
    auto entry = reinterpret_cast<KORAXAPPEntryPointFunction>(dlsym(module, kEntryPointSymbol));
    if (entry == nullptr) {
        std::fprintf(stderr, "minimal-host: %s has no %s\n", file, kEntryPointSymbol);
        return 1;
    }
    std::printf("module: %s\n", file);

    MessageBus bus;
    ModelTree tree;
    HostInterfaceTable table;
    table.modelTree = &tree;
    table.messageBus = &bus;

    bool ok = Entry(entry, 1, nullptr);
    ok = Entry(entry, 3, &table) && ok;
    uint32_t version = 0;
    ok = Entry(entry, 4, &version) && version == kHostInterfaceVersion && ok;
    std::printf("interface version: %u\n", version);
    for (ListenerRegistration* registration : bus.listeners)
        std::printf("listener: %s, %zu message codes\n", registration->name.ToUtf8().c_str(),
                    registration->messageCodes.size());
    ok = bus.listeners.size() == 1 && ok;
    // The plug-in read its display options at load and wrote the missing keys back.
    const std::filesystem::path settings = std::filesystem::path(GetHostSettingsFolder()) / "Config.ini";
    std::printf("settings: %s\n", settings.c_str());
    ok = std::filesystem::exists(settings) && ok;

    // The scene starts: the plug-in registers its two model types.
    ok = Deliver(bus, HostMessageCode::SceneStartup) && ok;
    for (const std::string& caption : tree.types) std::printf("model type: %s\n", caption.c_str());
    ok = tree.types.size() == 2 && ok;
    // The host asks whether the plug-in answers its GUID commands.
    GUID ping;
    GuidFromString(u"{A9C7FEFE-2EF1-4B9D-B3DA-96EE9B10EDD2}", ping);
    int anything = 0;
    ok = Deliver(bus, HostMessageCode::GuidCommand, ping, &anything) && ok;
    // Without the view service (p2) a view query is answered false, as a host expects.
    ok = !Deliver(bus, HostMessageCode::ViewQuery) && ok;

    ok = Entry(entry, 2, nullptr) && ok;
    std::printf("listeners after unload: %zu\n", bus.listeners.size());
    ok = bus.listeners.empty() && ok;
    dlclose(module);
    std::printf("%s\n", ok ? "ok" : "unexpected answers");
    return ok ? 0 : 1;
}
