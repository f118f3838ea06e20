#pragma once
// korax-host render DOC --out FILE.png: the view of a document with the plug-in's labels and
// overlays, as a picture.

#include <CLI/CLI.hpp>

#include "host/cli/command.h"

namespace korax::host {

void AddRenderCommand(CLI::App& app, CommandAction& action);

}  // namespace korax::host
