/*
 * Turns the JSON of session steps into typed values and plays those values against the host. Each
 * step has a Parse function, which checks the keys and returns the values in a std::any, and a Run
 * function, which must get the std::any of its own Parse function because ValuesOf takes them out
 * by type. What is wrong with a step is thrown as a HostError whose message begins with the step's
 * place. Several Run functions append a JSON reply to context.replies, and a dump step writes the
 * collected replies together with the host's state.
 */
#include "host/session/host_steps.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <vector>

#include "host/document/json_text.h"
#include "host/host_error.h"
#include "host/model/describe.h"
#include "host/picking/view_projection.h"
#include "host/records/label_records.h"
#include "host/render/frame.h"
#include "host/render/headless_view.h"
#include "host/reports/label_census.h"
#include "host/reports/state_dump.h"
#include "platform/guid.h"
#include "platform/paths.h"

namespace korax::host {

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
// Largest width or height in pixels a resize step accepts, for the view and the main window alike.
// The message in ParseResize spells the number out, so the two must change together.
constexpr uint32_t kLargestView = 16384;

// Being noreturn, it can stand as the last statement of functions such as ButtonOf and KeyOf,
// which then need no return value for bad input.
[[noreturn]] void Fail(const std::string& place, const std::string& what) {
    throw HostError(place + ": " + what);
}

// Typed reads of a step's keys; each failure names the key.
class StepFields {
  public:
    // Keeps references only, so the JSON and the place must outlive the object. The Parse
    // functions use it as a local or a temporary and return copies of what it read.
    StepFields(const Json& json, const std::string& place) : json_(json), place_(place) {}

    // A key whose value is null counts as present, so "text": null fails as not being a string and
    // is not treated as left out.
    bool Has(const char* key) const { return json_.contains(key); }
    std::string At(const char* key) const { return place_ + "." + key; }

    // A missing key is reported at the step's place, while a value of the wrong kind is reported
    // at the place followed by the key.
    const Json& Get(const char* key) const {
        if (!Has(key)) Fail(place_, std::string("missing \"") + key + "\"");
        return json_.at(key);
    }

    std::string String(const char* key) const {
        const Json& value = Get(key);
        if (!value.is_string()) Fail(At(key), "expected a string");
        return value.get<std::string>();
    }

    // Takes the value itself and not a key, so that list elements can be checked too, with an
    // index in their place such as eye[1].
    double Number(const Json& value, const std::string& where) const {
        if (!value.is_number()) Fail(where, "expected a number");
        const double number = value.get<double>();
        if (!std::isfinite(number)) Fail(where, "expected a finite number");
        return number;
    }

    // Both bounds are allowed values. A number written as 3.0 is refused, because the JSON library
    // keeps it as floating point. An unsigned value beyond int64_t turns negative in the
    // conversion and is caught by the lower bound, which therefore must not be negative.
    int64_t Integer(const char* key, int64_t low, int64_t high) const {
        const Json& value = Get(key);
        if (!value.is_number_integer()) Fail(At(key), "expected a whole number");
        const int64_t number = value.get<int64_t>();
        if (number < low || number > high)
            Fail(At(key), "expected a number from " + std::to_string(low) + " to " + std::to_string(high));
        return number;
    }

    bool Bool(const char* key) const {
        const Json& value = Get(key);
        if (!value.is_boolean()) Fail(At(key), "expected true or false");
        return value.get<bool>();
    }

    // The list must have exactly the asked length, so Point and Pixel can index the result without
    // checking its size.
    std::vector<double> Numbers(const char* key, size_t count) const {
        const Json& value = Get(key);
        if (!value.is_array() || value.size() != count)
            Fail(At(key), "expected " + std::to_string(count) + " numbers");
        std::vector<double> numbers;
        for (size_t i = 0; i < count; ++i)
            numbers.push_back(Number(value[i], At(key) + "[" + std::to_string(i) + "]"));
        return numbers;
    }

