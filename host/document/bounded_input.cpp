/*
 * Reads outside files and JSON text within fixed limits and turns each failure it handles into a
 * HostError that says what went wrong. ParseBoundedJson scans the raw text for excess nesting
 * first and only then hands it to nlohmann, whose exceptions it rewords. Failures found in the
 * text are placed by line and column, worked out from a byte offset by rescanning the text from
 * its start.
 */
#include "host/document/bounded_input.h"

#include "host/host_error.h"
#include "host/records/label_records.h"
#include "platform/native_file.h"

namespace korax::host {

namespace {

struct TextPlace {
    size_t line = 1;
    size_t column = 1;
};

TextPlace PlaceOf(std::string_view text, size_t offset) {
    TextPlace place;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++place.line;
            place.column = 1;
        } else {
            ++place.column;
        }
    }
    return place;
}

std::string Where(std::string_view text, size_t offset) {
    const TextPlace place = PlaceOf(text, offset);
    return "line " + std::to_string(place.line) + ", column " + std::to_string(place.column);
}

// The offset of the bracket that opens one level too many, or npos. Brackets inside strings do
// not count; a malformed text is left to the parser to describe.
size_t FirstTooDeep(std::string_view text) {
    size_t depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Skips the escaped character, so that \" does not end the string.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Counts before comparing: kMaxJsonDepth open brackets pass and the next one is
            // reported.
            if (++depth > kMaxJsonDepth) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::string_view::npos;
}

// nlohmann names no place for a number out of range; its text says which token it was.
std::string OutOfRangeText(std::string_view text, const std::string& what) {
    // The token is what stands between the first two single quotes of the message. Without such a
    // pair, or when the text does not contain the token, the message goes out without a place.
    const size_t open = what.find('\'');
    const size_t close = open == std::string::npos ? std::string::npos : what.find('\'', open + 1);
    if (close == std::string::npos) return what;
    const std::string token = what.substr(open + 1, close - open - 1);
    const size_t at = token.empty() ? std::string_view::npos : text.find(token);
    if (at == std::string_view::npos) return what;
    return what + " at " + Where(text, at);
}

}  // namespace

std::string ReadInputFile(const std::filesystem::path& file, size_t limit, const char* what) {
    std::string bytes;
    const std::string why = ReadRegularFile(file.string(), limit, bytes);
    if (!why.empty())
        throw HostError(std::string("cannot open ") + what + " '" + file.string() + "': " + why);
    return bytes;
}

nlohmann::ordered_json ParseBoundedJson(std::string_view text, const std::string& name) {
    const std::string prefix = (name.empty() ? std::string() : name + ": ") + "malformed JSON: ";
    if (const size_t deep = FirstTooDeep(text); deep != std::string_view::npos) {
        throw HostError(prefix + "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels at " +
                        Where(text, deep));
    }
    try {
        return nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::ordered_json::parse_error& e) {
        throw HostError(prefix + JsonParseErrorText(e));
    } catch (const nlohmann::ordered_json::out_of_range& e) {
        throw HostError(prefix + OutOfRangeText(text, JsonParseErrorText(e)));
    } catch (const nlohmann::ordered_json::exception& e) {
        // The two handlers above catch classes derived from this one, so this one has to stay
        // last.
        throw HostError(prefix + JsonParseErrorText(e));
    }
}

}  // namespace korax::host
