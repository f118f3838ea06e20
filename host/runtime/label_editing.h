#pragma once
// Session steps in which the user edits labels through the host (the format is in docs/reference.md):
//
//   {"do": "addFixed", "ui": [...], "pick": [x, y], "name": "N"}   a new fixed label
//   {"do": "editFixed", "nodes": ["A", ...], "ui": [...], "pick": [x, y]}   existing ones
//   {"do": "save", "file": "F"}                                      write the document
//
// and the signboard steps of signboard_steps.h. They work on the document opened last. "ui" is
// the scripted driver's list of steps for the dialog (platform/ui/scripted_driver.h; a relative
// path is taken from the script's folder); "pick" is the view pixel the pick button picks
// (default: the pointer). What each step got, with the message boxes shown, goes into the
// session's replies.
//
// A step's values are checked before the session starts. While it plays, a ui step that cannot
// be carried out, or ui steps left over once the dialog closed, fail the step before anything is
// stored.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>

#include "host/runtime/reference_host.h"

namespace korax::host {

bool IsLabelEditingStep(std::string_view word);
// The keys the step may carry besides "do".
const std::set<std::string>& LabelEditingStepKeys(std::string_view word);

struct LabelEditingContext {
    ReferenceHost* host = nullptr;  // null: only check the step
    std::filesystem::path folder;   // the script's folder
    nlohmann::ordered_json* replies = nullptr;
};

// Throws HostError naming `place` (or one of its keys).
void RunLabelEditingStep(const LabelEditingContext& context, const nlohmann::ordered_json& step,
                         const std::string& place);

}  // namespace korax::host