    AcGePoint3d Point(const char* key) const {
        const auto n = Numbers(key, 3);
        return AcGePoint3d(n[0], n[1], n[2]);
    }

    POINT Pixel(const char* key) const {
        const auto n = Numbers(key, 2);
        for (double v : n) {
            // 12.0 passes and 12.5 does not. Negative pixels are allowed, and the limit of a
            // million keeps the casts to int32_t below in range.
            if (v != std::floor(v) || std::fabs(v) > 1e6) Fail(At(key), "expected two whole pixel numbers");
        }
        return POINT{static_cast<int32_t>(n[0]), static_cast<int32_t>(n[1])};
    }

    // An empty list is accepted and gives an empty vector; a caller that needs at least one entry
    // has to check that itself.
    std::vector<std::string> Strings(const char* key) const {
        const Json& value = Get(key);
        if (!value.is_array()) Fail(At(key), "expected a list of strings");
        std::vector<std::string> strings;
        for (size_t i = 0; i < value.size(); ++i) {
            if (!value[i].is_string()) Fail(At(key) + "[" + std::to_string(i) + "]", "expected a string");
            strings.push_back(value[i].get<std::string>());
        }
        return strings;
    }

    // Accepts a whole number, a known message name or a number written as text, and lets through
    // only what fits in 32 bits.
    uint32_t Code(const Json& value, const std::string& where) const {
        if (value.is_number_integer()) {
            const int64_t code = value.get<int64_t>();
            // A value the library keeps as unsigned is compared as uint64_t, since one above the
            // int64_t range would read as negative in code.
            if (value.is_number_unsigned() ? value.get<uint64_t>() <= 0xffffffffu
                                           : code >= 0 && code <= 0xffffffffLL)
                return static_cast<uint32_t>(value.get<uint64_t>());
        }
        if (value.is_string()) {
            const std::string text = value.get<std::string>();
            uint32_t named = 0;
            // Names are tried before numbers, so text that is not a name goes on to the number
            // parser.
            if (HostMessageCodeOf(text, named)) return named;
            size_t used = 0;
            unsigned long long code = 0;
            try {
                // Base 0 lets the prefix choose the base: "0x10" gives 16, "010" gives 8 and "16"
                // gives 16. stoull throws on text without a number and on overflow.
                code = std::stoull(text, &used, 0);
            } catch (const std::exception&) {
                used = 0;
            }
            // The whole text must have been read: "12x" stops with used at 2 of 3 characters and
            // is refused. Without the test for used > 0 an empty text would pass as code 0, since
            // both sizes are then 0.
            if (used == text.size() && used > 0 && code <= 0xffffffffu) return static_cast<uint32_t>(code);
        }
        Fail(where, "expected a message code such as \"0x60000005\" or its name such as \"ViewIdle\"");
    }

    std::vector<uint32_t> Codes(const char* key) const {
        const Json& value = Get(key);
        if (!value.is_array()) Fail(At(key), "expected a list of message codes");
        std::vector<uint32_t> codes;
        for (size_t i = 0; i < value.size(); ++i)
            codes.push_back(Code(value[i], At(key) + "[" + std::to_string(i) + "]"));
        return codes;
    }

  private:
    const Json& json_;
    const std::string& place_;
};

// Messages the host sends after an option changes, where the plug-in re-reads it on one; the
// other options are read when the view idles or when their cache runs out.
std::vector<uint32_t> DefaultOptionMessages(const std::string& section, const std::string& key) {
    // Compares without regard to ASCII case, so "showmap" matches "ShowMap". The lengths are
    // compared first, which keeps b[i] inside its text and keeps "ShowOtherLabel" from matching
    // "ShowOtherLabelMode". The casts are needed because std::tolower is undefined for negative
    // char values.
    auto same = [](const std::string& a, const char* b) {
        if (a.size() != std::char_traits<char>::length(b)) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(a[i])) !=
                std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        }
        return true;
    };
    if (!same(section, "Options")) return {};
    if (same(key, "ShowOtherLabelMode") || same(key, "ShowMap")) return {HostMessageCode::DisplayModeChanged};
    if (same(key, "ShowOtherLabel")) return {HostMessageCode::OtherLabelsChanged};
    return {};
}

