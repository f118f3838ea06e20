/*
 * Plays the session steps that add or edit fixed labels through their dialog, and the step that
 * saves the current document. Both editing steps parse into the same values and share
 * RunFixedLabelEdit, which prepares the editing and hands it to PlayEdit. There a scripted user
 * works the dialog, and only a confirmed dialog is committed.
 */
#include "host/session/label_editing.h"

#include <optional>
#include <string>
#include <vector>

#include "host/document/document.h"
#include "host/host_error.h"
#include "host/records/label_records.h"
#include "host/session/editing_step_parts.h"
#include "host/session/fixed_label_editing.h"
#include "host/session/host_label_proc.h"

namespace korax::host {

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

using steps::CurrentDocument;
using steps::Fail;

// When adding, name is used and nodes stays empty; when editing, it is the other way round.
struct FixedEditValues {
    std::string word;  // "addFixed" or "editFixed"
    bool adding = false;
    std::vector<std::string> nodes;
    std::string name;
    std::optional<POINT> pick;
    std::string ui;
};

// Decodes the bytes the record writes of itself, so the reply shows the serialized form and not
// the fields in memory.
Json StoredJson(const StoredLabel& label) {
    std::vector<unsigned char> buffer;
    label.record.GetDataIntoBuffer(buffer);
    return Json{{"node", label.node}, {"record", DecodeRecord(RecordKind::Fixed, buffer)}};
}

// Runs the dialog with the step's user, and stores what was confirmed.
void PlayEdit(const StepContext& context, const FixedEditValues& values, FixedLabelEditing editing) {
    ReferenceHost& host = context.host;
    auto driver = steps::DriverFrom(values.ui, context.place);
    HostLabelProc proc(host.State());
    proc.AimAt(values.pick);
    bool confirmed = false;
    {
        // The driver is installed for this block alone, so it is gone again before the checks and
        // the commit below.
        ui::ScopedUiDriver installed(*driver);
        confirmed = editing.RunDialog(proc);
    }
    // Comes before the commit, so a failure here leaves the confirmed labels unstored.
    steps::CheckUserFinished(*driver, context.place);

    Json reply{{"step", context.place}, {"do", values.word}, {"confirmed", confirmed}};
    // Stays an empty list when the dialog was not confirmed, so the reply has "stored" in both
    // cases.
    Json stored = Json::array();
    if (confirmed) {
        for (const StoredLabel& label : editing.Commit()) stored.push_back(StoredJson(label));
    }
    reply["stored"] = std::move(stored);
    reply["picks"] = steps::PicksJson(proc.Picks());
    steps::AddUserReplies(*driver, reply);
    context.replies.push_back(std::move(reply));
}

}  // namespace

std::any ParseAddFixed(const StepInput& input) {
    FixedEditValues values;
    values.word = "addFixed";
    values.adding = true;
    values.name = steps::StringOf(input.json, "name", input.place);
    values.pick = steps::PickOf(input.json, input.place);
    values.ui = steps::DriverStepsOf(input.json, input.place, input.folder);
    return values;
}

std::any ParseEditFixed(const StepInput& input) {
    FixedEditValues values;
    values.word = "editFixed";
    values.nodes = steps::NodesOf(input.json, input.place);
    values.pick = steps::PickOf(input.json, input.place);
    values.ui = steps::DriverStepsOf(input.json, input.place, input.folder);
    return values;
}

void RunFixedLabelEdit(const std::any& any, const StepContext& context) {
    const auto& values = ValuesOf<FixedEditValues>(any);
    const size_t document = CurrentDocument(context.host, context.place);
    // Optional because the editing is made inside the try block but has to live on after it, until
    // it is moved into PlayEdit.
    std::optional<FixedLabelEditing> editing;
    try {
        editing.emplace(values.adding ? FixedLabelEditing::ForNewLabel(context.host, document, values.name)
                                      : FixedLabelEditing::ForNodes(context.host, document, values.nodes));
    } catch (const HostError& error) {
        Fail(context.place, error.what());
    }
    PlayEdit(context, values, std::move(*editing));
}

std::any ParseSave(const StepInput& input) {
    const std::string file = steps::StringOf(input.json, "file", input.place);
    // An empty name means the document's own file in RunSave, so one written in the step is
    // refused.
    if (input.json.contains("file") && file.empty()) Fail(input.place + ".file", "expected a file name");
    return file;
}

void RunSave(const std::any& any, const StepContext& context) {
    const std::string& file = ValuesOf<std::string>(any);
    const size_t index = CurrentDocument(context.host, context.place);
    const OpenDocument& open = context.host.State().modelTree.Documents()[index];
    // A given name is taken from the session's folder; without one the document goes back to where
    // it was opened from.
    const fs::path target = file.empty() ? fs::path(open.source) : context.folder / file;
    try {
        SaveDocument(open.document, target);
    } catch (const HostError& error) {
        Fail(context.place, error.what());
    }
    // A copy written elsewhere leaves the document's own file behind its edits.
    if (file.empty()) context.host.State().commands.MarkSaved(index);
    context.replies.push_back(Json{{"step", context.place}, {"do", "save"}, {"file", target.string()}});
}

}  // namespace korax::host
