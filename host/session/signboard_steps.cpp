/*
 * Reads and plays the session steps that manage the signboard library, choose an item from it and
 * edit placed signboards. All of them are parsed into one SignboardValues, which travels in a
 * std::any until the matching run function takes it out. Each run builds the scripted driver,
 * switches the library if asked, shows the plug-in's window with the driver installed, and then
 * checks that the user's steps were used up. Only after that check is the document changed, where
 * the step does so, and one reply appended.
 */
#include "host/session/signboard_steps.h"

#include <optional>
#include <string>
#include <vector>

#include "host/host_error.h"
#include "host/records/label_records.h"
#include "host/services/main_window_owner.h"
#include "host/session/editing_step_parts.h"
#include "host/session/host_label_proc.h"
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

// What the signboard steps read: the library folder, the pick, the nodes and the user's steps.
struct SignboardValues {
    std::string word;
    // Unset when the step names none; the library folder in use then stays as it is.
    std::optional<fs::path> library;
    // Read only for manageSignboards; unset in the other steps.
    std::optional<POINT> pick;
    // Filled only for editSignboards.
    std::vector<std::string> nodes;
    // Kept as text; each run builds a fresh driver from it.
    std::string ui;
};

std::optional<fs::path> LibraryOf(const Json& step, const std::string& place, const fs::path& folder) {
    if (!step.contains("library")) return std::nullopt;
    const std::string text = steps::StringOf(step, "library", place);
    if (text.empty()) Fail(place + ".library", "expected a folder");
    // A relative text is resolved against the script's folder and an absolute one replaces it.
    // With the folder "/work/s", "../lib" gives "/work/lib". Whether the folder exists is asked
    // only when the step runs.
    return (fs::absolute(folder) / text).lexically_normal();
}

// The keys in the order the steps read them: "nodes", "pick", "library", "ui".
SignboardValues Parse(const StepInput& input, const char* word, bool nodes, bool pick) {
    SignboardValues values;
    values.word = word;
    if (nodes) values.nodes = steps::NodesOf(input.json, input.place);
    if (pick) values.pick = steps::PickOf(input.json, input.place);
    values.library = LibraryOf(input.json, input.place, input.folder);
    values.ui = steps::DriverStepsOf(input.json, input.place, input.folder);
    return values;
}

void UseLibrary(const std::optional<fs::path>& library, const std::string& place) {
    if (!library) return;
    std::error_code error;
    // With the error_code form a path that cannot be examined does not throw but counts as no
    // folder, and so fails with the step's place like a missing one.
    if (!fs::is_directory(*library, error)) Fail(place + ".library", "no folder '" + library->string() + "'");
    KORAXResourceManager::SetLibraryFolder(FromNativePath(library->string()));
}

// Every field of a record: the stored ones, then the two the buffer does not keep.
Json RecordJson(const PicLabel& record) {
    // Encoding and decoding again makes the reply show what a stored buffer would hold, in the
    // form DecodeRecord gives.
    std::vector<unsigned char> buffer;
    record.GetDataIntoBuffer(buffer);
    Json json = DecodeRecord(RecordKind::Signboard, buffer);
    json["itemId"] = record.itemId;
    json["lockRatio"] = record.lockRatio;
    return json;
}

