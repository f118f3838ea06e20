#include "host/document/json_text.h"

#include <algorithm>

namespace korax::host {

namespace {

using Json = nlohmann::ordered_json;

std::string Scalar(const Json& json) {
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool IsFlatArray(const Json& json) {
    return json.is_array() && std::all_of(json.begin(), json.end(), [](const Json& item) {
               return item.is_number() || item.is_boolean() || item.is_null();
           });
}

// Past this depth values are written on one line, so that indentation cannot make the text grow
// faster than the document (a deep chain of nodes would otherwise cost its depth in spaces per line).
constexpr int kIndentedDepth = 24;

void Write(const Json& json, int depth, std::string& out) {
    if (depth >= kIndentedDepth) {
        out += Scalar(json);
        return;
    }
    const std::string inner(2 * (depth + 1), ' ');
    const std::string outer(2 * depth, ' ');
    if (json.is_object() && !json.empty()) {
        out += "{\n";
        bool first = true;
        for (auto it = json.begin(); it != json.end(); ++it) {
            if (!first) out += ",\n";
            first = false;
            out += inner;
            out += Scalar(it.key());
            out += ": ";
            Write(it.value(), depth + 1, out);
        }
        out += "\n" + outer + "}";
    } else if (json.is_array() && !json.empty() && !IsFlatArray(json)) {
        out += "[\n";
        for (size_t i = 0; i < json.size(); ++i) {
            if (i > 0) out += ",\n";
            out += inner;
            Write(json[i], depth + 1, out);
        }
        out += "\n" + outer + "]";
    } else if (json.is_array()) {
        out += "[";
        for (size_t i = 0; i < json.size(); ++i) out += (i > 0 ? ", " : "") + Scalar(json[i]);
        out += "]";
    } else {
        out += Scalar(json);
    }
}

}  // namespace

std::string PrettyJson(const nlohmann::ordered_json& json) {
    std::string out;
    Write(json, 0, out);
    return out;
}

void AppendPrettyJson(const nlohmann::ordered_json& json, int depth, std::string& out) {
    Write(json, depth, out);
}

}  // namespace korax::host
