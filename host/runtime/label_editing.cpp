#include "host/runtime/label_editing.h"

#include <cmath>
#include <map>

#include "host/document/document.h"
#include "host/host_error.h"
#include "host/records/label_records.h"
#include "host/runtime/fixed_label_editing.h"
#include "host/runtime/host_label_proc.h"
#include "platform/ui/message_box.h"
#include "platform/ui/scripted_driver.h"

namespace korax::host {

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& place, const std::string& what) {
    throw HostError(place + ": " + what);
}

const std::map<std::string, std::set<std::string>, std::less<>>& StepKeys() {
    static const std::map<std::string, std::set<std::string>, std::less<>> keys{
        {"addFixed", {"ui", "pick", "name"}},
        {"editFixed", {"nodes", "ui", "pick"}},
        {"save", {"file"}},
    };
    return keys;
}

std::optional<POINT> PickOf(const Json& step, const std::string& place) {
    if (!step.contains("pick")) return std::nullopt;
    const Json& pick = step["pick"];
    const std::string where = place + ".pick";
    if (!pick.is_array() || pick.size() != 2) Fail(where, "expected two whole pixel numbers");
    POINT pixel{0, 0};
    for (size_t i = 0; i < 2; ++i) {
        if (!pick[i].is_number()) Fail(where, "expected two whole pixel numbers");
        const double v = pick[i].get<double>();
        if (!std::isfinite(v) || v != std::floor(v) || std::fabs(v) > 1e6)
            Fail(where, "expected two whole pixel numbers");
        (i == 0 ? pixel.x : pixel.y) = static_cast<int32_t>(v);
    }
    return pixel;
}

std::string StringOf(const Json& step, const char* key, const std::string& place) {
    if (!step.contains(key)) return "";
    if (!step[key].is_string()) Fail(place + "." + key, "expected a string");
    return step[key].get<std::string>();
}

std::vector<std::string> NodesOf(const Json& step, const std::string& place) {
    const std::string where = place + ".nodes";
    if (!step.contains("nodes")) Fail(place, "missing \"nodes\"");
    const Json& nodes = step["nodes"];
    if (!nodes.is_array() || nodes.empty()) Fail(where, "expected a list of node names");
    std::vector<std::string> names;
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (!nodes[i].is_string()) Fail(where + "[" + std::to_string(i) + "]", "expected a string");
        names.push_back(nodes[i].get<std::string>());
    }
    return names;
}

bool IsRelative(const std::string& path) {
    if (path.empty() || path[0] == '/' || path[0] == '\\') return false;
    return !(path.size() >= 2 && path[1] == ':');
}

// The dialog's steps as the scripted driver reads them, with snapshots taken from the script's
// folder like every other path of a session.
std::unique_ptr<ui::ScriptedDriver> DriverOf(const Json& step, const std::string& place,
                                             const fs::path& folder) {
    if (!step.contains("ui")) Fail(place, "missing \"ui\"");
    Json steps = step["ui"];
    if (steps.is_array()) {
        for (Json& item : steps) {
            if (!item.is_object() || !item.contains("snapshot") || !item["snapshot"].is_string()) continue;
            const std::string path = item["snapshot"].get<std::string>();
            if (IsRelative(path))
                item["snapshot"] = (fs::absolute(folder) / path).lexically_normal().string();
        }
    }
    std::string error;
    auto driver = ui::ScriptedDriver::FromJson(steps.dump(), error);
    if (!driver) Fail(place + ".ui", error);
    return driver;
}

size_t CurrentDocument(const ReferenceHost& host, const std::string& place) {
    const size_t count = host.State().modelTree.Documents().size();
    if (count == 0) Fail(place, "no document is open");
    return count - 1;
}

const char* AnswerWord(int answer) {
    switch (answer) {
        case IDOK:
            return "ok";
        case IDCANCEL:
            return "cancel";
        case IDABORT:
            return "abort";
        case IDRETRY:
            return "retry";
        case IDIGNORE:
            return "ignore";
        case IDYES:
            return "yes";
        case IDNO:
            return "no";
        default:
            return "none";
    }
}