// Without the key the left button is used. The words must match exactly, so "Left" is refused.
int ButtonOf(const StepFields& fields) {
    if (!fields.Has("button")) return VK_LBUTTON;
    const std::string button = fields.String("button");
    if (button == "left") return VK_LBUTTON;
    if (button == "right") return VK_RBUTTON;
    if (button == "middle") return VK_MBUTTON;
    Fail(fields.At("button"), "expected \"left\", \"right\" or \"middle\"");
}

// A number is taken as a virtual key code and text is only looked up as a name, with 0 from the
// lookup meaning not found. A number out of range and an unknown name both end in the failure
// below.
int KeyOf(const StepFields& fields) {
    const Json& value = fields.Get("key");
    if (value.is_number_integer()) {
        const int64_t code = value.get<int64_t>();
        if (code > 0 && code < 256) return static_cast<int>(code);
    } else if (value.is_string()) {
        if (int code = VirtualKeyFromName(value.get<std::string>())) return code;
    }
    Fail(fields.At("key"),
         "expected a key name (\"Escape\", \"Shift\", \"A\", …) or a virtual key code 1 to 255");
}

DocumentMessages DocumentMessagesOf(const StepFields& fields) {
    if (!fields.Has("messages")) return DocumentMessages::Reload;
    const std::string word = fields.String("messages");
    if (word == "reload") return DocumentMessages::Reload;
    if (word == "opened") return DocumentMessages::Opened;
    if (word == "none") return DocumentMessages::None;
    Fail(fields.At("messages"), "expected \"reload\", \"opened\" or \"none\"");
}

// The key must be there even to delete a setting: null gives nullopt, which stands for deletion,
// while an empty string is a value of its own.
std::optional<std::string> OptionValue(const StepFields& fields) {
    const Json& value = fields.Get("value");
    if (value.is_null()) return std::nullopt;
    if (value.is_string()) return value.get<std::string>();
    // Tested before is_number, which is also true for whole numbers and would send them through
    // the stream below.
    if (value.is_number_integer()) return std::to_string(value.get<int64_t>());
    if (value.is_number()) {
        std::ostringstream text;
        // The stream's default format keeps six significant digits: 0.123456789 becomes
        // "0.123457", and 2.0 becomes "2".
        text << value.get<double>();
        return text.str();
    }
    if (value.is_boolean()) return value.get<bool>() ? "1" : "0";
    Fail(fields.At("value"), "expected a string, a number, true/false or null (delete the key)");
}

// Without the key the message goes out with GUID_NULL as its command.
GUID CommandOf(const StepFields& fields) {
    if (!fields.Has("command")) return GUID_NULL;
    const std::string text = fields.String("command");
    GUID id{};
    // 38 characters are the 36 of a GUID with its hyphens plus the two braces, so the form without
    // braces is refused.
    if (text.size() != 38 || !GuidFromString(CString::FromUtf8(text).View(), id))
        Fail(fields.At("command"), "expected a GUID in braces");
    return id;
}

// Collects the common part of a reply to a delivered message, then sets the keys of extra after
// it. A key in extra that is also one of the common keys would replace it, and a null extra adds
// nothing.
void Reply(const StepContext& context, const char* what, const MessageAnswer& answer, Json extra = Json()) {
    Json reply;
    reply["step"] = context.place;
    reply["do"] = what;
    reply["delivered"] = answer.delivered;
    reply["answers"] = answer.answers;
    if (!extra.is_null()) {
        for (auto it = extra.begin(); it != extra.end(); ++it) reply[it.key()] = it.value();
    }
    context.replies.push_back(std::move(reply));
}

