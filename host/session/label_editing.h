#pragma once
// Session steps in which the user edits labels through the host (the format is in docs/reference.md):
//
//   {"do": "addFixed", "ui": [...], "pick": [x, y], "name": "N"}   a new fixed label
//   {"do": "editFixed", "nodes": ["A", ...], "ui": [...], "pick": [x, y]}   existing ones
//   {"do": "save", "file": "F"}                                      write the document
//
// and the signboard steps of signboard_steps.h. They work on the document opened last; their rows
// are in step_table.cpp. "ui" is
// the scripted driver's list of steps for the dialog (platform/ui/scripted_driver.h; a relative
// path is taken from the script's folder); "pick" is the view pixel the pick button picks
// (default: the pointer). What each step got, with the message boxes shown, goes into the
// session's replies.
//
// A step's values are checked before the session starts. While it plays, a ui step that cannot
// be carried out, or ui steps left over once the dialog closed, fail the step before anything is
// stored.

#include <any>

#include "host/session/step_table.h"

namespace korax::host {

std::any ParseAddFixed(const StepInput& input);
std::any ParseEditFixed(const StepInput& input);
// Both fixed-label steps.
void RunFixedLabelEdit(const std::any& values, const StepContext& context);
std::any ParseSave(const StepInput& input);
void RunSave(const std::any& values, const StepContext& context);

}  // namespace korax::host
