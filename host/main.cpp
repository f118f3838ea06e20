// korax-host: the reference host of the label plug-in. Today: its command-line tools.

#include <CLI/CLI.hpp>
#include <exception>
#include <iostream>

#include "host/cli/command.h"
#include "host/cli/doc_command.h"
#include "host/cli/label_command.h"
#include "host/cli/library_command.h"
#include "host/cli/render_command.h"
#include "host/cli/run_command.h"
#include "host/host_error.h"
#include "host/viewer/view_command.h"

// Parsing and running are separate steps with separate error paths. The commands are registered
// before the parse, which demands exactly one of them; app.exit then prints help or a usage error
// and supplies the exit code, 0 for help. An exception thrown by the action is printed on stderr
// and gives 1, and an action still empty after the parse gives 0.
int main(int argc, char** argv) {
    CLI::App app{"korax-host: the reference host of the label plug-in"};
    app.require_subcommand(1);
    korax::host::CommandAction action;
    korax::host::AddLabelCommand(app, action);
    korax::host::AddDocCommand(app, action);
    korax::host::AddRunCommand(app, action);
    korax::host::AddLibraryCommand(app, action);
    korax::host::AddRenderCommand(app, action);
    korax::host::AddViewCommand(app, action);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    try {
        return action ? action() : 0;
    } catch (const korax::host::HostError& e) {
        std::cerr << "korax-host: " << e.what() << "\n";
    } catch (const std::exception& e) {
        std::cerr << "korax-host: " << e.what() << "\n";
    }
    return 1;
}
