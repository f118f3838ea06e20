#pragma once
// The one error type of the host's tools: a message for a single line on stderr.

#include <stdexcept>
#include <string>

namespace korax::host {

class HostError : public std::runtime_error {
  public:
    explicit HostError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace korax::host
