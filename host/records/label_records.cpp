/*
 * Converts label records between JSON objects and the byte buffers the record classes write. Two
 * tables pair field names with member pointers, and the same tables drive filling a record,
 * printing it and searching it for non-finite values. Encoding fills a record from JSON and asks
 * it for its bytes; decoding hands it the bytes and prints its fields, or reports where the buffer
 * broke off. ParseRecordJson turns text into the object that encoding expects. Bad input ends in a
 * HostError.
 */
#include "host/records/label_records.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <variant>

#include "host/host_error.h"
#include "host/records/json_depth.h"
#include "host/records/record_layout.h"
#include "sdk/label_proc.h"

namespace korax::host {

namespace {

using KORAXAppLabel::CLabelProc;
using FixedLabel = CLabelProc::FixedLabel;
using PicLabel = CLabelProc::PicLabel;

// The type held in the variant selects the Assign overload when reading and the branch of
// RecordToJson when writing. A field of a further type needs a new alternative here and handling
// in both places.
template <class Record>
struct Field {
    const char* name;
    std::variant<int32_t Record::*, double Record::*, bool Record::*, CString Record::*> member;
};

// Stored fields in declaration order; positionFixed, text0, itemId and lockRatio are not
// part of a buffer and so are not offered.
const Field<FixedLabel> kFixedFields[] = {
    {"x", &FixedLabel::x},
    {"y", &FixedLabel::y},
    {"z", &FixedLabel::z},
    {"text", &FixedLabel::text},
    {"limitDistance", &FixedLabel::limitDistance},
    {"maxDistance", &FixedLabel::maxDistance},
    {"heightPixels", &FixedLabel::heightPixels},
    {"factor", &FixedLabel::factor},
    {"version", &FixedLabel::version},
};

// These names are the only keys FillRecord accepts for a signboard, and RecordToJson writes one
// entry per row.
const Field<PicLabel> kSignboardFields[] = {
    {"name", &PicLabel::name},
    {"picture", &PicLabel::picture},
    {"x", &PicLabel::x},
    {"y", &PicLabel::y},
    {"z", &PicLabel::z},
    {"height", &PicLabel::height},
    {"width", &PicLabel::width},
    {"limitDistance", &PicLabel::limitDistance},
    {"maxDistance", &PicLabel::maxDistance},
    {"hintText", &PicLabel::hintText},
    {"version", &PicLabel::version},
};

PicLabel FreshSignboard() {
    PicLabel record;
    // The record promises no default size; a new signboard starts at 0 by 0 here.
    record.height = 0.0;
    record.width = 0.0;
    return record;
}

// JSON has no non-finite numbers; they travel as these words so every double round-trips.
Json DoubleToJson(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    return value;
}

std::string TypeError(const char* key, const char* wanted) {
    return std::string("field '") + key + "' must be " + wanted;
}

// Accepts a JSON number or one of the three words DoubleToJson writes. The words must match
// exactly: "nan" falls through to the same error as a wrong type.
void Assign(const char* key, const Json& value, double& out) {
    if (value.is_number()) {
        out = value.get<double>();
        return;
    }
    if (value.is_string()) {
        const std::string& word = value.get_ref<const std::string&>();
        if (word == "NaN") return void(out = std::numeric_limits<double>::quiet_NaN());
        if (word == "Infinity") return void(out = std::numeric_limits<double>::infinity());
        if (word == "-Infinity") return void(out = -std::numeric_limits<double>::infinity());
    }
    throw HostError(TypeError(key, "a number"));
}

void Assign(const char* key, const Json& value, int32_t& out) {
    bool fits = false;
    // Tested first because the library counts unsigned numbers as integers too. Read as signed,
    // 18446744073709551615 would become -1 and seem to fit. 2147483647 passes here and 2147483648
    // does not.
    if (value.is_number_unsigned()) {
        fits = value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
    } else if (value.is_number_integer()) {
        int64_t v = value.get<int64_t>();
        fits = v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
    } else {
        throw HostError(TypeError(key, "an integer"));
    }
    if (!fits) throw HostError(TypeError(key, "a 32-bit signed integer"));
    out = static_cast<int32_t>(value.get<int64_t>());
}

// The numbers 0 and 1 are refused, not converted.
void Assign(const char* key, const Json& value, bool& out) {
    if (!value.is_boolean()) throw HostError(TypeError(key, "true or false"));
    out = value.get<bool>();
}

void Assign(const char* key, const Json& value, CString& out) {
    if (!value.is_string()) throw HostError(TypeError(key, "a string"));
    const std::string& utf8 = value.get_ref<const std::string&>();
    // A stored text ends at its first zero code unit, so one inside would be cut off on reading.
    if (utf8.find('\0') != std::string::npos) throw HostError(TypeError(key, "a string without U+0000"));
    out = CString::FromUtf8(utf8);
}

// Fields the JSON leaves out keep the value the record came with. Assignment follows the JSON's
// order and stops at the first error, so a throw can leave the record half filled; the callers
// here fill a local record that is then discarded.
template <class Record, size_t N>
void FillRecord(Record& record, const Field<Record> (&fields)[N], const Json& json) {
    if (!json.is_object()) throw HostError("the record must be a JSON object");
    for (auto it = json.begin(); it != json.end(); ++it) {
        const Field<Record>* field = nullptr;
        for (const auto& f : fields) {
            if (it.key() == f.name) field = &f;
        }
        // An unknown key is an error, so a misspelt name cannot pass as a field left at its
        // default.
        if (!field) throw HostError("unknown field '" + it.key() + "'");
        std::visit([&](auto member) { Assign(field->name, it.value(), record.*member); }, field->member);
    }
}

template <class Record, size_t N>
Json RecordToJson(const Record& record, const Field<Record> (&fields)[N]) {
    Json json = Json::object();
    for (const auto& f : fields) {
        std::visit(
            [&](auto member) {
                const auto& value = record.*member;
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, double>) {
                    json[f.name] = DoubleToJson(value);
                } else if constexpr (std::is_same_v<T, CString>) {
                    json[f.name] = value.ToUtf8();
                } else {
                    json[f.name] = value;
                }
            },
            f.member);
    }
    return json;
}

// Picks the most exact message available. An empty buffer is answered first; otherwise the layout
// is searched for the field in which the bytes run out. If the layout shows no such field, the
// message gives only the size and the record's refusal.
[[noreturn]] void ThrowUndecodable(RecordKind kind, std::span<const LayoutField> layout,
                                   const std::vector<unsigned char>& buffer) {
    std::string what =
        std::string("cannot decode ") + (kind == RecordKind::Fixed ? "fixed label" : "signboard");
    if (buffer.empty()) throw HostError(what + ": the buffer is empty (it ends before field 'version')");
    LayoutBreak at = FindLayoutBreak(layout, buffer);
    if (!at.field)
        throw HostError(what + ": the record refused the " + std::to_string(buffer.size()) + "-byte buffer");
    throw HostError(what + ": the " + std::to_string(buffer.size()) + "-byte buffer ends inside field '" +
                    at.field->name + "' (which starts at byte " + std::to_string(at.fieldOffset) + ")");
}

template <class Record>
std::vector<unsigned char> BufferOf(const Record& record) {
    std::vector<unsigned char> out;
    if (!record.GetDataIntoBuffer(out)) throw HostError("the record could not be encoded");
    return out;
}

// Returns the table's name for the first double that is NaN or infinite, or null when there is
// none.
template <class Record, size_t N>
const char* FirstNonFinite(const Record& record, const Field<Record> (&fields)[N]) {
    for (const auto& f : fields) {
        // Null for integer, boolean and text fields, which are skipped. The result points at a
        // member pointer, hence the two stars below.
        const auto* member = std::get_if<double Record::*>(&f.member);
        if (member && !std::isfinite(record.**member)) return f.name;
    }
    return nullptr;
}

}  // namespace

