// korax-host: the reference host of the label plug-in. Today: its command-line tools.

#include <CLI/CLI.hpp>
#include <exception>
#include <iostream>

#include "host/cli/command.h"
#include "host/cli/doc_command.h"
#include "host/cli/label_command.h"
#include "host/cli/library_command.h"
#include "host/cli/manual.h"
#include "host/cli/render_command.h"
#include "host/cli/run_command.h"
#include "host/cli/usage.h"
#include "host/host_error.h"
#include "host/viewer/view_command.h"

#ifndef KORAX_VERSION
#error "the build gives the project's version as KORAX_VERSION"
#endif

int main(int argc, char** argv) {
    // Named, so that usage lines say "korax-host" however the program was started.
    CLI::App app{"korax-host: the reference host of the label plug-in", "korax-host"};
    app.set_version_flag("--version", "korax-host " KORAX_VERSION);
    app.require_subcommand(1);
    korax::host::CommandAction action;
    korax::host::AddLabelCommand(app, action);
    korax::host::AddDocCommand(app, action);
    korax::host::AddRunCommand(app, action);
    korax::host::AddLibraryCommand(app, action);
    korax::host::AddRenderCommand(app, action);
    korax::host::AddViewCommand(app, action);
    korax::host::AddWriteDocsOption(app, KORAX_VERSION);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return korax::host::ReportParseError(app, e, std::cout, std::cerr);
    } catch (const std::exception& e) {
        korax::host::PrintErrorLines(std::cerr, e.what());
        return korax::host::kFailedStatus;
    }
    try {
        return action ? action() : 0;
    } catch (const korax::host::UsageError& e) {
        std::cout.flush();
        korax::host::PrintErrorLines(std::cerr, e.what());
        return korax::host::kUsageStatus;
    } catch (const std::exception& e) {
        std::cout.flush();
        korax::host::PrintErrorLines(std::cerr, e.what());
    }
    return korax::host::kFailedStatus;
}