// One line for people: how the view shows the open documents' labels right now.
void PrintCensus(const ReferenceHost& host, const std::string& title, std::ostream& stream) {
    const LabelCensus census = TakeLabelCensus(host.State());
    stream << title << ": " << LabelDisplayModeName(census.mode) << " mode, " << census.labels.size()
           << " labels: " << census.Count(LabelShowing::Placed) << " placed, "
           << census.Count(LabelShowing::HiddenByDistance) << " hidden by distance, "
           << census.Count(LabelShowing::HiddenBySwitch) << " hidden by switch, "
           << census.Count(LabelShowing::HiddenByDeclutter) << " hidden by declutter, "
           << census.Count(LabelShowing::OutOfView) << " out of view, "
           << census.Count(LabelShowing::NotBuilt) << " not built\n";
}

struct OpenValues {
    fs::path file;
    DocumentMessages messages = DocumentMessages::Reload;
};

// Without mainWindow the step leaves the environment's main window size as it was.
struct ResizeValues {
    uint32_t width = 0;
    uint32_t height = 0;
    std::optional<POINT> mainWindow;
};

// The parts of the camera a step sets; the others stay as the host has them.
struct CameraValues {
    std::optional<AcGePoint3d> eye;
    std::optional<AcGePoint3d> target;
    std::optional<AcGeVector3d> up;
    // In radians, while the step gives degrees.
    std::optional<double> angle;
};

struct ClickValues {
    POINT at{0, 0};
    // Equal to at unless the step names another pixel.
    POINT release{0, 0};
    int button = VK_LBUTTON;
};

struct OptionValues {
    std::string section;
    std::string key;
    // Without a value the key is deleted.
    std::optional<std::string> value;
    std::vector<uint32_t> messages;
};

// Which kind of empty payload a message carries for the plug-in to fill. RunMessage copies what
// came back into the step's reply.
enum class Receive { Nothing, Text, TextRecords };

// ParseMessage sees to it that at most one of text, paths and a receive other than Nothing is set;
// RunMessage relies on that when it picks the payload.
struct MessageValues {
    uint32_t code = 0;
    GUID command{};
    std::string parameter;
    std::optional<std::string> text;
    std::optional<std::vector<std::string>> paths;
    Receive receive = Receive::Nothing;
};

struct PlaceValues {
    AcGePoint3d point;
    std::vector<std::string> names;
};

struct ClockValues {
    bool advance = false;  // else set
    // The amount for AdvanceClock or the clock's new value, depending on advance.
    uint32_t value = 0;
};

struct RefuseValues {
    std::string operation;
    int64_t call = 1;
    int64_t count = 1;
};

struct DumpValues {
    DumpOptions options;
    std::string file;  // empty: the session's output
};

struct TextValues {
    std::string text;  // the census's title, the render's file
};

}  // namespace

// The step has no keys to read; RunStart ignores the empty value.
std::any ParseStart(const StepInput&) {
    return {};
}

void RunStart(const std::any&, const StepContext& context) {
    Reply(context, "start", context.host.StartScene());
}

std::any ParseOpen(const StepInput& input) {
    const StepFields fields(input.json, input.place);
    OpenValues values;
    // A relative name is taken from the input's folder. An absolute one replaces the folder, as
    // std::filesystem joins paths.
    values.file = input.folder / fields.String("document");
    values.messages = DocumentMessagesOf(fields);
    return values;
}

