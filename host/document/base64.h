#pragma once
// Base64 (standard alphabet, padded) for the byte buffers a document stores.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korax::host {

std::string ToBase64(const std::vector<unsigned char>& bytes);

// Strict: only the standard alphabet, length a multiple of four, '=' only as final padding and
// unused bits zero, so every buffer has exactly one text form. On failure returns nullopt and
// describes the problem in `error`.
std::optional<std::vector<unsigned char>> FromBase64(std::string_view text, std::string& error);

}  // namespace korax::host
