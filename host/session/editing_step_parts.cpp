/*
 * Reads the keys of a JSON editing step and builds the JSON that reports what its dialogs and
 * picks did. The readers check a value's type and range and end in Fail, which throws, so callers
 * need not test what they get back. Dialog steps travel as text: DriverStepsOf resolves their
 * paths and parses them once as a check, and DriverFrom makes the driver that plays them. After
 * the dialog, CheckUserFinished and AddUserReplies read the outcome from that same driver.
 */
#include "host/session/editing_step_parts.h"

#include <cmath>

#include "host/host_error.h"
#include "platform/paths.h"

namespace korax::host::steps {

namespace {

namespace fs = std::filesystem;

// Tests both separators and the drive prefix by hand, because std::filesystem knows only the forms
// of the platform it runs on. "/a", "\a" and "C:\a" are not relative, and neither is "C:a". An
// empty path also answers false, so it is passed on as it is instead of becoming the folder
// itself.
bool IsRelative(const std::string& path) {
    if (path.empty() || path[0] == '/' || path[0] == '\\') return false;
    return !(path.size() >= 2 && path[1] == ':');
}

fs::path FromFolder(const fs::path& folder, const std::string& path) {
    // Normalising works on the text alone, so the file need not exist: "out/../a.json" in folder
    // /s gives /s/a.json.
    return (fs::absolute(folder) / path).lexically_normal();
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
    // The mask removes the button and default-button bits, so a full message box type such as
    // MB_YESNO | MB_ICONWARNING still gives "warning".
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

}  // namespace

// Callers extend `place` with the key or index they are reading, so the message leads to the exact
// value, as in "<place>.nodes[1]: expected a string".
void Fail(const std::string& place, const std::string& what) {
    throw HostError(place + ": " + what);
}

std::optional<POINT> PickOf(const Json& step, const std::string& place) {
    // Tested first because operator[] on a const Json must not be given a missing key.
    if (!step.contains("pick")) return std::nullopt;
    const Json& pick = step["pick"];
    const std::string where = place + ".pick";
    if (!pick.is_array() || pick.size() != 2) Fail(where, "expected two whole pixel numbers");
    POINT pixel{0, 0};
    for (size_t i = 0; i < 2; ++i) {
        if (!pick[i].is_number()) Fail(where, "expected two whole pixel numbers");
        const double v = pick[i].get<double>();
        // 3.0 passes as 3 while 2.5 is refused. The limit of a million either way keeps the cast
        // to int32_t in range. Negative pixels pass here; HostLabelProc treats them as outside the
        // view.
        if (!std::isfinite(v) || v != std::floor(v) || std::fabs(v) > 1e6)
            Fail(where, "expected two whole pixel numbers");
        (i == 0 ? pixel.x : pixel.y) = static_cast<int32_t>(v);
    }
    return pixel;
}

std::string StringOf(const Json& step, const char* key, const std::string& place) {
    // A missing key and an empty string look the same to the caller; only a value of another type
    // fails.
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
        // Order and repeated names are kept as given; looking the names up is left to the user of
        // the list.
        names.push_back(nodes[i].get<std::string>());
    }
    return names;
}

std::string DriverStepsOf(const Json& step, const std::string& place, const fs::path& folder) {
    if (!step.contains("ui")) Fail(place, "missing \"ui\"");
    // A copy, so that rewriting the paths leaves the caller's step unchanged.
    Json steps = step["ui"];
    if (steps.is_array()) {
        for (Json& item : steps) {
            // Items and values of an unexpected shape are passed over here and left for the parse
            // at the end to judge.
            if (!item.is_object()) continue;
            // One item may hold several of these keys, and each relative path among them is
            // rewritten.
            for (const char* key : {"snapshot", "file", "export", "import"}) {
                if (!item.contains(key) || !item[key].is_string()) continue;
                const std::string path = item[key].get<std::string>();
                if (!IsRelative(path)) continue;
                const fs::path full = FromFolder(folder, path);
                // Snapshots are the host's own files; the others are chosen in the plug-in's or the
                // library's windows, which speak Windows paths.
                item[key] =
                    std::string(key) == "snapshot" ? full.string() : FromNativePath(full.string()).ToUtf8();
            }
        }
    }
    std::string text = steps.dump();
    // The driver is thrown away: this parse only makes bad steps fail now, with their place,
    // before any dialog opens.
    DriverFrom(text, place);
    return text;
}

std::unique_ptr<ui::ScriptedDriver> DriverFrom(const std::string& steps, const std::string& place) {
    std::string error;
    auto driver = ui::ScriptedDriver::FromJson(steps, error);
    if (!driver) Fail(place + ".ui", error);
    return driver;
}

void CheckUserFinished(const ui::ScriptedDriver& driver, const std::string& place) {
    std::vector<std::string> problems = driver.Errors();
    // Steps left over count as a problem too, so a dialog that closed early does not pass
    // unnoticed. All problems go into one message, joined as "a; b".
    if (driver.RemainingSteps() > 0)
        problems.push_back(std::to_string(driver.RemainingSteps()) + " step(s) left after the dialog closed");
    if (problems.empty()) return;
    std::string text;
    for (const std::string& problem : problems) text += (text.empty() ? "" : "; ") + problem;
    Fail(place + ".ui", text);
}

size_t CurrentDocument(const ReferenceHost& host, const std::string& place) {
    const size_t count = host.State().modelTree.Documents().size();
    // Also keeps the unsigned subtraction below from wrapping round. With three documents open the
    // answer is 2.
    if (count == 0) Fail(place, "no document is open");
    return count - 1;
}

Json MessageBoxJson(const ui::MessageBoxRecord& box) {
    int buttons[3] = {0, 0, 0};
    const int count = MessageBoxButtons(box.type, buttons);
    Json words = Json::array();
    // Only the first `count` slots are meaningful; an unused zero would come out as "none".
    for (int i = 0; i < count; ++i) words.push_back(AnswerWord(buttons[i]));
    return Json{{"text", box.text.ToUtf8()},        {"caption", box.caption.ToUtf8()},
                {"icon", IconWord(box.icon)},       {"buttons", std::move(words)},
                {"answer", AnswerWord(box.answer)}, {"defaulted", box.defaulted}};
}

Json PickJson(const PickRecord& pick) {
    Json json{{"pixel", Json::array({pick.pixel.x, pick.pixel.y})}};
    // "point" is always present and is null when the pick hit nothing, whereas "building" is left
    // out when empty. Readers can therefore tell a miss from a hit on the ground.
    json["point"] = pick.point ? Json::array({pick.point->x, pick.point->y, pick.point->z}) : Json();
    if (!pick.building.empty()) json["building"] = pick.building;
    return json;
}

Json PicksJson(const std::vector<PickRecord>& picks) {
    Json list = Json::array();
    for (const PickRecord& pick : picks) list.push_back(PickJson(pick));
    return list;
}

void AddUserReplies(const ui::ScriptedDriver& driver, Json& reply) {
    Json boxes = Json::array();
    for (const ui::MessageBoxRecord& box : driver.MessageBoxes()) boxes.push_back(MessageBoxJson(box));
    // Assigned by key, so entries already in `reply` under these three names are replaced and the
    // others stay.
    reply["messageBoxes"] = std::move(boxes);
    reply["stops"] = driver.Stops();
    reply["snapshots"] = driver.SnapshotsWritten();
}

}  // namespace korax::host::steps
