#pragma once
// Byte buffers as hexadecimal text, the form the command line shows and takes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korax::host {

// Lower-case, two digits per byte, no separators.
std::string ToHex(const std::vector<unsigned char>& bytes);

// Takes digits of either case, two per byte, nothing else. On failure returns nullopt and
// describes the first problem in `error`.
std::optional<std::vector<unsigned char>> FromHex(std::string_view text, std::string& error);

}  // namespace korax::host
