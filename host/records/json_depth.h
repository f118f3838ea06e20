#pragma once
// How deep JSON nests, measured without recursion. Every reader of JSON from outside (documents,
// session scripts, record text) refuses what nests deeper than its own walk may go, whoever
// parsed the value and whatever they checked before.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string_view>

namespace korax::host {

// Deeper nesting than any document or script the host writes or reads by hand.
inline constexpr size_t kMaxJsonDepth = 256;

// The offset in JSON text of the bracket that opens one level more than `limit`, or npos.
// Brackets inside strings do not count; a malformed text is left to the parser to describe.
size_t FirstTooDeepBracket(std::string_view text, size_t limit = kMaxJsonDepth);

// Whether a parsed value nests more than `limit` arrays or objects inside one another.
bool NestedDeeperThan(const nlohmann::ordered_json& json, size_t limit = kMaxJsonDepth);

}  // namespace korax::host
