/*
 * Runs a plug-in in this process and plays the host's part towards it. LoadPlugin and AttachPlugin
 * open the module, then Attached sends the entry commands; from there on, events reach the plug-in
 * as messages that Deliver puts on the bus. Operations such as SetCamera change state_ first and
 * deliver afterwards, so handlers see the new state. UnloadPlugin takes things down in a fixed
 * order: unload command, listeners, module.
 */
#include "host/services/reference_host.h"

#include <cctype>

#include "host/host_error.h"
#include "host/model/describe.h"
#include "host/services/text_rendering.h"
#include "platform/profile.h"

namespace korax::host {

namespace {

std::filesystem::path HomeOf(const HostConfig& config) {
    return config.home.empty() ? ExecutableFolder() : config.home;
}

}  // namespace

// A message delivered with no answers at all counts as true; one not delivered counts as false.
bool MessageAnswer::Answer() const {
    if (!delivered) return false;
    for (bool answer : answers) {
        if (!answer) return false;
    }
    return true;
}

// Members are built in the order the class declares them: config_ comes first because HomeOf reads
// it, and state_ before the services, which are given it.
ReferenceHost::ReferenceHost(HostConfig config)
    : config_(std::move(config)), state_(HomeOf(config_)), services_(state_), optional_(state_) {
    state_.renderText = RenderTextWithPlatformFonts;
    if (config_.journalEntries) state_.journal.KeepEntries(true);
}

ReferenceHost::~ReferenceHost() {
    UnloadPlugin();
}

bool ReferenceHost::CallEntry(EntryCommandCode code, void* argument) {
    if (!module_.IsOpen()) return false;
    // The event is opened before the call and closed by its index, since the plug-in may journal
    // calls of its own in between.
    const size_t index =
        state_.journal.BeginEvent(JournalKind::Entry, "entry." + std::to_string(static_cast<int32_t>(code)),
                                  argument ? "with argument" : "null argument");
    EntryCommand command;
    command.code = static_cast<int32_t>(code);
    command.argument = argument;
    const bool result = module_.Entry()(&command);
    state_.journal.EndEvent(index, result);
    return result;
}

bool ReferenceHost::Attached() {
    // Kept in a member, not a local, so the table's address stays valid after the load command
    // returns.
    handedOver_ = Table();
    const bool loaded = CallEntry(EntryCommandCode::Load, &handedOver_);
    uint32_t version = 0;
    // Asked even when the load command answered false; the module also stays open then, until
    // UnloadPlugin.
    if (CallEntry(EntryCommandCode::InterfaceVersion, &version)) interfaceVersion_ = version;
    if (loaded && config_.offerServices) {
        GUID command{};
        GuidFromString(kHostServicesCommand, command);
        Deliver(HostMessageCode::GuidCommand, static_cast<IHostServiceProvider*>(&optional_), command);
    }
    return loaded;
}

bool ReferenceHost::LoadPlugin(const std::filesystem::path& file) {
    // The old plug-in goes first, so if Open throws it is already unloaded.
    UnloadPlugin();
    module_.Open(file);
    return Attached();
}

bool ReferenceHost::AttachPlugin(EntryFunction entry, std::string name) {
    UnloadPlugin();
    module_.Adopt(entry, std::move(name));
    return Attached();
}

bool ReferenceHost::UnloadPlugin() {
    if (!module_.IsOpen()) return false;
    const size_t commandEntry = state_.journal.Entries().size();  // indices into the kept entries
    // The answer is not looked at: the teardown goes on even when it is false.
    CallEntry(EntryCommandCode::Unload, nullptr);
    // A listener still subscribed lives in the module that is about to go; its record must not
    // be reached afterwards.
    listenersDroppedAtUnload_ += state_.bus.Clear();
    // With 40 entries before the command and 43 after it, the mark is {40, 43}, and an entry at
    // index 43 or later came while the module was closing.
    lastUnload_ = UnloadMark{commandEntry, state_.journal.Entries().size()};
    module_.Close();
    interfaceVersion_.reset();
    return true;
}

MessageAnswer ReferenceHost::Deliver(uint32_t code, void* payload, const GUID& command,
                                     const CString& parameter) {
    HostMessage message;
    message.code = code;
    message.payload = payload;
    message.commandId = command;
    message.parameter = parameter;
    const DeliveryResult result = state_.bus.Deliver(message);
    return MessageAnswer{result.delivered, result.answers};
}

MessageAnswer ReferenceHost::StartScene() {
    return Deliver(HostMessageCode::SceneStartup);
}

void ReferenceHost::ReportNodes(const std::vector<DocumentNode>& nodes, size_t& reported) {
    for (const DocumentNode& node : nodes) {
        if (state_.modelTree.IsModelType(node.data.text2)) {
            // A local block: its address is good only while the message is being delivered.
            const SceneModelNode scene = ToSceneModelNode(node);
            Deliver(HostMessageCode::ModelNodeReported, const_cast<SceneModelNode*>(&scene));
            ++reported;
        } else {
            // Only an unreported node is searched further: a group holding model M, which itself
            // holds model N, adds 1 to the count, for M.
            ReportNodes(node.children, reported);
        }
    }
}

size_t ReferenceHost::OpenDocument(Document document, std::string source, DocumentMessages messages) {
    state_.modelTree.AddDocument(std::move(source), std::move(document));
    // Comes after AddDocument, because the new document is then the last one: the third gets index
    // 2.
    state_.commands.Track(state_.modelTree.Documents().size() - 1,
                          state_.modelTree.Documents().back().document);
    size_t reported = 0;
    ReportNodes(state_.modelTree.Documents().back().document.nodes, reported);
    switch (messages) {
        case DocumentMessages::Reload:
            Deliver(HostMessageCode::ReloadPending);
            Deliver(HostMessageCode::DocumentReload);
            break;
        case DocumentMessages::Opened:
            Deliver(HostMessageCode::DocumentOpened);
            break;
        case DocumentMessages::None:
            break;
    }
    return reported;
}

void ReferenceHost::ViewChanged() {
    Deliver(HostMessageCode::ViewChanged);
    Deliver(HostMessageCode::LabelUpdateTick);
}

void ReferenceHost::ResizeView(uint32_t width, uint32_t height) {
    state_.environment.SetViewSize(width, height);
    ViewChanged();
}

void ReferenceHost::SetCamera(const ViewCamera& camera) {
    state_.camera = camera;
    ViewChanged();
}

void ReferenceHost::MovePointer(POINT inView) {
    state_.environment.SetPointerInView(inView);
    Deliver(HostMessageCode::PointerMoved);
}

void ReferenceHost::Click(POINT down, POINT up, int button) {
    state_.environment.SetPointerInView(down);
    state_.environment.keysDown.insert(button);
    Deliver(HostMessageCode::MouseButtonDown);
    state_.environment.SetPointerInView(up);
    // Released before MouseButtonUp, so a handler reading the keys finds the button up; `button`
    // changes only keysDown, not which messages go out.
    state_.environment.keysDown.erase(button);
    Deliver(HostMessageCode::MouseButtonUp);
}

void ReferenceHost::PressKey(int virtualKey) {
    state_.environment.keysDown.insert(virtualKey);
    Deliver(HostMessageCode::KeyDown);
    state_.environment.keysDown.erase(virtualKey);
}

bool ReferenceHost::SetOption(const std::string& section, const std::string& key,
                              const std::optional<std::string>& value,
                              const std::vector<uint32_t>& messages) {
    const CString sectionText = CString::FromUtf8(section);
    const CString keyText = CString::FromUtf8(key);
    const CString valueText = value ? CString::FromUtf8(*value) : CString();
    const CString file = state_.environment.ConfigFile();
    // A null value makes this call delete the key, while an empty string would be stored as an
    // empty value.
    if (!WritePrivateProfileString(sectionText.GetString(), keyText.GetString(),
                                   value ? valueText.GetString() : nullptr, file.GetString())) {
        return false;
    }
    for (uint32_t code : messages) Deliver(code);
    return true;
}

int VirtualKeyFromName(const std::string& name) {
    std::string lower;
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "escape" || lower == "esc") return VK_ESCAPE;
    if (lower == "shift") return VK_SHIFT;
    if (lower == "control" || lower == "ctrl") return VK_CONTROL;
    if (lower == "enter" || lower == "return") return 0x0D;
    if (lower == "space") return 0x20;
    if (lower == "delete") return 0x2E;
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
        // Virtual key codes of letters and digits equal their upper-case ASCII codes: "a" gives
        // 65.
        return std::toupper(static_cast<unsigned char>(name[0]));
    }
    return 0;
}

}  // namespace korax::host