void RunOpen(const std::any& any, const StepContext& context) {
    const auto& values = ValuesOf<OpenValues>(any);
    Document document;
    // LoadDocument's error does not pass on as it is: it is thrown again with the step's place in
    // front.
    try {
        document = LoadDocument(values.file);
    } catch (const HostError& error) {
        Fail(context.place, error.what());
    }
    // Has to come before OpenDocument, because the document is moved into the host there and must
    // not be read afterwards.
    PrintDocumentWarnings(document, values.file, std::cerr);
    const size_t reported =
        context.host.OpenDocument(std::move(document), values.file.string(), values.messages);
    context.replies.push_back(Json{{"step", context.place}, {"do", "open"}, {"reportedNodes", reported}});
}

std::any ParseResize(const StepInput& input) {
    const StepFields fields(input.json, input.place);
    ResizeValues values;
    values.width = static_cast<uint32_t>(fields.Integer("width", 1, kLargestView));
    values.height = static_cast<uint32_t>(fields.Integer("height", 1, kLargestView));
    if (fields.Has("mainWindow")) {
        const POINT main = fields.Pixel("mainWindow");
        // Pixel lets through negative numbers and numbers up to a million, so the size needs its
        // own range check: 0 and 16385 are refused here.
        if (main.x < 1 || main.y < 1 || main.x > static_cast<int32_t>(kLargestView) ||
            main.y > static_cast<int32_t>(kLargestView))
            Fail(fields.At("mainWindow"), "expected a size from 1 to 16384 pixels");
        values.mainWindow = main;
    }
    return values;
}

void RunResize(const std::any& any, const StepContext& context) {
    const auto& values = ValuesOf<ResizeValues>(any);
    // Set before the view is resized, so that the new main window size is already in place during
    // the resize.
    if (values.mainWindow)
        context.host.Environment().SetMainWindowSize(values.mainWindow->x, values.mainWindow->y);
    context.host.ResizeView(values.width, values.height);
}

std::any ParseCamera(const StepInput& input) {
    const StepFields fields(input.json, input.place);
    CameraValues values;
    if (fields.Has("eye")) values.eye = fields.Point("eye");
    if (fields.Has("target")) values.target = fields.Point("target");
    // Read as three numbers like a point, then turned into the vector the camera holds.
    if (fields.Has("up")) values.up = fields.Point("up").asVector();
    if (fields.Has("angleDegrees")) {
        const double degrees = fields.Number(fields.Get("angleDegrees"), fields.At("angleDegrees"));
        if (!(degrees > 0.0 && degrees < 180.0))
            Fail(fields.At("angleDegrees"), "expected more than 0 and less than 180");
        // For example 60 degrees become about 1.0472 radians.
        values.angle = degrees * kRadiansPerDegree;
    }
    // A step with none of the four keys would change nothing, so it is refused while parsing.
    if (!values.eye && !values.target && !values.up && !values.angle)
        Fail(input.place, "a camera step needs \"eye\", \"target\", \"up\" or \"angleDegrees\"");
    return values;
}

void RunCamera(const std::any& any, const StepContext& context) {
    const auto& values = ValuesOf<CameraValues>(any);
    // Works on a copy, so a combination that fails the check below leaves the host's camera
    // untouched.
    ViewCamera camera = context.host.State().camera;
    if (values.eye) camera.eye = *values.eye;
    if (values.target) camera.target = *values.target;
    if (values.up) camera.up = *values.up;
    if (values.angle) camera.angle = *values.angle;
    // Can only be checked when the step runs, since the parts it leaves out come from the camera
    // of that moment. With eye and target apart in z alone, an up of (0, 0, 1) lies along the
    // view.
    if (!AxesOf(camera))
        Fail(context.place, "the camera needs an eye apart from its target and an up not along the view");
    context.host.SetCamera(camera);
}

std::any ParseOffset(const StepInput& input) {
    return StepFields(input.json, input.place).Point("offset");
}

void RunOffset(const std::any& any, const StepContext& context) {
    // Written straight into the state; this step delivers no message and adds no reply.
    context.host.State().modelTree.originOffset = ValuesOf<AcGePoint3d>(any).asVector();
}

