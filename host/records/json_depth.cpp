/*
 * Measures JSON nesting with loops instead of recursion, so deep input cannot exhaust the call
 * stack. One function scans raw text before parsing, the other walks a parsed value.
 */
#include "host/records/json_depth.h"

#include <utility>
#include <vector>

namespace korax::host {

size_t FirstTooDeepBracket(std::string_view text, size_t limit) {
    size_t depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Skips the escaped character, so an escaped quote does not end the string.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::string_view::npos;
}

bool NestedDeeperThan(const nlohmann::ordered_json& json, size_t limit) {
    // Containers still to look into, each with its own depth.
    std::vector<std::pair<const nlohmann::ordered_json*, size_t>> pending{{&json, 1}};
    while (!pending.empty()) {
        const auto [value, depth] = pending.back();
        pending.pop_back();
        if (!value->is_structured()) continue;
        // The outermost container has depth 1, so a limit of 1 accepts [1] and refuses [[1]].
        if (depth > limit) return true;
        for (const auto& item : *value) {
            if (item.is_structured()) pending.emplace_back(&item, depth + 1);
        }
    }
    return false;
}

}  // namespace korax::host
