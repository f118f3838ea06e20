#pragma once
// korax-host run SCRIPT.json: loads the plug-in and plays a session script against it.

#include <CLI/CLI.hpp>

#include "host/cli/command.h"

namespace korax::host {

void AddRunCommand(CLI::App& app, CommandAction& action);

}  // namespace korax::host
