#pragma once
// korax-host label encode|decode fixed|signboard …: label record buffers as hexadecimal.

#include <CLI/CLI.hpp>

#include "host/cli/command.h"

namespace korax::host {

void AddLabelCommand(CLI::App& app, CommandAction& action);

}  // namespace korax::host
