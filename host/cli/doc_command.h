#pragma once
// korax-host doc new|add-fixed|add-signboard|add-building|dump: keeping host documents.

#include <CLI/CLI.hpp>

#include "host/cli/command.h"

namespace korax::host {

void AddDocCommand(CLI::App& app, CommandAction& action);

}  // namespace korax::host