// Fills a record just as EncodeRecord does, so it throws for the same bad fields. The answer
// follows the table's order, not the JSON's: with z and then x both NaN, it is "x". The name is a
// string literal and outlives the record.
const char* FirstNonFiniteField(RecordKind kind, const Json& fields) {
    if (kind == RecordKind::Fixed) {
        FixedLabel record;
        FillRecord(record, kFixedFields, fields);
        return FirstNonFinite(record, kFixedFields);
    }
    PicLabel record = FreshSignboard();
    FillRecord(record, kSignboardFields, fields);
    return FirstNonFinite(record, kSignboardFields);
}

std::optional<RecordKind> ParseRecordKind(std::string_view word) {
    if (word == "fixed") return RecordKind::Fixed;
    if (word == "signboard") return RecordKind::Signboard;
    return std::nullopt;
}

const char* RecordKindWord(RecordKind kind) {
    return kind == RecordKind::Fixed ? "fixed" : "signboard";
}

const char* ModelTypeCaption(RecordKind kind) {
    return kind == RecordKind::Fixed ? "固定名标注" : "标识牌标注";
}

// Compares with ModelTypeCaption's own results, so the two directions cannot drift apart.
std::optional<RecordKind> KindOfCaption(std::string_view caption) {
    if (caption == ModelTypeCaption(RecordKind::Fixed)) return RecordKind::Fixed;
    if (caption == ModelTypeCaption(RecordKind::Signboard)) return RecordKind::Signboard;
    return std::nullopt;
}

