#include "host/session/signboard_steps.h"

#include <map>
#include <optional>

#include "host/host_error.h"
#include "host/records/label_records.h"
#include "host/session/editing_step_parts.h"
#include "host/session/host_label_proc.h"
#include "host/services/main_window_owner.h"
#include "host/session/signboard_editing.h"
#include "platform/paths.h"
#include "platform/ui/wnd.h"
#include "resource-manager/db_resource.h"
#include "resource-manager/library_folder.h"

namespace korax::host {

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;
using steps::Fail;

const std::map<std::string, std::set<std::string>, std::less<>>& StepKeys() {
    static const std::map<std::string, std::set<std::string>, std::less<>> keys{
        {"manageSignboards", {"ui", "pick", "library"}},
        {"selectSignboard", {"ui", "library"}},
        {"editSignboards", {"nodes", "ui", "library"}},
    };
    return keys;
}

std::optional<fs::path> LibraryOf(const Json& step, const std::string& place, const fs::path& folder) {
    if (!step.contains("library")) return std::nullopt;
    const std::string text = steps::StringOf(step, "library", place);
    if (text.empty()) Fail(place + ".library", "expected a folder");
    return (fs::absolute(folder) / text).lexically_normal();
}

void UseLibrary(const std::optional<fs::path>& library, const std::string& place) {
    if (!library) return;
    std::error_code error;
    if (!fs::is_directory(*library, error)) Fail(place + ".library", "no folder '" + library->string() + "'");
    KORAXResourceManager::SetLibraryFolder(FromNativePath(library->string()));
}

// Every field of a record: the stored ones, then the two the buffer does not keep.
Json RecordJson(const PicLabel& record) {
    std::vector<unsigned char> buffer;
    record.GetDataIntoBuffer(buffer);
    Json json = DecodeRecord(RecordKind::Signboard, buffer);
    json["itemId"] = record.itemId;
    json["lockRatio"] = record.lockRatio;
    return json;
}

Json StoredJson(const std::vector<StoredSignboard>& stored) {
    Json list = Json::array();
    for (const StoredSignboard& signboard : stored) {
        std::vector<unsigned char> buffer;
        signboard.record.GetDataIntoBuffer(buffer);
        list.push_back(
            Json{{"node", signboard.node}, {"record", DecodeRecord(RecordKind::Signboard, buffer)}});
    }
    return list;
}

// The signboard library's items as the window left them.
Json LibraryItemsJson() {
    KORAXResourceManager::CDBResource library(u"Label");
    Json items = Json::array();
    for (const auto& item : library.ListItems()) {
        items.push_back(Json{{"id", item.id},
                             {"name", item.name.ToUtf8()},
                             {"picture", item.pictureName.ToUtf8()},
                             {"param", item.param.ToUtf8()}});
    }
    return items;
}

void Manage(const LabelEditingContext& context, const Json& step, const std::string& place) {
    const std::optional<POINT> pick = steps::PickOf(step, place);
    const auto library = LibraryOf(step, place, context.folder);
    auto driver = steps::DriverOf(step, place, context.folder);
    if (!context.host) return;
    ReferenceHost& host = *context.host;
    UseLibrary(library, place);

    const size_t documents = host.State().modelTree.Documents().size();
    SignboardDrawing drawing(host, documents ? std::optional<size_t>(documents - 1) : std::nullopt);
    HostLabelProc proc(host.State());
    proc.AimAt(pick);
    proc.DrawSignboardsWith([&drawing](const PicLabel& placed) { return drawing.Take(placed); });
    {
        ui::ScopedUiDriver installed(*driver);
        MainWindowOwner owner(host);
        CString unused;
        proc.ManagePicLabel(owner.get(), nullptr, unused);
    }
    steps::CheckUserFinished(*driver, place);

    Json reply{{"step", place}, {"do", step["do"]}};
    reply["drawn"] = StoredJson(drawing.Commit());
    reply["refused"] = drawing.Refusals();
    reply["picks"] = steps::PicksJson(proc.Picks());
    reply["items"] = LibraryItemsJson();
    steps::AddUserReplies(*driver, reply);
    context.replies->push_back(std::move(reply));
}

void Select(const LabelEditingContext& context, const Json& step, const std::string& place) {
    const auto library = LibraryOf(step, place, context.folder);
    auto driver = steps::DriverOf(step, place, context.folder);
    if (!context.host) return;
    ReferenceHost& host = *context.host;
    UseLibrary(library, place);

    KORAXAppLabel::CLabelProc proc;
    PicLabel record;
    bool chosen = false;
    {
        ui::ScopedUiDriver installed(*driver);
        MainWindowOwner owner(host);
        CString unused;
        chosen = proc.SelectPicLabel(owner.get(), &record, unused);
    }
    steps::CheckUserFinished(*driver, place);

    Json reply{{"step", place}, {"do", step["do"]}, {"chosen", chosen}};
    reply["record"] = chosen ? RecordJson(record) : Json();
    steps::AddUserReplies(*driver, reply);
    context.replies->push_back(std::move(reply));
}

void Edit(const LabelEditingContext& context, const Json& step, const std::string& place) {
    const std::vector<std::string> nodes = steps::NodesOf(step, place);
    const auto library = LibraryOf(step, place, context.folder);
    auto driver = steps::DriverOf(step, place, context.folder);
    if (!context.host) return;
    ReferenceHost& host = *context.host;
    UseLibrary(library, place);

    const size_t document = steps::CurrentDocument(host, place);
    std::optional<SignboardEditing> editing;
    try {
        editing.emplace(SignboardEditing::ForNodes(host, document, nodes));
    } catch (const HostError& error) {
        Fail(place, error.what());
    }
    KORAXAppLabel::CLabelProc proc;
    {
        ui::ScopedUiDriver installed(*driver);
        MainWindowOwner owner(host);
        editing->RunDialogs(proc, owner.get());
    }
    steps::CheckUserFinished(*driver, place);

    std::vector<StoredSignboard> stored;
    try {
        stored = editing->Commit();
    } catch (const HostError& error) {
        Fail(place, error.what());
    }
    Json reply{{"step", place}, {"do", step["do"]}};
    reply["confirmed"] = editing->Confirmed();
    reply["stored"] = StoredJson(stored);
    steps::AddUserReplies(*driver, reply);
    context.replies->push_back(std::move(reply));
}

}  // namespace

bool IsSignboardStep(std::string_view word) {
    return StepKeys().find(word) != StepKeys().end();
}

const std::set<std::string>& SignboardStepKeys(std::string_view word) {
    return StepKeys().find(word)->second;
}

void RunSignboardStep(const LabelEditingContext& context, const Json& step, const std::string& place) {
    const std::string word = step.value("do", "");
    if (word == "manageSignboards") return Manage(context, step, place);
    if (word == "selectSignboard") return Select(context, step, place);
    Edit(context, step, place);
}

}  // namespace korax::host
