/*
 * Turns a JSON script into a list of steps and feeds them to running dialogs. FromJson checks the
 * whole list before anything is played, so a malformed step yields an error text and no driver.
 * Afterwards NextEvent, AnswerMessageBox and AnswerFileDialog draw from the same list through one
 * cursor, next_, so the order in which the dialogs call them decides which step each one meets.
 * Failures during play do not throw: they are collected as text in errors_ and stops_ while the
 * script goes on.
 */
#include "platform/ui/scripted_driver.h"

#include <nlohmann/json.hpp>
#include <set>

#include "platform/paths.h"
#include "platform/ui/dialog.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/render.h"

namespace ui {

// One parsed step. `kind` tells which of the other fields counts: `event` is handed to the dialog,
// while the rest are used up inside the driver.
struct ScriptStep {
    enum class Kind { Event, Answer, File, Snapshot, Expect } kind = Kind::Event;
    UiEvent event;
    int answer = 0;
    // Stays empty for {"file": null}, which AnswerFileDialog passes on as Cancel.
    std::optional<CString> file;
    std::string path;    // snapshot, UTF-8 as written
    CString text;        // expected message
    std::string source;  // the step as written, for reports
};

namespace {

using nlohmann::json;

// Thrown by the parsing helpers and caught in FromJson, which puts the step's number in front of
// `what`.
struct BadStep {
    std::string what;
};

CString Text(const json& value) {
    return CString::FromUtf8(value.get<std::string>());
}

// Sets either the id or the caption, never both. An empty string is refused because an empty
// caption means "named by id", and the event would then point at control 0.
void ControlRef(const json& value, UiEvent& event) {
    if (value.is_number_integer()) {
        event.control = value.get<int>();
    } else if (value.is_string() && !value.get<std::string>().empty()) {
        event.caption = Text(value);
    } else {
        throw BadStep{"a control is a number (its id) or a caption"};
    }
}

POINT Point(const json& value) {
    // The contains() tests must come first: operator[] on a const JSON object requires the key to
    // exist.
    if (!value.is_object() || !value.contains("x") || !value.contains("y") ||
        !value["x"].is_number_integer() || !value["y"].is_number_integer())
        throw BadStep{"a point needs integer \"x\" and \"y\""};
    return POINT{value["x"].get<int>(), value["y"].get<int>()};
}

int AnswerId(const std::string& word) {
    static const std::pair<const char*, int> answers[] = {
        {"ok", IDOK},       {"cancel", IDCANCEL}, {"yes", IDYES},      {"no", IDNO},
        {"abort", IDABORT}, {"retry", IDRETRY},   {"ignore", IDIGNORE}};
    for (const auto& [name, id] : answers)
        if (word == name) return id;
    throw BadStep{"unknown answer \"" + word + "\""};
}

// The registered names, shared by all drivers in the process. The set is created on first use, so
// a library can register from its own static initialisers whatever order those run in.
std::set<std::string>& WindowSteps() {
    static std::set<std::string> names;
    return names;
}

// Translates one {"key": value} object. The size check also guarantees that begin() has an element
// to read.
ScriptStep ReadStep(const json& item) {
    if (!item.is_object() || item.size() != 1) throw BadStep{"a step is an object with one key"};
    const std::string key = item.begin().key();
    const json& value = item.begin().value();
    ScriptStep step;
    // The step is serialised again, so reports show it in compact form whatever its spacing in the
    // script.
    step.source = item.dump();
    UiEvent& event = step.event;
    if (key == "type") {
        if (!value.is_object() || !value.contains("control") || !value.contains("text") ||
            !value["text"].is_string())
            throw BadStep{"\"type\" needs \"control\" and a string \"text\""};
        event.kind = UiEvent::Kind::Type;
        ControlRef(value["control"], event);
        event.text = Text(value["text"]);
    } else if (key == "click") {
        event.kind = UiEvent::Kind::Click;
        ControlRef(value, event);
    } else if (key == "slider") {
        if (!value.is_object() || !value.contains("control") || !value.contains("pos") ||
            !value["pos"].is_number_integer())
            throw BadStep{"\"slider\" needs \"control\" and an integer \"pos\""};
        event.kind = UiEvent::Kind::Slider;
        ControlRef(value["control"], event);
        event.position = value["pos"].get<int>();
    } else if (key == "mouse") {
        event.kind = UiEvent::Kind::Press;
        event.point = Point(value);
        // A missing button, or one that is not a string, counts as left; only a string other than
        // the two known words is refused.
        const std::string button = value.contains("button") && value["button"].is_string()
                                       ? value["button"].get<std::string>()
                                       : "left";
        if (button != "left" && button != "right") throw BadStep{"a mouse button is \"left\" or \"right\""};
        event.rightButton = button == "right";
    } else if (key == "move") {
        event.kind = UiEvent::Kind::Move;
        event.point = Point(value);
    } else if (key == "enter" || key == "escape" || key == "close") {
        // Only the JSON boolean passes: 1 and "true" are of another type and compare unequal.
        if (value != true) throw BadStep{"\"" + key + "\" takes true"};
        event.kind = key == "enter"    ? UiEvent::Kind::Enter
                     : key == "escape" ? UiEvent::Kind::Escape
                                       : UiEvent::Kind::Close;
    } else if (key == "answer") {
        if (!value.is_string()) throw BadStep{"\"answer\" takes a word"};
        step.kind = ScriptStep::Kind::Answer;
        step.answer = AnswerId(value.get<std::string>());
    } else if (key == "file") {
        if (!value.is_null() && !value.is_string()) throw BadStep{"\"file\" takes a path or null"};
        step.kind = ScriptStep::Kind::File;
        if (value.is_string()) step.file = Text(value);
    } else if (key == "snapshot") {
        if (!value.is_string() || value.get<std::string>().empty())
            throw BadStep{"\"snapshot\" takes a path"};
        step.kind = ScriptStep::Kind::Snapshot;
        step.path = value.get<std::string>();
    } else if (key == "expectMessage") {
        if (!value.is_string()) throw BadStep{"\"expectMessage\" takes a text"};
        step.kind = ScriptStep::Kind::Expect;
        // Tested after the standard keys, so a registered name equal to one of them has no effect.
        // The name must be registered before FromJson reads the script.
        step.text = Text(value);
    } else if (WindowSteps().count(key)) {
        event.kind = UiEvent::Kind::WindowStep;
        event.caption = CString::FromUtf8(key);
        // The value is passed on as JSON, so a string arrives with its quotes: "abc" is five
        // characters here.
        event.text = CString::FromUtf8(value.dump());
    } else {
        throw BadStep{"unknown step \"" + key + "\""};
    }
    return step;
}

}  // namespace

void ScriptedDriver::RegisterWindowStep(std::string name) {
    WindowSteps().insert(std::move(name));
}

// Defaulted here and not in the header, because the vector of steps needs ScriptStep to be a
// complete type when it is built and destroyed.
ScriptedDriver::ScriptedDriver() = default;
ScriptedDriver::~ScriptedDriver() = default;

std::unique_ptr<ScriptedDriver> ScriptedDriver::FromJson(std::string_view text, std::string& error) {
    // With the last argument false a syntax error gives a discarded value instead of an exception.
    const json parsed = json::parse(text.begin(), text.end(), nullptr, false);
    if (parsed.is_discarded()) {
        error = "the script is not JSON";
        return nullptr;
    }
    if (!parsed.is_array()) {
        error = "the script is a list of steps";
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<ScriptedDriver> driver(new ScriptedDriver);
    for (size_t i = 0; i < parsed.size(); ++i) {
        try {
            driver->steps_.push_back(ReadStep(parsed[i]));
        } catch (const BadStep& bad) {
            error = "step " + std::to_string(i + 1) + ": " + bad.what;
            return nullptr;
        } catch (const json::exception& bad) {
            error = "step " + std::to_string(i + 1) + ": " + bad.what();
            return nullptr;
        }
    }
    return driver;
}

std::string ScriptedDriver::StepName(size_t index) const {
    return "step " + std::to_string(index + 1) + " " + steps_[index].source;
}

size_t ScriptedDriver::RemainingSteps() const {
    return steps_.size() - next_;
}

// Plays steps until one yields an event for the dialog. Snapshots and expectations are carried out
// on the way, so they see the dialog as the previous event left it.
UiEvent ScriptedDriver::NextEvent(CDialog& dialog) {
    while (next_ < steps_.size()) {
        // The cursor moves on before the step is played, so ReportError can find the current step
        // at next_ - 1.
        const size_t index = next_++;
        const ScriptStep& step = steps_[index];
        switch (step.kind) {
            case ScriptStep::Kind::Event:
                return step.event;
            case ScriptStep::Kind::Snapshot: {
                // ReadStep refuses an empty path, so there is a first character to test.
                const CString path =
                    step.path[0] == '/' ? FromNativePath(step.path) : CString::FromUtf8(step.path);
                if (SaveDialogSnapshot(dialog, path))
                    snapshots_.push_back(step.path);
                else
                    errors_.push_back(StepName(index) + ": the snapshot could not be written");
                break;
            }
            case ScriptStep::Kind::Expect: {
                bool seen = false;
                // With three boxes recorded and expectedFrom_ at 1, boxes 1 and 2 are compared and
                // expectedFrom_ becomes 3. It moves on after a failed match too, so a later
                // expectation sees only newer boxes.
                for (size_t i = expectedFrom_; i < boxes_.size(); ++i)
                    seen = seen || boxes_[i].text == step.text;
                if (!seen) errors_.push_back(StepName(index) + ": no such message was shown");
                expectedFrom_ = boxes_.size();
                break;
            }
            case ScriptStep::Kind::Answer:
                errors_.push_back(StepName(index) + ": no message box is shown in " + DescribeDialog(dialog));
                break;
            case ScriptStep::Kind::File:
                errors_.push_back(StepName(index) + ": no file dialog is shown in " + DescribeDialog(dialog));
                break;
        }
    }
    stops_.push_back("the steps ran out in " + DescribeDialog(dialog) + "; it was cancelled");
    // A default event has Kind::None, which tells the dialog to cancel and leave.
    return UiEvent{};
}

int ScriptedDriver::AnswerMessageBox(MessageBoxRecord& box) {
    // The default is filled in first and replaced only by a valid answer step; a step of another
    // kind stays in place for the next caller.
    box.defaulted = true;
    box.answer = MessageBoxDefaultAnswer(box.type);
    if (next_ < steps_.size() && steps_[next_].kind == ScriptStep::Kind::Answer) {
        // The answer is used up even when the box lacks that button. For "ok" on a yes/no box an
        // error is recorded and the default stands, and the next box does not see the stale
        // answer.
        const size_t index = next_++;
        int buttons[3];
        const int count = MessageBoxButtons(box.type, buttons);
        bool offered = false;
        for (int i = 0; i < count; ++i) offered = offered || buttons[i] == steps_[index].answer;
        if (offered) {
            box.answer = steps_[index].answer;
            box.defaulted = false;
        } else {
            errors_.push_back(StepName(index) + ": the box \"" + box.text.ToUtf8() +
                              "\" has no such button; it took its default");
        }
    }
    boxes_.push_back(box);
    return box.answer;
}

std::optional<CString> ScriptedDriver::AnswerFileDialog(const CFileDialog& request) {
    fileDialogs_.push_back(request.m_ofn.lpstrTitle ? CString(request.m_ofn.lpstrTitle) : CString());
    // A null file step also returns nothing, but as a scripted Cancel it leaves no entry in
    // stops_.
    if (next_ < steps_.size() && steps_[next_].kind == ScriptStep::Kind::File) return steps_[next_++].file;
    stops_.push_back("a file dialog found no file step; it was cancelled");
    return std::nullopt;
}

void ScriptedDriver::ReportError(const std::string& what) {
    // Blames the step taken last; before the first step there is none to name.
    const std::string where = next_ > 0 ? StepName(next_ - 1) + ": " : std::string();
    errors_.push_back(where + what);
}

}  // namespace ui
