#pragma once
// How the command line's subcommands hand their work to main: parsing only records what to do,
// then main runs it, so every tool reports its errors the same way.

#include <functional>

namespace korax::host {

// Returns the process exit status; throws HostError for a one-line failure (status 1).
using CommandAction = std::function<int()>;

}  // namespace korax::host