std::string JsonParseErrorText(const std::exception& error) {
    std::string text = error.what();
    // The search runs backwards from the first space, so it finds the bracket closing the
    // library's prefix and not one later in the message. "[json.exception.parse_error.101] parse
    // error" becomes "parse error"; a text without that prefix is returned unchanged.
    size_t end = text.rfind("] ", text.find(' '));
    if (text.starts_with("[json.exception") && end != std::string::npos) text.erase(0, end + 2);
    return text;
}

Json ParseRecordJson(std::string_view text) {
    // Checked on the raw text, so nothing nested too deeply is ever built into a value. The offset
    // counts from 0 and the message from 1: after 256 open brackets, a 257th in a row is reported
    // at byte 257.
    if (const size_t deep = FirstTooDeepBracket(text); deep != std::string_view::npos) {
        throw HostError("malformed record JSON: nested deeper than " + std::to_string(kMaxJsonDepth) +
                        " levels at byte " + std::to_string(deep + 1));
    }
    Json json;
    // The field whose value is being read, for the errors the parser states without it.
    std::string field;
    const auto track = [&field](int, Json::parse_event_t event, Json& parsed) {
        // The key event comes before its value is read, so when a number fails, this holds the
        // latest key seen. Returning true keeps every parsed value.
        if (event == Json::parse_event_t::key && parsed.is_string()) field = parsed.get<std::string>();
        return true;
    };
    try {
        json = Json::parse(text, track);
    } catch (const Json::parse_error& e) {
        throw HostError("malformed record JSON: " + JsonParseErrorText(e));
    } catch (const Json::out_of_range& e) {
        // The only range error of parsing: a number beyond a double, which the text quotes.
        const std::string what = e.what();
        const size_t open = what.find('\'');
        // Without an opening quote, close stays npos and the message leaves the number out. With
        // '1e999' quoted, it reads "the number 1e999 is out of range".
        const size_t close = open == std::string::npos ? open : what.find('\'', open + 1);
        const std::string number =
            close == std::string::npos ? "" : " " + what.substr(open + 1, close - open - 1);
        throw HostError(
            "malformed record JSON: " + (field.empty() ? std::string() : "field '" + field + "': ") +
            "the number" + number + " is out of range");
    } catch (const Json::exception& e) {
        // This general handler has to come last, because the two types above derive from it.
        throw HostError("malformed record JSON: " + JsonParseErrorText(e));
    }
    if (!json.is_object()) throw HostError("the record must be a JSON object");
    return json;
}

// Fields missing from the JSON are encoded with the fresh record's values, so an empty object
// yields a buffer of defaults, with a signboard's height and width at 0.
std::vector<unsigned char> EncodeRecord(RecordKind kind, const Json& fields) {
    if (kind == RecordKind::Fixed) {
        FixedLabel record;
        FillRecord(record, kFixedFields, fields);
        return BufferOf(record);
    }
    PicLabel record = FreshSignboard();
    FillRecord(record, kSignboardFields, fields);
    return BufferOf(record);
}

// The result uses the same names and number words that FillRecord reads, so it can be edited and
// passed back to EncodeRecord.
Json DecodeRecord(RecordKind kind, const std::vector<unsigned char>& buffer) {
    if (kind == RecordKind::Fixed) {
        FixedLabel record;
        if (!record.SetDataFromBuffer(buffer)) ThrowUndecodable(kind, FixedLabelLayout(), buffer);
        return RecordToJson(record, kFixedFields);
    }
    PicLabel record = FreshSignboard();
    if (!record.SetDataFromBuffer(buffer)) ThrowUndecodable(kind, SignboardLayout(), buffer);
    return RecordToJson(record, kSignboardFields);
}

}  // namespace korax::host
