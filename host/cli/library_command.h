#pragma once
// korax-host library list|show|add|remove: managing the signboard picture library.

#include <CLI/CLI.hpp>

#include "host/cli/command.h"

namespace korax::host {

void AddLibraryCommand(CLI::App& app, CommandAction& action);

}  // namespace korax::host