const char* IconWord(UINT icon) {
    switch (icon & MB_ICONMASK) {
        case MB_ICONINFORMATION:
            return "information";
        case MB_ICONQUESTION:
            return "question";
        case MB_ICONWARNING:
            return "warning";
        case MB_ICONERROR:
            return "error";
        default:
            return "none";
    }
}

Json MessageBoxJson(const ui::MessageBoxRecord& box) {
    int buttons[3] = {0, 0, 0};
    const int count = MessageBoxButtons(box.type, buttons);
    Json words = Json::array();
    for (int i = 0; i < count; ++i) words.push_back(AnswerWord(buttons[i]));
    return Json{{"text", box.text.ToUtf8()},        {"caption", box.caption.ToUtf8()},
                {"icon", IconWord(box.icon)},       {"buttons", std::move(words)},
                {"answer", AnswerWord(box.answer)}, {"defaulted", box.defaulted}};
}

Json PickJson(const PickRecord& pick) {
    Json json{{"pixel", Json::array({pick.pixel.x, pick.pixel.y})}};
    json["point"] = pick.point ? Json::array({pick.point->x, pick.point->y, pick.point->z}) : Json();
    if (!pick.building.empty()) json["building"] = pick.building;
    return json;
}

Json StoredJson(const StoredLabel& label) {
    std::vector<unsigned char> buffer;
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
    std::vector<std::string> problems = driver->Errors();
    if (driver->RemainingSteps() > 0)
        problems.push_back(std::to_string(driver->RemainingSteps()) +
                           " step(s) left after the dialog closed");
    if (!problems.empty()) {
        std::string text;
        for (const std::string& problem : problems) text += (text.empty() ? "" : "; ") + problem;
        Fail(place + ".ui", text);
    }

    Json reply{{"step", place}, {"do", step["do"]}, {"confirmed", confirmed}};
    Json stored = Json::array();
    if (confirmed) {
        for (const StoredLabel& label : editing.Commit()) stored.push_back(StoredJson(label));
    }
    reply["stored"] = std::move(stored);
    Json picks = Json::array();
    for (const PickRecord& record : proc.Picks()) picks.push_back(PickJson(record));
    reply["picks"] = std::move(picks);
    Json boxes = Json::array();
    for (const ui::MessageBoxRecord& box : driver->MessageBoxes()) boxes.push_back(MessageBoxJson(box));
    reply["messageBoxes"] = std::move(boxes);
    reply["stops"] = driver->Stops();
    reply["snapshots"] = driver->SnapshotsWritten();
    context.replies->push_back(std::move(reply));
}

void Save(const LabelEditingContext& context, const Json& step, const std::string& place) {
    const std::string file = StringOf(step, "file", place);
    if (step.contains("file") && file.empty()) Fail(place + ".file", "expected a file name");
    if (!context.host) return;
    const size_t index = CurrentDocument(*context.host, place);
    const OpenDocument& open = context.host->State().modelTree.Documents()[index];
    const fs::path target = file.empty() ? fs::path(open.source) : context.folder / file;
    try {
        SaveDocument(open.document, target);
    } catch (const HostError& error) {
        Fail(place, error.what());
    }
    context.replies->push_back(Json{{"step", place}, {"do", "save"}, {"file", target.string()}});
}

}  // namespace

bool IsLabelEditingStep(std::string_view word) {
    return StepKeys().find(word) != StepKeys().end();
}

const std::set<std::string>& LabelEditingStepKeys(std::string_view word) {
    return StepKeys().find(word)->second;
}

void RunLabelEditingStep(const LabelEditingContext& context, const Json& step, const std::string& place) {
    const std::string word = step.value("do", "");
    if (word == "save") return Save(context, step, place);

    const bool adding = word == "addFixed";
    const std::vector<std::string> nodes = adding ? std::vector<std::string>{} : NodesOf(step, place);
    const std::string name = adding ? StringOf(step, "name", place) : "";
    const std::optional<POINT> pick = PickOf(step, place);
    auto driver = DriverOf(step, place, context.folder);
    if (!context.host) return;

    const size_t document = CurrentDocument(*context.host, place);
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