std::any ParsePointer(const StepInput& input) {
    return StepFields(input.json, input.place).Pixel("at");
}

void RunPointer(const std::any& any, const StepContext& context) {
    context.host.MovePointer(ValuesOf<POINT>(any));
}

std::any ParseClick(const StepInput& input) {
    const StepFields fields(input.json, input.place);
    ClickValues values;
    values.at = fields.Pixel("at");
    values.release = fields.Has("release") ? fields.Pixel("release") : values.at;
    values.button = ButtonOf(fields);
    return values;
}

void RunClick(const std::any& any, const StepContext& context) {
    const auto& values = ValuesOf<ClickValues>(any);
    context.host.Click(values.at, values.release, values.button);
}

std::any ParseKey(const StepInput& input) {
    return KeyOf(StepFields(input.json, input.place));
}

void RunKey(const std::any& any, const StepContext& context) {
    context.host.PressKey(ValuesOf<int>(any));
}

std::any ParseOption(const StepInput& input) {
    const StepFields fields(input.json, input.place);
    OptionValues values;
    // The default section is also the one DefaultOptionMessages knows messages for.
    values.section = fields.Has("section") ? fields.String("section") : "Options";
    values.key = fields.String("key");
    if (values.section.empty() || values.key.empty())
        Fail(input.place, "the section and the key must not be empty");
    values.value = OptionValue(fields);
    // A line break would end the setting's line in Config.ini and start lines of its own.
    const std::pair<const char*, const std::string*> texts[] = {
        {"section", &values.section},
        {"key", &values.key},
        {"value", values.value ? &*values.value : nullptr}};
    for (const auto& [name, text] : texts) {
        if (text && text->find_first_of("\r\n") != std::string::npos)
            Fail(fields.At(name), "must not hold a line break (CR or LF)");
    }
    // A given list replaces the defaults, even when it is empty. Without one, "ShowMap" in
    // "Options" leads to DisplayModeChanged, and a key outside that section leads to no message.
    values.messages =
        fields.Has("messages") ? fields.Codes("messages") : DefaultOptionMessages(values.section, values.key);
    return values;
}

void RunOption(const std::any& any, const StepContext& context) {
    const auto& values = ValuesOf<OptionValues>(any);
    if (!context.host.SetOption(values.section, values.key, values.value, values.messages))
        Fail(context.place, "cannot write " + ToNativePath(context.host.Environment().ConfigFile().View()));
}

std::any ParseMessage(const StepInput& input) {
    const StepFields fields(input.json, input.place);
    MessageValues values;
    values.code = fields.Code(fields.Get("code"), fields.At("code"));
    values.command = CommandOf(fields);
    values.parameter = fields.Has("parameter") ? fields.String("parameter") : "";
    // Counts the payload keys, so that a step with two of them is refused instead of one silently
    // winning. The comma in the lines below keeps the increment under the same condition as the
    // assignment.
    int payloads = 0;
    if (fields.Has("text")) values.text = fields.String("text"), ++payloads;
    if (fields.Has("paths")) values.paths = fields.Strings("paths"), ++payloads;
    if (fields.Has("receive")) {
        const std::string receive = fields.String("receive");
        if (receive != "text" && receive != "textRecords")
            Fail(fields.At("receive"), "expected \"text\" or \"textRecords\"");
        values.receive = receive == "text" ? Receive::Text : Receive::TextRecords;
        ++payloads;
    }
    if (payloads > 1) Fail(input.place, "a message carries one payload: \"text\", \"paths\" or \"receive\"");
    return values;
}

