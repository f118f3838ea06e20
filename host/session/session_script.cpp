#include "host/session/session_script.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <sstream>

#include "host/document/bounded_input.h"
#include "host/document/json_text.h"
#include "host/host_error.h"
#include "host/records/label_records.h"
#include "host/render/frame.h"
#include "host/render/headless_view.h"
#include "host/model/describe.h"
#include "host/reports/label_census.h"
#include "host/session/label_editing.h"
#include "host/reports/state_dump.h"
#include "host/picking/view_projection.h"
#include "platform/guid.h"
#include "platform/paths.h"

namespace korax::host {

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
constexpr uint32_t kLargestView = 16384;

[[noreturn]] void Fail(const std::string& place, const std::string& what) {
    throw HostError(place + ": " + what);
}

const std::map<std::string, StepKind>& StepNames() {
    static const std::map<std::string, StepKind> names{
        {"start", StepKind::Start},     {"open", StepKind::Open},     {"resize", StepKind::Resize},
        {"camera", StepKind::Camera},   {"offset", StepKind::Offset}, {"pointer", StepKind::Pointer},
        {"click", StepKind::Click},     {"key", StepKind::Key},       {"option", StepKind::Option},
        {"message", StepKind::Message}, {"place", StepKind::Place},   {"clock", StepKind::Clock},
        {"idle", StepKind::Idle},       {"refuse", StepKind::Refuse}, {"dump", StepKind::Dump},
        {"census", StepKind::Census},   {"render", StepKind::Render},
    };
    return names;
}

// The keys each step may carry besides "do".
const std::set<std::string>& AllowedKeys(StepKind kind) {
    static const std::map<StepKind, std::set<std::string>> keys{
        {StepKind::Start, {}},
        {StepKind::Open, {"document", "messages"}},
        {StepKind::Resize, {"width", "height", "mainWindow"}},
        {StepKind::Camera, {"eye", "target", "up", "angleDegrees"}},
        {StepKind::Offset, {"offset"}},
        {StepKind::Pointer, {"at"}},
        {StepKind::Click, {"at", "release", "button"}},
        {StepKind::Key, {"key"}},
        {StepKind::Option, {"section", "key", "value", "messages"}},
        {StepKind::Message, {"code", "text", "paths", "receive", "command", "parameter"}},
        {StepKind::Place, {"point", "names"}},
        {StepKind::Clock, {"advance", "set"}},
        {StepKind::Idle, {"count"}},
        {StepKind::Refuse, {"operation", "call", "count"}},
        {StepKind::Dump, {"file", "journal"}},
        {StepKind::Census, {"title"}},
        {StepKind::Render, {"file"}},
    };
    return keys.at(kind);
}

// Typed reads of a step's keys; each failure names the key.
class StepFields {
  public:
    StepFields(const Json& json, const std::string& place) : json_(json), place_(place) {}

    bool Has(const char* key) const { return json_.contains(key); }
    std::string At(const char* key) const { return place_ + "." + key; }

    const Json& Get(const char* key) const {
        if (!Has(key)) Fail(place_, std::string("missing \"") + key + "\"");
        return json_.at(key);
    }

    std::string String(const char* key) const {
        const Json& value = Get(key);
        if (!value.is_string()) Fail(At(key), "expected a string");
        return value.get<std::string>();
    }

