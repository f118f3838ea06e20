#pragma once
// Session scripts: a JSON list of steps that a host plays against the plug-in, as a user of the
// host application would act (start the scene, open a document, resize, move the camera and the
// pointer, click, press keys, change options, send messages, let time pass) with dumps of the
// host's state in between. The format is described in docs/reference.md.
//
// Reading is strict and happens before anything runs: an unknown step or key, a wrong type or a
// missing value is an error that names its place ("steps[3].eye: expected 3 numbers"). Paths in
// a script are taken relative to the script's folder. The steps are the rows of step_table.h.

#include <any>
#include <bitset>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/services/reference_host.h"
#include "host/session/step_times.h"

namespace korax::host {

inline constexpr const char* kSessionFormat = "korax-session";
inline constexpr int kSessionVersion = 1;

struct StepRow;

struct SessionStep {
    const StepRow* row = nullptr;  // what the step is (step_table.h)
    std::string place;             // "steps[3]"
    nlohmann::ordered_json json;   // the step as written
    std::any values;               // what its row's parse read from it, for its run
};

struct SessionScript {
    std::string name;  // how errors name the script: its file as given
    std::filesystem::path file;
    std::filesystem::path folder;
    std::bitset<10> missing;
    std::vector<SessionStep> steps;
};

// Throws HostError naming the file and the place.
SessionScript ReadSessionScript(const std::filesystem::path& file);
SessionScript SessionScriptFromJson(const nlohmann::ordered_json& json, const std::filesystem::path& folder,
                                    const std::string& name);

// Plays every step on a host whose plug-in is loaded. Dumps without a file go to `out`. Throws
// HostError naming the step when one cannot be done (a document that does not load, a dump file
// that cannot be written).
// True when a dump step of the script asks for the journal's entries.
bool ScriptDumpsJournalEntries(const SessionScript& script);
// Plays the steps; keeps the journal's entries when the script dumps them. With `times` set, each
// step played is reported to it when it ends (a step that fails is not).
void PlaySession(const SessionScript& script, ReferenceHost& host, std::ostream& out,
                 const StepTimeSink& times = {});

}  // namespace korax::host