Json StoredJson(const std::vector<StoredSignboard>& stored) {
    Json list = Json::array();
    // Goes through the buffer as RecordJson does but leaves out itemId and lockRatio, because a
    // node does not keep them.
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

void Manage(const StepContext& context, const SignboardValues& values) {
    const std::string& place = context.place;
    ReferenceHost& host = context.host;
    auto driver = steps::DriverFrom(values.ui, place);
    UseLibrary(values.library, place);

    const size_t documents = host.State().modelTree.Documents().size();
    // The document opened last has the highest index: with three open it is 2. With none open the
    // drawing gets no document, and each draw is refused rather than the whole step failing.
    SignboardDrawing drawing(host, documents ? std::optional<size_t>(documents - 1) : std::nullopt);
    HostLabelProc proc(host.State());
    proc.AimAt(values.pick);
    // The callback holds a reference to drawing, which is declared before proc and therefore
    // outlives it.
    proc.DrawSignboardsWith([&drawing](const PicLabel& placed) { return drawing.Take(placed); });
    {
        // The block ends the owner window first and then the driver's installation, so neither is
        // in force when the results are checked and stored.
        ui::ScopedUiDriver installed(*driver);
        MainWindowOwner owner(host);
        CString unused;
        proc.ManagePicLabel(owner.get(), nullptr, unused);
    }
    // Must stand before Commit: when it fails the step, the draws taken so far go away with
    // drawing and the document stays as it was.
    steps::CheckUserFinished(*driver, place);

    Json reply{{"step", place}, {"do", values.word}};
    reply["drawn"] = StoredJson(drawing.Commit());
    reply["refused"] = drawing.Refusals();
    reply["picks"] = steps::PicksJson(proc.Picks());
    // Read after the window has closed, so the reply shows the library with the changes made
    // there.
    reply["items"] = LibraryItemsJson();
    steps::AddUserReplies(*driver, reply);
    context.replies.push_back(std::move(reply));
}

void Select(const StepContext& context, const SignboardValues& values) {
    const std::string& place = context.place;
    ReferenceHost& host = context.host;
    auto driver = steps::DriverFrom(values.ui, place);
    UseLibrary(values.library, place);

    // The plain plug-in class is enough here: nothing is picked or drawn, and the document is not
    // touched.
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

    Json reply{{"step", place}, {"do", values.word}, {"chosen", chosen}};
    // A cancelled window gives a null record, so "record" is present in the reply either way.
    reply["record"] = chosen ? RecordJson(record) : Json();
    steps::AddUserReplies(*driver, reply);
    context.replies.push_back(std::move(reply));
}

void Edit(const StepContext& context, const SignboardValues& values) {
    const std::string& place = context.place;
    ReferenceHost& host = context.host;
    auto driver = steps::DriverFrom(values.ui, place);
    UseLibrary(values.library, place);

    const size_t document = steps::CurrentDocument(host, place);
    // An optional lets the object be made inside the try block, where its errors are caught, and
    // still live on for the dialogs and the commit.
    std::optional<SignboardEditing> editing;
    try {
        editing.emplace(SignboardEditing::ForNodes(host, document, values.nodes));
    } catch (const HostError& error) {
        // The editing code knows nothing of steps, so its message gets the step's place here;
        // PlaySession adds the script's name in front.
        Fail(place, error.what());
    }
    KORAXAppLabel::CLabelProc proc;
    {
        ui::ScopedUiDriver installed(*driver);
        MainWindowOwner owner(host);
        editing->RunDialogs(proc, owner.get());
    }
    // Fails the step before Commit, so that confirmed dialogs are not stored when the user's steps
    // did not all play.
    steps::CheckUserFinished(*driver, place);

    std::vector<StoredSignboard> stored;
    try {
        stored = editing->Commit();
    } catch (const HostError& error) {
        Fail(place, error.what());
    }
    Json reply{{"step", place}, {"do", values.word}};
    // One flag for each node in the order of "nodes", while "stored" lists only the confirmed
    // ones. Confirming the first of two gives [true, false] and one stored entry.
    reply["confirmed"] = editing->Confirmed();
    reply["stored"] = StoredJson(stored);
    steps::AddUserReplies(*driver, reply);
    context.replies.push_back(std::move(reply));
}

}  // namespace

std::any ParseManageSignboards(const StepInput& input) {
    // The two flags tell Parse whether to read "nodes" and "pick", in that order; this step takes
    // only the pick.
    return Parse(input, "manageSignboards", false, true);
}

std::any ParseSelectSignboard(const StepInput& input) {
    return Parse(input, "selectSignboard", false, false);
}

std::any ParseEditSignboards(const StepInput& input) {
    return Parse(input, "editSignboards", true, false);
}

void RunManageSignboards(const std::any& values, const StepContext& context) {
    // ValuesOf must name the very type Parse returned, since that is what the std::any holds; the
    // other run functions depend on this too.
    Manage(context, ValuesOf<SignboardValues>(values));
}

void RunSelectSignboard(const std::any& values, const StepContext& context) {
    Select(context, ValuesOf<SignboardValues>(values));
}

void RunEditSignboards(const std::any& values, const StepContext& context) {
    Edit(context, ValuesOf<SignboardValues>(values));
}

}  // namespace korax::host
