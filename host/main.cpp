// korax-host: the reference host of the label plug-in. Today: its command-line tools.

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>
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

namespace {

int RunCommandLine(int argc, char** argv);

// What a command printed counts only once it has reached its file: standard output is flushed
// and closed here, and a write that failed on it (a full disk, a file size limit) fails the command
// with one line. A failure on standard error itself can only be told by the status.
int FinishOutput(int status) {
    std::cout.flush();
    bool written = !std::cout.fail();
    int why = written ? 0 : errno;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        if (written) why = errno;
        written = false;
    }
    if (std::fclose(stdout) != 0 && written) {
        why = errno;
        written = false;
    }
    if (!written) {
        // A command that failed already said why in its own line.
        if (status == 0) {
            std::cerr << "korax-host: cannot write to standard output: "
                      << (why != 0 ? std::strerror(why) : "write error") << '\n';
        }
        status = korax::host::kFailedStatus;
    }
    std::cerr.flush();
    if (std::cerr.fail() || std::fflush(stderr) != 0 || std::ferror(stderr))
        status = korax::host::kFailedStatus;
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    return FinishOutput(RunCommandLine(argc, argv));
}

namespace {

int RunCommandLine(int argc, char** argv) {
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

}  // namespace
