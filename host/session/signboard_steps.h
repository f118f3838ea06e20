#pragma once
// Session steps in which the user works with signboards through the host (the format is in
// docs/reference.md):
//
//   {"do": "manageSignboards", "ui": [...], "pick": [x, y], "library": "DIR"}
//       the library's manager window (CLabelProc::ManagePicLabel); its draw command places the
//       item at the point picked under `pick` (default: the pointer) in the document opened last
//   {"do": "selectSignboard", "ui": [...], "library": "DIR"}
//       the selection window (CLabelProc::SelectPicLabel); the reply holds the chosen record
//   {"do": "editSignboards", "nodes": ["A", ...], "ui": [...], "library": "DIR"}
//       the configuration dialog for each placed signboard named (CLabelProc::EditPicLable), one
//       after another; what was confirmed is stored back into its node
//
// "library" (optional) is the library folder from this step on, for the rest of the process,
// relative to the script's folder; without it the library is where the resource manager finds it
// (KORAX_LIBRARY_DIR, else beside the host). What goes into the document is stored only when the
// user's steps all played (the library keeps what its window stored all the same), then the
// change is announced so that the plug-in shows it. Their rows are in step_table.cpp.

#include <any>

#include "host/session/step_table.h"

namespace korax::host {

std::any ParseManageSignboards(const StepInput& input);
void RunManageSignboards(const std::any& values, const StepContext& context);
std::any ParseSelectSignboard(const StepInput& input);
void RunSelectSignboard(const std::any& values, const StepContext& context);
std::any ParseEditSignboards(const StepInput& input);
void RunEditSignboards(const std::any& values, const StepContext& context);

}  // namespace korax::host
