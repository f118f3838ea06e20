#pragma once
// The manual page korax-host(1) and the bash completion script, both written from the command
// line's own definitions, so they name exactly the commands and options the program takes. The
// build writes them with the hidden option `--write-docs FOLDER`.

#include <CLI/CLI.hpp>
#include <iosfwd>
#include <string>

namespace korax::host {

// roff source of the manual page for `app` (the root command) and every subcommand below it.
void WriteManualPage(const CLI::App& app, const std::string& version, std::ostream& out);
// A bash script that completes the subcommands of every level, their options, and file names
// for option values and operands.
void WriteBashCompletion(const CLI::App& app, std::ostream& out);

// Adds `--write-docs FOLDER` to `app` (hidden from --help): writes FOLDER/korax-host.1 and
// FOLDER/korax-host.bash-completion and exits with status 0. Call it after every subcommand is
// added.
void AddWriteDocsOption(CLI::App& app, const std::string& version);

}  // namespace korax::host
