#pragma once
// How korax-host reports what went wrong: every line on stderr starts "korax-host: ", usage
// errors (CLI11's own message) exit with status 2, a failed command with status 1.

#include <CLI/CLI.hpp>
#include <iosfwd>
#include <string>

#include "host/host_error.h"

namespace korax::host {

inline constexpr int kFailedStatus = 1;
inline constexpr int kUsageStatus = 2;

// An option's value the command cannot take (malformed, out of range, not one of its choices),
// found after parsing: status 2 like CLI11's own usage errors, with the command's own message.
class UsageError : public HostError {
  public:
    using HostError::HostError;
};

// Writes `text` to `err`, each of its lines prefixed with "korax-host: ".
void PrintErrorLines(std::ostream& err, const std::string& text);

// Reports a parse error of `app`: help and version go to stdout with status 0; anything else is
// one line "korax-host: <CLI11's message> (see '<command> --help')" on `err`, status 2.
int ReportParseError(const CLI::App& app, const CLI::ParseError& error, std::ostream& out, std::ostream& err);

}  // namespace korax::host
