/*
 * Carries out the session steps that add or edit fixed labels and save a document.
 * RunLabelEditingStep picks the path by the step's "do" word: saving goes to Save, signboard words
 * to RunSignboardStep, and the rest to PlayEdit, which runs the dialog with a scripted user and
 * commits the result. A step's values are read before the host is touched, so a null host turns
 * the same path into a check. With a host, Save and PlayEdit each append one reply.
 */
#include "host/runtime/label_editing.h"

#include <map>

#include "host/document/document.h"
#include "host/host_error.h"
#include "host/records/label_records.h"
#include "host/runtime/editing_step_parts.h"
#include "host/runtime/fixed_label_editing.h"
#include "host/runtime/host_label_proc.h"
#include "host/runtime/signboard_steps.h"

namespace korax::host {

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

using steps::CurrentDocument;
using steps::DriverOf;
using steps::Fail;
using steps::NodesOf;
using steps::PickOf;
using steps::StringOf;

const std::map<std::string, std::set<std::string>, std::less<>>& StepKeys() {
    // std::less<> lets find take a string_view without building a string first.
    static const std::map<std::string, std::set<std::string>, std::less<>> keys{
        {"addFixed", {"ui", "pick", "name"}},
        {"editFixed", {"nodes", "ui", "pick"}},
        {"save", {"file"}},
    };
    return keys;
}

Json StoredJson(const StoredLabel& label) {
    std::vector<unsigned char> buffer;
    // Goes through the record's bytes, so the reply shows what the encoded record holds.
    label.record.GetDataIntoBuffer(buffer);
    return Json{{"node", label.node}, {"record", DecodeRecord(RecordKind::Fixed, buffer)}};
}

// Runs the dialog with the step's user, and stores what was confirmed.
void PlayEdit(const LabelEditingContext& context, const Json& step, const std::string& place,
              FixedLabelEditing editing, std::unique_ptr<ui::ScriptedDriver> driver,
              std::optional<POINT> pick) {
    ReferenceHost& host = *context.host;
    HostLabelProc proc(host.State());
    proc.AimAt(pick);
    bool confirmed = false;
    {
        ui::ScopedUiDriver installed(*driver);
        confirmed = editing.RunDialog(proc);
    }
    // Must stay ahead of Commit: a scripted user that did not finish fails here, with nothing
    // stored.
    steps::CheckUserFinished(*driver, place);

    Json reply{{"step", place}, {"do", step["do"]}, {"confirmed", confirmed}};
    // A cancelled dialog leaves this an empty array, so the reply has "stored" either way.
    Json stored = Json::array();
    if (confirmed) {
        for (const StoredLabel& label : editing.Commit()) stored.push_back(StoredJson(label));
    }
    reply["stored"] = std::move(stored);
    reply["picks"] = steps::PicksJson(proc.Picks());
    steps::AddUserReplies(*driver, reply);
    context.replies->push_back(std::move(reply));
}

void Save(const LabelEditingContext& context, const Json& step, const std::string& place) {
    const std::string file = StringOf(step, "file", place);
    // A missing "file" means the document's own source, so an empty one given outright is refused.
    if (step.contains("file") && file.empty()) Fail(place + ".file", "expected a file name");
    if (!context.host) return;
    const size_t index = CurrentDocument(*context.host, place);
    const OpenDocument& open = context.host->State().modelTree.Documents()[index];
    // With std::filesystem an absolute `file` replaces the folder instead of being joined to it.
    const fs::path target = file.empty() ? fs::path(open.source) : context.folder / file;
    try {
        SaveDocument(open.document, target);
    } catch (const HostError& error) {
        Fail(place, error.what());
    }
    // A copy written elsewhere leaves the document's own file behind its edits.
    if (file.empty()) context.host->State().commands.MarkSaved(index);
    context.replies->push_back(Json{{"step", place}, {"do", "save"}, {"file", target.string()}});
}

}  // namespace

bool IsLabelEditingStep(std::string_view word) {
    return StepKeys().find(word) != StepKeys().end() || IsSignboardStep(word);
}

// The word must be one that IsLabelEditingStep accepts, as the lookup result is used directly.
const std::set<std::string>& LabelEditingStepKeys(std::string_view word) {
    if (IsSignboardStep(word)) return SignboardStepKeys(word);
    return StepKeys().find(word)->second;
}

void RunLabelEditingStep(const LabelEditingContext& context, const Json& step, const std::string& place) {
    const std::string word = step.value("do", "");
    if (word == "save") return Save(context, step, place);
    if (IsSignboardStep(word)) return RunSignboardStep(context, step, place);

    // Any word left here that is not addFixed is treated as editFixed.
    const bool adding = word == "addFixed";
    const std::vector<std::string> nodes = adding ? std::vector<std::string>{} : NodesOf(step, place);
    const std::string name = adding ? StringOf(step, "name", place) : "";
    const std::optional<POINT> pick = PickOf(step, place);
    auto driver = DriverOf(step, place, context.folder);
    if (!context.host) return;

    const size_t document = CurrentDocument(*context.host, place);
    // An optional, so that it can be filled inside the try and outlive it; a HostError thrown by
    // PlayEdit then passes through without being caught here.
    std::optional<FixedLabelEditing> editing;
    try {
        editing.emplace(adding ? FixedLabelEditing::ForNewLabel(*context.host, document, name)
                               : FixedLabelEditing::ForNodes(*context.host, document, nodes));
    } catch (const HostError& error) {
        Fail(place, error.what());
    }
    PlayEdit(context, step, place, std::move(*editing), std::move(driver), pick);
}

}  // namespace korax::host