void RunMessage(const std::any& any, const StepContext& context) {
    const auto& values = ValuesOf<MessageValues>(any);
    // Each payload lives for the delivery only, as the host's own would.
    CString textPayload = CString::FromUtf8(values.text ? *values.text : std::string());
    HostVector<CString> pathPayload;
    if (values.paths) {
        for (const auto& path : *values.paths) pathPayload.push_back(CString::FromUtf8(path));
    }
    HostVector<LabelTextRecord> records;
    // Stays null when the step names no payload. Otherwise one of the conditions below holds and
    // points it at a local that lives past Deliver.
    void* payload = nullptr;
    if (values.text || values.receive == Receive::Text) payload = &textPayload;
    if (values.paths) payload = &pathPayload;
    if (values.receive == Receive::TextRecords) payload = &records;

    const MessageAnswer answer =
        context.host.Deliver(values.code, payload, values.command, CString::FromUtf8(values.parameter));
    Json extra{{"code", Hex(values.code)}};
    // Read after the delivery, which may have changed it. A text that was only sent is not
    // repeated in the reply.
    if (values.receive == Receive::Text) extra["text"] = textPayload.ToUtf8();
    if (values.receive == Receive::TextRecords) {
        Json list = Json::array();
        for (const LabelTextRecord& record : records) {
            list.push_back(
                Json{{"objectName", record.objectName.ToUtf8()},
                     {"position", Json::array({record.position.x, record.position.y, record.position.z})},
                     {"pixelSize", Json::array({record.pixelWidth, record.pixelHeight})},
                     {"picture", Json::array({record.picture.width, record.picture.height})}});
        }
        extra["textRecords"] = std::move(list);
    }
    Reply(context, "message", answer, std::move(extra));
}

std::any ParsePlace(const StepInput& input) {
    const StepFields fields(input.json, input.place);
    PlaceValues values;
    values.point = fields.Point("point");
    values.names = fields.Strings("names");
    return values;
}

void RunPlace(const std::any& any, const StepContext& context) {
    const auto& values = ValuesOf<PlaceValues>(any);
    LabelPlacementRequest request;
    request.point = values.point;
    for (const auto& name : values.names) {
        LabelPlacementItem item;
        item.name = CString::FromUtf8(name);
        request.items.push_back(item);
    }
    // The plug-in gets the request by pointer; the reply below reads done, position and changed
    // from the same object, so it must be built after this call.
    const MessageAnswer answer = context.host.Deliver(HostMessageCode::PlaceLabelsByName, &request);
    Json items = Json::array();
    for (const LabelPlacementItem& item : request.items) {
        items.push_back(Json{{"name", item.name.ToUtf8()},
                             {"done", item.done},
                             {"position", Json::array({item.position.x, item.position.y, item.position.z})}});
    }
    Reply(context, "place", answer, Json{{"changed", request.changed}, {"items", std::move(items)}});
}

std::any ParseClock(const StepInput& input) {
    const StepFields fields(input.json, input.place);
    ClockValues values;
    values.advance = fields.Has("advance");
    const bool set = fields.Has("set");
    // The two flags are equal when both keys are there and when neither is, so one test refuses
    // both cases.
    if (values.advance == set) Fail(input.place, "a clock step needs either \"advance\" or \"set\"");
    values.value = static_cast<uint32_t>(fields.Integer(values.advance ? "advance" : "set", 0, 0xffffffffLL));
    return values;
}

void RunClock(const std::any& any, const StepContext& context) {
    const auto& values = ValuesOf<ClockValues>(any);
    if (values.advance) {
        context.host.AdvanceClock(values.value);
    } else {
        // Assigned directly, so the clock can also be set back to a smaller value.
        context.host.Environment().clock = values.value;
    }
}

std::any ParseIdle(const StepInput& input) {
    const StepFields fields(input.json, input.place);
    // The std::any must hold exactly an int64_t, because that is the type RunIdle asks for.
    return fields.Has("count") ? fields.Integer("count", 1, 100000) : int64_t{1};
}

void RunIdle(const std::any& any, const StepContext& context) {
    const int64_t count = ValuesOf<int64_t>(any);
    for (int64_t i = 0; i < count; ++i) context.host.Idle();
}

