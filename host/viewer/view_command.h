#pragma once
// korax-host view [DOCUMENT]: the viewer (viewer.h) on the command line.

#include <CLI/CLI.hpp>

#include "host/cli/command.h"

namespace korax::host {

void AddViewCommand(CLI::App& app, CommandAction& action);

}  // namespace korax::host
