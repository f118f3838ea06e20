#pragma once
// The session steps, one row each in step_table.cpp: the word a script names the step by
// ("do"), the keys it may carry besides "do", how its values are read and how it plays.
//
// Reading happens when the script is read, before anything plays, and needs no host: every
// value a step takes is checked there and kept. Playing gets those values and the host; what it
// still refuses (a document that does not load, a file that cannot be written) depends on the
// host or the files at that time. Both throw HostError naming the step or one of its keys.
//
// A new step is one row of the table and its two functions.

#include <any>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <string>
#include <string_view>

#include "host/services/reference_host.h"

namespace korax::host {

class HeadlessView;

// What reading a step sees.
struct StepInput {
    const nlohmann::ordered_json& json;   // the step as written
    const std::string& place;             // "steps[3]"
    const std::filesystem::path& folder;  // the script's folder
};

// What a step plays on.
struct StepContext {
    ReferenceHost& host;
    const std::string& place;
    const std::filesystem::path& folder;  // the script's folder
    std::ostream& out;                    // where dumps without a file go
    nlohmann::ordered_json& replies;      // what the steps got so far, for the dumps
    std::unique_ptr<HeadlessView>& view;  // the renderer, made at the first render step
};

// A step's values as its parse returned them, for its run (ValuesOf).
using StepParse = std::any (*)(const StepInput& input);
using StepRun = void (*)(const std::any& values, const StepContext& context);

struct StepRow {
    std::string_view name;
    std::set<std::string> keys;
    StepParse parse;
    StepRun run;
};

// The row of the step named `word`; null when there is none.
const StepRow* FindStep(std::string_view word);

// In a run: the values of the type its parse returned.
template <class Values>
const Values& ValuesOf(const std::any& values) {
    return std::any_cast<const Values&>(values);
}

}  // namespace korax::host
