#pragma once
// The two label records as JSON objects and as stored buffers.
//
// JSON keys are the records' field names; only the fields a buffer stores are accepted and
// printed. Encoding goes through the plug-in's `GetDataIntoBuffer`, decoding through its
// `SetDataFromBuffer`, so the host never writes a stored byte itself.

#include <exception>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korax::host {

using Json = nlohmann::ordered_json;

enum class RecordKind { Fixed, Signboard };

// "fixed" or "signboard".
std::optional<RecordKind> ParseRecordKind(std::string_view word);
const char* RecordKindWord(RecordKind kind);
// The model type caption a document node of this kind carries: "固定名标注" or "标识牌标注".
const char* ModelTypeCaption(RecordKind kind);
std::optional<RecordKind> KindOfCaption(std::string_view caption);

// nlohmann's parse error text without its "[json.exception…] " prefix, e.g. "parse error at
// line 1, column 12: syntax error while parsing object - unexpected end of input; expected '}'".
std::string JsonParseErrorText(const std::exception& error);

// Parses record JSON text; throws HostError for malformed JSON or a value that is not an object.
Json ParseRecordJson(std::string_view text);

// Builds the record from `fields` (absent keys keep the record's defaults) and returns its
// buffer. Throws HostError naming the key for an unknown key or a value of the wrong type.
std::vector<unsigned char> EncodeRecord(RecordKind kind, const Json& fields);

// Decodes a buffer into the record's fields in declaration order. Throws HostError naming the
// field at which the data ended when the record refuses the buffer.
Json DecodeRecord(RecordKind kind, const std::vector<unsigned char>& buffer);

// The name of the record's first number field that holds no finite number (NaN or an infinity),
// or null when every one does. `fields` as EncodeRecord takes them.
const char* FirstNonFiniteField(RecordKind kind, const Json& fields);

}  // namespace korax::host