    double Number(const Json& value, const std::string& where) const {
        if (!value.is_number()) Fail(where, "expected a number");
        const double number = value.get<double>();
        if (!std::isfinite(number)) Fail(where, "expected a finite number");
        return number;
    }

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
            if (v != std::floor(v) || std::fabs(v) > 1e6) Fail(At(key), "expected two whole pixel numbers");
        }
        return POINT{static_cast<int32_t>(n[0]), static_cast<int32_t>(n[1])};
    }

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

    uint32_t Code(const Json& value, const std::string& where) const {
        if (value.is_number_integer()) {
            const int64_t code = value.get<int64_t>();
            if (value.is_number_unsigned() ? value.get<uint64_t>() <= 0xffffffffu
                                           : code >= 0 && code <= 0xffffffffLL)
                return static_cast<uint32_t>(value.get<uint64_t>());
        }
        if (value.is_string()) {
            const std::string text = value.get<std::string>();
            uint32_t named = 0;
            if (HostMessageCodeOf(text, named)) return named;
            size_t used = 0;
            unsigned long long code = 0;
            try {
                code = std::stoull(text, &used, 0);
            } catch (const std::exception&) {
                used = 0;
            }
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

int ButtonOf(const StepFields& fields) {
    if (!fields.Has("button")) return VK_LBUTTON;
    const std::string button = fields.String("button");
    if (button == "left") return VK_LBUTTON;
    if (button == "right") return VK_RBUTTON;
    if (button == "middle") return VK_MBUTTON;
    Fail(fields.At("button"), "expected \"left\", \"right\" or \"middle\"");
}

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

std::optional<std::string> OptionValue(const StepFields& fields) {
    const Json& value = fields.Get("value");
    if (value.is_null()) return std::nullopt;
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_integer()) return std::to_string(value.get<int64_t>());
    if (value.is_number()) {
        std::ostringstream text;
        text << value.get<double>();
        return text.str();
    }
    if (value.is_boolean()) return value.get<bool>() ? "1" : "0";
    Fail(fields.At("value"), "expected a string, a number, true/false or null (delete the key)");
}

GUID CommandOf(const StepFields& fields) {
    if (!fields.Has("command")) return GUID_NULL;
    const std::string text = fields.String("command");
    GUID id{};
    if (text.size() != 38 || !GuidFromString(CString::FromUtf8(text).View(), id))
        Fail(fields.At("command"), "expected a GUID in braces");
    return id;
}

// One step; with `host` null the step is only checked.
class StepRunner {
  public:
    StepRunner(const SessionScript& script, ReferenceHost* host, std::ostream* out, Json* replies)
        : script_(script), host_(host), out_(out), replies_(replies) {}

    void Run(const SessionStep& step) {
        const StepFields fields(step.json, step.place);
        switch (step.kind) {
            case StepKind::Start:
                if (host_) Reply(step, "start", host_->StartScene());
                break;
            case StepKind::Open:
                Open(step, fields);
                break;
            case StepKind::Resize:
                Resize(fields);
                break;
            case StepKind::Camera:
                Camera(step, fields);
                break;
            case StepKind::Offset: {
                const AcGePoint3d offset = fields.Point("offset");
                if (host_) host_->State().modelTree.originOffset = offset.asVector();
                break;
            }
            case StepKind::Pointer: {
                const POINT at = fields.Pixel("at");
                if (host_) host_->MovePointer(at);
                break;
            }
            case StepKind::Click: {
                const POINT at = fields.Pixel("at");
                const POINT release = fields.Has("release") ? fields.Pixel("release") : at;
                const int button = ButtonOf(fields);
                if (host_) host_->Click(at, release, button);
                break;
            }
            case StepKind::Key: {
                const int key = KeyOf(fields);
                if (host_) host_->PressKey(key);
                break;
            }
            case StepKind::Option:
                Option(step, fields);
                break;
            case StepKind::Message:
                Message(step, fields);
                break;
            case StepKind::Place:
                Place(step, fields);
                break;
            case StepKind::Clock:
                Clock(step, fields);
                break;
            case StepKind::Idle: {
                const int64_t count = fields.Has("count") ? fields.Integer("count", 1, 100000) : 1;
                if (host_) {
                    for (int64_t i = 0; i < count; ++i) host_->Idle();
                }
                break;
            }
            case StepKind::Refuse: {
                const std::string operation = fields.String("operation");
                if (operation.find('.') == std::string::npos)
                    Fail(fields.At("operation"), "expected an operation such as \"p4.AddPicture\"");
                const int64_t call = fields.Has("call") ? fields.Integer("call", 1, 1LL << 40) : 1;
                const int64_t count = fields.Has("count") ? fields.Integer("count", 0, 1LL << 40) : 1;
                if (host_) host_->Journal().RefuseCall(operation, call, count);
                break;
            }
            case StepKind::Dump:
                Dump(step, fields);
                break;
            case StepKind::LabelEditing:
                RunLabelEditingStep({host_, script_.folder, replies_}, step.json, step.place);
                break;
            case StepKind::Render:
                Render(step, fields);
                break;
            case StepKind::Census:
                PrintCensus(fields.Has("title") ? fields.String("title") : std::string("labels"));
                break;
        }
    }

  private:
    // One line for people: how the view shows the open documents' labels right now.
    void PrintCensus(const std::string& title, std::ostream& stream = std::cout) {
        if (!host_) return;
        const LabelCensus census = TakeLabelCensus(host_->State());
        stream << title << ": " << LabelDisplayModeName(census.mode) << " mode, " << census.labels.size()
               << " labels: " << census.Count(LabelShowing::Placed) << " placed, "
               << census.Count(LabelShowing::HiddenByDistance) << " hidden by distance, "
               << census.Count(LabelShowing::HiddenBySwitch) << " hidden by switch, "
               << census.Count(LabelShowing::HiddenByDeclutter) << " hidden by declutter, "
               << census.Count(LabelShowing::OutOfView) << " out of view, "
               << census.Count(LabelShowing::NotBuilt) << " not built\n";
    }

    void Reply(const SessionStep& step, const char* what, const MessageAnswer& answer, Json extra = Json()) {
        Json reply;
        reply["step"] = step.place;
        reply["do"] = what;
        reply["delivered"] = answer.delivered;
        reply["answers"] = answer.answers;
        if (!extra.is_null()) {
            for (auto it = extra.begin(); it != extra.end(); ++it) reply[it.key()] = it.value();
        }
        replies_->push_back(std::move(reply));
    }

    void Open(const SessionStep& step, const StepFields& fields) {
        const fs::path file = script_.folder / fields.String("document");
        const DocumentMessages messages = DocumentMessagesOf(fields);
        if (!host_) return;
        Document document;
        try {
            document = LoadDocument(file);
        } catch (const HostError& error) {
            Fail(step.place, error.what());
        }
        PrintDocumentWarnings(document, file, std::cerr);
        const size_t reported = host_->OpenDocument(std::move(document), file.string(), messages);
        replies_->push_back(Json{{"step", step.place}, {"do", "open"}, {"reportedNodes", reported}});
    }

    void Resize(const StepFields& fields) {
        const auto width = static_cast<uint32_t>(fields.Integer("width", 1, kLargestView));
        const auto height = static_cast<uint32_t>(fields.Integer("height", 1, kLargestView));
        std::optional<POINT> main;
        if (fields.Has("mainWindow")) {
            main = fields.Pixel("mainWindow");
            if (main->x < 1 || main->y < 1 || main->x > static_cast<int32_t>(kLargestView) ||
                main->y > static_cast<int32_t>(kLargestView))
                Fail(fields.At("mainWindow"), "expected a size from 1 to 16384 pixels");
        }
        if (!host_) return;
        if (main) host_->Environment().SetMainWindowSize(main->x, main->y);
        host_->ResizeView(width, height);
    }

    void Camera(const SessionStep& step, const StepFields& fields) {
        ViewCamera camera = host_ ? host_->State().camera : HostState::DefaultCamera();
        bool any = false;
        if (fields.Has("eye")) camera.eye = fields.Point("eye"), any = true;
        if (fields.Has("target")) camera.target = fields.Point("target"), any = true;
        if (fields.Has("up")) camera.up = fields.Point("up").asVector(), any = true;
        if (fields.Has("angleDegrees")) {
            const double degrees = fields.Number(fields.Get("angleDegrees"), fields.At("angleDegrees"));
            if (!(degrees > 0.0 && degrees < 180.0))
                Fail(fields.At("angleDegrees"), "expected more than 0 and less than 180");
            camera.angle = degrees * kRadiansPerDegree;
            any = true;
        }
        if (!any) Fail(step.place, "a camera step needs \"eye\", \"target\", \"up\" or \"angleDegrees\"");
        if (!host_) return;
        if (!AxesOf(camera))
            Fail(step.place, "the camera needs an eye apart from its target and an up not along the view");
        host_->SetCamera(camera);
    }

    void Option(const SessionStep& step, const StepFields& fields) {
        const std::string section = fields.Has("section") ? fields.String("section") : "Options";
        const std::string key = fields.String("key");
        if (section.empty() || key.empty()) Fail(step.place, "the section and the key must not be empty");
        const std::optional<std::string> value = OptionValue(fields);
        // A line break would end the setting's line in Config.ini and start lines of its own.
        const std::pair<const char*, const std::string*> texts[] = {
            {"section", &section}, {"key", &key}, {"value", value ? &*value : nullptr}};
        for (const auto& [name, text] : texts) {
            if (text && text->find_first_of("\r\n") != std::string::npos)
                Fail(fields.At(name), "must not hold a line break (CR or LF)");
        }
        const std::vector<uint32_t> messages =
            fields.Has("messages") ? fields.Codes("messages") : DefaultOptionMessages(section, key);
        if (!host_) return;
        if (!host_->SetOption(section, key, value, messages))
            Fail(step.place, "cannot write " + ToNativePath(host_->Environment().ConfigFile().View()));
    }

    void Message(const SessionStep& step, const StepFields& fields) {
        const uint32_t code = fields.Code(fields.Get("code"), fields.At("code"));
        const GUID command = CommandOf(fields);
        const std::string parameter = fields.Has("parameter") ? fields.String("parameter") : "";
        int payloads = 0;
        std::string text;
        std::vector<std::string> paths;
        std::string receive;
        if (fields.Has("text")) text = fields.String("text"), ++payloads;
        if (fields.Has("paths")) paths = fields.Strings("paths"), ++payloads;
        if (fields.Has("receive")) {
            receive = fields.String("receive");
            if (receive != "text" && receive != "textRecords")
                Fail(fields.At("receive"), "expected \"text\" or \"textRecords\"");
            ++payloads;
        }
        if (payloads > 1)
            Fail(step.place, "a message carries one payload: \"text\", \"paths\" or \"receive\"");
        if (!host_) return;

        // Each payload lives for the delivery only, as the host's own would.
        CString textPayload = CString::FromUtf8(text);
        HostVector<CString> pathPayload;
        for (const auto& path : paths) pathPayload.push_back(CString::FromUtf8(path));
        HostVector<LabelTextRecord> records;
        void* payload = nullptr;
        if (fields.Has("text") || receive == "text") payload = &textPayload;
        if (fields.Has("paths")) payload = &pathPayload;
        if (receive == "textRecords") payload = &records;

        const MessageAnswer answer = host_->Deliver(code, payload, command, CString::FromUtf8(parameter));
        Json extra{{"code", Hex(code)}};
        if (receive == "text") extra["text"] = textPayload.ToUtf8();
        if (receive == "textRecords") {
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
        Reply(step, "message", answer, std::move(extra));
    }

    void Place(const SessionStep& step, const StepFields& fields) {
        const AcGePoint3d point = fields.Point("point");
        const std::vector<std::string> names = fields.Strings("names");
        if (!host_) return;
        LabelPlacementRequest request;
        request.point = point;
        for (const auto& name : names) {
            LabelPlacementItem item;
            item.name = CString::FromUtf8(name);
            request.items.push_back(item);
        }
        const MessageAnswer answer = host_->Deliver(HostMessageCode::PlaceLabelsByName, &request);
        Json items = Json::array();
        for (const LabelPlacementItem& item : request.items) {
            items.push_back(
                Json{{"name", item.name.ToUtf8()},
                     {"done", item.done},
                     {"position", Json::array({item.position.x, item.position.y, item.position.z})}});
        }
        Reply(step, "place", answer, Json{{"changed", request.changed}, {"items", std::move(items)}});
    }

    void Clock(const SessionStep& step, const StepFields& fields) {
        const bool advance = fields.Has("advance");
        const bool set = fields.Has("set");
        if (advance == set) Fail(step.place, "a clock step needs either \"advance\" or \"set\"");
        const auto value =
            static_cast<uint32_t>(fields.Integer(advance ? "advance" : "set", 0, 0xffffffffLL));
        if (!host_) return;
        if (advance) {
            host_->AdvanceClock(value);
        } else {
            host_->Environment().clock = value;
        }
    }

    void Dump(const SessionStep& step, const StepFields& fields) {
        DumpOptions options;
        if (fields.Has("journal")) options.journalEntries = fields.Bool("journal");
        const std::string file = fields.Has("file") ? fields.String("file") : "";
        if (fields.Has("file") && file.empty()) Fail(fields.At("file"), "expected a file name");
        if (!host_) return;
        Json json = DumpHostState(*host_, options);
        json["replies"] = *replies_;
        const std::string text = PrettyJson(json) + "\n";
        if (file.empty()) {
            *out_ << text;
            out_->flush();
            // The dump scrolls past on the terminal or goes into a file; the census line says on
            // stderr what matters most in it.
            PrintCensus(step.place + " dump", std::cerr);
            return;
        }
        const fs::path target = script_.folder / file;
        std::ofstream stream(target, std::ios::binary | std::ios::trunc);
        stream << text;
        stream.close();
        if (!stream) Fail(step.place, "cannot write the dump to '" + target.string() + "'");
    }

    // The view as a PNG file; the renderer is made at the first render step of the session.
    void Render(const SessionStep& step, const StepFields& fields) {
        const std::string file = fields.String("file");
        if (file.empty()) Fail(fields.At("file"), "expected a file name");
        if (!IsPngFileName(file)) Fail(fields.At("file"), "the view is written as PNG, to a *.png file");
        if (!host_) return;
        try {
            if (!view_) view_ = std::make_unique<HeadlessView>();
            SaveFramePng(view_->Render(host_->State()), script_.folder / file);
        } catch (const HostError& error) {
            Fail(step.place, error.what());
        }
    }

    const SessionScript& script_;
    std::unique_ptr<HeadlessView> view_;
    ReferenceHost* host_;
    std::ostream* out_;
    Json* replies_;
};

// Errors inside a step name the step; the script's name goes in front here.
void RunNamed(const SessionScript& script, StepRunner& runner, const SessionStep& step) {
    try {
        runner.Run(step);
    } catch (const HostError& error) {
        throw HostError(script.name + ": " + error.what());
    }
}

}  // namespace

SessionScript SessionScriptFromJson(const Json& json, const fs::path& folder, const std::string& name) {
    // Steps are copied and written out again below, both recursively; no deeper than this.
    if (NestedDeeperThan(json)) Fail(name, "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    if (!json.is_object()) Fail(name, "a session script is a JSON object");
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (it.key() != "format" && it.key() != "version" && it.key() != "missing" && it.key() != "steps")
            Fail(name, "unknown key \"" + it.key() + "\"");
    }
    if (!json.contains("format") || json["format"] != kSessionFormat)
        Fail(name, std::string("\"format\" must be \"") + kSessionFormat + "\"");
    if (!json.contains("version") || !json["version"].is_number_integer() ||
        json["version"] != kSessionVersion)
        Fail(name, "\"version\" must be " + std::to_string(kSessionVersion));

    SessionScript script;
    script.name = name;
    script.folder = folder;
    if (json.contains("missing")) {
        const Json& missing = json["missing"];
        if (!missing.is_array()) Fail(name + ".missing", "expected a list such as [\"p6\"]");
        for (size_t i = 0; i < missing.size(); ++i) {
            const std::string where = name + ".missing[" + std::to_string(i) + "]";
            if (!missing[i].is_string()) Fail(where, "expected \"p0\" to \"p9\"");
            const std::string slot = missing[i].get<std::string>();
            if (slot.size() != 2 || slot[0] != 'p' || slot[1] < '0' || slot[1] > '9')
                Fail(where, "expected \"p0\" to \"p9\"");
            script.missing.set(static_cast<size_t>(slot[1] - '0'));
        }
    }
    if (!json.contains("steps") || !json["steps"].is_array()) Fail(name, "\"steps\" must be a list of steps");
    const Json& steps = json["steps"];
    for (size_t i = 0; i < steps.size(); ++i) {
        SessionStep step;
        step.place = "steps[" + std::to_string(i) + "]";
        const Json& item = steps[i];
        const std::string where = name + ": " + step.place;
        if (!item.is_object() || !item.contains("do") || !item["do"].is_string())
            Fail(where, "a step is an object with \"do\" naming what to do");
        const std::string word = item["do"].get<std::string>();
        auto kind = StepNames().find(word);
        const bool editing = IsLabelEditingStep(word);
        if (kind == StepNames().end() && !editing) Fail(where, "unknown step \"" + word + "\"");
        step.kind = editing ? StepKind::LabelEditing : kind->second;
        const auto& allowed = editing ? LabelEditingStepKeys(word) : AllowedKeys(step.kind);
        for (auto it = item.begin(); it != item.end(); ++it) {
            if (it.key() != "do" && !allowed.count(it.key()))
                Fail(where, "unknown key \"" + it.key() + "\" for \"" + word + "\"");
        }
        step.json = item;
        script.steps.push_back(std::move(step));
    }
    // Every step's values are checked now, so that a mistake stops the script before it starts.
    Json replies = Json::array();
    StepRunner checker(script, nullptr, nullptr, &replies);
    for (const SessionStep& step : script.steps) RunNamed(script, checker, step);
    return script;
}

SessionScript ReadSessionScript(const fs::path& file) {
    const std::string name = file.string();
    const std::string text = ReadInputFile(file, kMaxDocumentBytes, "script");
    const Json json = ParseBoundedJson(text, name);
    // Paths in the script are taken from its folder: "s.json" has the current one.
    std::error_code error;
    const fs::path full = fs::absolute(file, error);
    SessionScript script = SessionScriptFromJson(json, (error ? file : full).parent_path(), name);
    script.file = file;
    return script;
}

bool ScriptDumpsJournalEntries(const SessionScript& script) {
    for (const SessionStep& step : script.steps) {
        if (step.kind != StepKind::Dump) continue;
        const auto journal = step.json.find("journal");
        if (journal != step.json.end() && journal->is_boolean() && journal->get<bool>()) return true;
    }
    return false;
}

void PlaySession(const SessionScript& script, ReferenceHost& host, std::ostream& out,
                 const StepTimeSink& times) {
    // A script that dumps the journal's entries gets them, all of them, from here on.
    if (ScriptDumpsJournalEntries(script)) host.Journal().KeepEntries(true);
    Json replies = Json::array();
    StepRunner runner(script, &host, &out, &replies);
    for (const SessionStep& step : script.steps) {
        const auto start = std::chrono::steady_clock::now();
        RunNamed(script, runner, step);
        if (!times) continue;
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        times(StepTime{step.place, step.json.at("do").get<std::string>(), took.count(), ResidentKiB(),
                       PeakResidentKiB()});
    }
}

}  // namespace korax::host
