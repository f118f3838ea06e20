/*
 * Turns a JSON session script into a list of checked steps and plays that list against a host.
 * Reading runs from the file through a bounded JSON parse and the top-level checks to a step-table
 * lookup for each item; only when every item has a row does each row's parse turn its JSON into
 * values. Playing hands those values to the run of the same row, so a row's parse and run must
 * agree on the type inside the std::any. One reply list and one view are shared by all the steps
 * of a play.
 */
#include "host/session/session_script.h"

#include <chrono>
#include <memory>

#include "host/document/bounded_input.h"
#include "host/document/json_text.h"
#include "host/host_error.h"
#include "host/render/headless_view.h"
#include "host/session/host_steps.h"
#include "host/session/step_table.h"

namespace korax::host {

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// Being noreturn, it works as a guard: the code after a failed check may rely on what was checked.
[[noreturn]] void Fail(const std::string& place, const std::string& what) {
    throw HostError(place + ": " + what);
}

// Errors inside a step name the step; the script's name goes in front here.
template <class Step>
void Named(const SessionScript& script, Step&& step) {
    // Only HostError gets the prefix; any other exception passes through unchanged. For a script
    // named "s.json", "steps[3].eye: expected 3 numbers" becomes "s.json: steps[3].eye: expected 3
    // numbers".
    try {
        step();
    } catch (const HostError& error) {
        throw HostError(script.name + ": " + error.what());
    }
}

}  // namespace

SessionScript SessionScriptFromJson(const Json& json, const fs::path& folder, const std::string& name) {
    // Steps are copied and written out again below, both recursively; no deeper than this.
    if (NestedDeeperThan(json)) Fail(name, "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    if (!json.is_object()) Fail(name, "a session script is a JSON object");
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (it.key() != "format" && it.key() != "version" && it.key() != "missing" && it.key() != "steps")
            Fail(name, "unknown key \"" + it.key() + "\"");
    }
    if (!json.contains("format") || json["format"] != kSessionFormat)
        Fail(name, std::string("\"format\" must be \"") + kSessionFormat + "\"");
    // The integer test comes first because the JSON library compares numbers across types, so 1.0
    // would otherwise count as equal to 1.
    if (!json.contains("version") || !json["version"].is_number_integer() ||
        json["version"] != kSessionVersion)
        Fail(name, "\"version\" must be " + std::to_string(kSessionVersion));

    SessionScript script;
    script.name = name;
    script.folder = folder;
    if (json.contains("missing")) {
        const Json& missing = json["missing"];
        if (!missing.is_array()) Fail(name + ".missing", "expected a list such as [\"p6\"]");
        // Each entry sets the bit of its digit: "p6" sets bit 6. Naming a slot twice sets the same
        // bit again and is no error.
        for (size_t i = 0; i < missing.size(); ++i) {
            const std::string where = name + ".missing[" + std::to_string(i) + "]";
            if (!missing[i].is_string()) Fail(where, "expected \"p0\" to \"p9\"");
            const std::string slot = missing[i].get<std::string>();
            if (slot.size() != 2 || slot[0] != 'p' || slot[1] < '0' || slot[1] > '9')
                Fail(where, "expected \"p0\" to \"p9\"");
            script.missing.set(static_cast<size_t>(slot[1] - '0'));
        }
    }
    // The list must be present but may be empty; such a script reads well and plays nothing.
    if (!json.contains("steps") || !json["steps"].is_array()) Fail(name, "\"steps\" must be a list of steps");
    const Json& steps = json["steps"];
    for (size_t i = 0; i < steps.size(); ++i) {
        SessionStep step;
        step.place = "steps[" + std::to_string(i) + "]";
        const Json& item = steps[i];
        const std::string where = name + ": " + step.place;
        if (!item.is_object() || !item.contains("do") || !item["do"].is_string())
            Fail(where, "a step is an object with \"do\" naming what to do");
        const std::string word = item["do"].get<std::string>();
        step.row = FindStep(word);
        if (!step.row) Fail(where, "unknown step \"" + word + "\"");
        // "do" is accepted for every step, so a row's key set need not list it.
        for (auto it = item.begin(); it != item.end(); ++it) {
            if (it.key() != "do" && !step.row->keys.count(it.key()))
                Fail(where, "unknown key \"" + it.key() + "\" for \"" + word + "\"");
        }
        // The step keeps its own copy, since its values are parsed in the second pass and its "do"
        // word is read again when times are reported.
        step.json = item;
        script.steps.push_back(std::move(step));
    }
    // Every step's values are read and checked now, so that a mistake stops the script before it
    // starts.
    for (SessionStep& step : script.steps) {
        // The parse gets only the step's place for its messages; Named adds the script's name in
        // front. The checks above throw outside Named and therefore put the name in themselves.
        Named(script, [&] {
            step.values = step.row->parse(StepInput{step.json, step.place, script.folder});
        });
    }
    return script;
}

SessionScript ReadSessionScript(const fs::path& file) {
    const std::string name = file.string();
    const std::string text = ReadInputFile(file, kMaxDocumentBytes, "script");
    const Json json = ParseBoundedJson(text, name);
    // Paths in the script are taken from its folder: "s.json" has the current one.
    std::error_code error;
    // The error_code form does not throw. If no absolute path can be formed, the parent of the
    // path as given is used, which is empty for a bare file name.
    const fs::path full = fs::absolute(file, error);
    SessionScript script = SessionScriptFromJson(json, (error ? file : full).parent_path(), name);
    script.file = file;
    return script;
}

bool ScriptDumpsJournalEntries(const SessionScript& script) {
    for (const SessionStep& step : script.steps) {
        // A dump step is recognised by its run function, and that test must come first: only then
        // do the values have the type DumpWantsJournalEntries reads.
        if (step.row->run == RunDump && DumpWantsJournalEntries(step.values)) return true;
    }
    return false;
}

void PlaySession(const SessionScript& script, ReferenceHost& host, std::ostream& out,
                 const StepTimeSink& times) {
    // A script that dumps the journal's entries gets them, all of them, from here on.
    if (ScriptDumpsJournalEntries(script)) host.Journal().KeepEntries(true);
    Json replies = Json::array();
    std::unique_ptr<HeadlessView> view;
    for (const SessionStep& step : script.steps) {
        const auto start = std::chrono::steady_clock::now();
        // An exception leaves the loop at once, so later steps do not run and the failed one is
        // not timed.
        Named(script, [&] {
            step.row->run(step.values, StepContext{host, step.place, script.folder, out, replies, view});
        });
        // Without a sink the memory readings are not taken either.
        if (!times) continue;
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        times(StepTime{step.place, step.json.at("do").get<std::string>(), took.count(), ResidentKiB(),
                       PeakResidentKiB()});
    }
}

}  // namespace korax::host
