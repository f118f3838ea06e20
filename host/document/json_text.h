#pragma once
// JSON text as people read it: objects one key a line, short arrays of numbers on one line.

#include <nlohmann/json.hpp>
#include <string>

namespace korax::host {

// Two-space indentation (values nested deeper than 24 levels on one line, so the text stays
// linear in the document), UTF-8 left unescaped; arrays holding only numbers, booleans or nulls
// stay on one line ("[10.0, -5.0, 0.0]"). Ends without a newline.
std::string PrettyJson(const nlohmann::ordered_json& json);

// Appends the same text of `json` as it stands `depth` levels deep in a larger value (its inner
// lines indented for that depth, its first line not), so a long array can be written an item at a
// time.
void AppendPrettyJson(const nlohmann::ordered_json& json, int depth, std::string& out);

}  // namespace korax::host