std::any ParseRefuse(const StepInput& input) {
    const StepFields fields(input.json, input.place);
    RefuseValues values;
    values.operation = fields.String("operation");
    // Only the dot is checked, so a misspelt operation name passes here.
    if (values.operation.find('.') == std::string::npos)
        Fail(fields.At("operation"), "expected an operation such as \"p4.AddPicture\"");
    // Calls are numbered from 1, and without the keys one call, the first, is named. Unlike call,
    // count may be 0.
    values.call = fields.Has("call") ? fields.Integer("call", 1, 1LL << 40) : 1;
    values.count = fields.Has("count") ? fields.Integer("count", 0, 1LL << 40) : 1;
    return values;
}

void RunRefuse(const std::any& any, const StepContext& context) {
    const auto& values = ValuesOf<RefuseValues>(any);
    context.host.Journal().RefuseCall(values.operation, values.call, values.count);
}

std::any ParseDump(const StepInput& input) {
    const StepFields fields(input.json, input.place);
    DumpValues values;
    if (fields.Has("journal")) values.options.journalEntries = fields.Bool("journal");
    values.file = fields.Has("file") ? fields.String("file") : "";
    // An empty name stands for the session's output inside DumpValues, so a step that gives one is
    // refused and not taken as having no file.
    if (fields.Has("file") && values.file.empty()) Fail(fields.At("file"), "expected a file name");
    return values;
}

// Needs only the parsed values, not a run of the step; they must come from ParseDump.
bool DumpWantsJournalEntries(const std::any& values) {
    return ValuesOf<DumpValues>(values).options.journalEntries;
}

void RunDump(const std::any& any, const StepContext& context) {
    const auto& values = ValuesOf<DumpValues>(any);
    Json json = DumpHostState(context.host, values.options);
    // The replies are copied and stay in the context, so a later dump shows them again along with
    // the newer ones.
    json["replies"] = context.replies;
    const std::string text = PrettyJson(json) + "\n";
    if (values.file.empty()) {
        context.out << text;
        context.out.flush();
        // The dump scrolls past on the terminal or goes into a file; the census line says on
        // stderr what matters most in it.
        PrintCensus(context.host, context.place + " dump", std::cerr);
        return;
    }
    const fs::path target = context.folder / values.file;
    // Binary mode keeps the line ends as "\n" on Windows too.
    std::ofstream stream(target, std::ios::binary | std::ios::trunc);
    stream << text;
    // Closed before the test, because buffered text may reach the disk only now. The test then
    // covers a failed open, write or close.
    stream.close();
    if (!stream) Fail(context.place, "cannot write the dump to '" + target.string() + "'");
}

std::any ParseCensus(const StepInput& input) {
    const StepFields fields(input.json, input.place);
    return TextValues{fields.Has("title") ? fields.String("title") : std::string("labels")};
}

void RunCensus(const std::any& any, const StepContext& context) {
    PrintCensus(context.host, ValuesOf<TextValues>(any).text, std::cout);
}

std::any ParseRender(const StepInput& input) {
    const StepFields fields(input.json, input.place);
    const std::string file = fields.String("file");
    // Checked before the extension so that an empty name gets its own message.
    if (file.empty()) Fail(fields.At("file"), "expected a file name");
    if (!IsPngFileName(file)) Fail(fields.At("file"), "the view is written as PNG, to a *.png file");
    return TextValues{file};
}

// The view as a PNG file; the renderer is made at the first render step of the session.
void RunRender(const std::any& any, const StepContext& context) {
    // Covers making the renderer, drawing and saving, so that a HostError from any of them names
    // the step.
    try {
        if (!context.view) context.view = std::make_unique<HeadlessView>();
        SaveFramePng(context.view->Render(context.host.State()),
                     context.folder / ValuesOf<TextValues>(any).text);
    } catch (const HostError& error) {
        Fail(context.place, error.what());
    }
}

}  // namespace korax::host
