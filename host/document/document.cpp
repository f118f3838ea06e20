/*
 * Turns document JSON into a Document and back, and loads, saves and updates document files.
 * Loading streams the file through nlohmann's parser and reads each node as soon as its text ends;
 * DocumentFromParts then checks what remains and joins the two. When streaming stops on bad
 * syntax, excess depth or a read failure, the file is read again whole, to get an error that names
 * the place. Saving builds the text node by node and replaces the file atomically under a write
 * lock. The Read functions pass down the path of the value in hand, such as "nodes[3].data", so
 * that a HostError can name it.
 */
#include "host/document/document.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <istream>
#include <limits>
#include <optional>
#include <ostream>
#include <sstream>
#include <streambuf>

#include "host/document/base64.h"
#include "host/document/bounded_input.h"
#include "host/document/document_lock.h"
#include "host/document/guid_text.h"
#include "host/document/json_text.h"
#include "host/host_error.h"
#include "host/records/label_records.h"
#include "platform/native_file.h"

namespace korax::host {

namespace {

using Json = DocumentJson;

// ---- reading: every check names its place in the document ----

[[noreturn]] void Fail(const std::string& path, const std::string& what) {
    // An empty path means the whole document, so its message starts with "document: ".
    throw HostError((path.empty() ? std::string("document") : path) + ": " + what);
}

// A top-level key has an empty parent path and stands alone, without a leading dot: "scene", then
// "scene.ground".
std::string At(const std::string& path, const char* key) {
    return path.empty() ? key : path + "." + key;
}
std::string At(const std::string& path, size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

// Rejects keys outside the list, so a misspelled optional key is an error and does not silently
// leave the default in place. Whether a required key is present is left to Require.
void ExpectObject(const Json& json, const std::string& path, std::initializer_list<const char*> keys) {
    if (!json.is_object()) Fail(path, "must be a JSON object");
    for (auto it = json.begin(); it != json.end(); ++it) {
        bool known = false;
        for (const char* key : keys) known = known || it.key() == key;
        if (!known) Fail(path, "unknown key '" + it.key() + "'");
    }
}

// The pointer leads into `object` and lives no longer than it does. A key whose value is JSON null
// is found like any other, so null does not count as absent, and the typed readers reject it.
const Json* Find(const Json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

const Json& Require(const Json& object, const char* key, const std::string& path) {
    const Json* value = Find(object, key);
    if (!value) Fail(path, std::string("missing key '") + key + "'");
    return *value;
}

const Json& ExpectArray(const Json& json, const std::string& path) {
    if (!json.is_array()) Fail(path, "must be an array");
    return json;
}

std::string ReadString(const Json& json, const std::string& path) {
    if (!json.is_string()) Fail(path, "must be a string");
    return json.get<std::string>();
}

double ReadNumber(const Json& json, const std::string& path) {
    // Integers count as numbers here. The finiteness test matters for values built in code, which
    // can hold NaN or infinity although JSON text cannot.
    if (!json.is_number() || !std::isfinite(json.get<double>())) Fail(path, "must be a finite number");
    return json.get<double>();
}

// Both bounds are inclusive, and `high` must not be negative because it is cast to uint64_t below.
// A number written as 3.0 is a floating-point value to the parser and is refused.
int64_t ReadInteger(const Json& json, const std::string& path, int64_t low, int64_t high) {
    bool integral = json.is_number_integer();
    // Tested before the conversion to int64_t, which would wrap: 18446744073709551615 would become
    // -1 and pass as a fid.
    if (integral && json.is_number_unsigned() && json.get<uint64_t>() > static_cast<uint64_t>(high)) {
        integral = false;
    }
    int64_t value = integral ? json.get<int64_t>() : 0;
    if (!integral || value < low || value > high) {
        Fail(path, "must be an integer from " + std::to_string(low) + " to " + std::to_string(high));
    }
    return value;
}

std::vector<unsigned char> ReadBase64(const Json& json, const std::string& path) {
    std::string error;
    if (!json.is_string()) Fail(path, "must be a string");
    const std::string& text = json.get_ref<const std::string&>();
    // Four characters decode to at most three bytes, so 8 characters count as 6; padding can make
    // the true size one or two bytes less. Testing the text length refuses an oversized buffer
    // before any memory is taken for its decoded form.
    if (text.size() / 4 * 3 > kMaxPictureBytes)
        Fail(path, "holds more than " + std::to_string(kMaxPictureBytes) + " bytes");
    auto bytes = FromBase64(text, error);
    if (!bytes) Fail(path, error);
    return *bytes;
}

// Returns the canonical spelling, not the text as written, so a loaded id may differ in form from
// the one in the file.
std::string ReadGuid(const Json& json, const std::string& path) {
    auto text = CanonicalGuidText(ReadString(json, path));
    if (!text) Fail(path, "must be a GUID in braces, e.g. " + std::string(kNullGuidText));
    return *text;
}

std::string ReadColor(const Json& json, const std::string& path) {
    auto color = CanonicalColor(ReadString(json, path));
    if (!color) Fail(path, "must be a colour \"#rrggbb\"");
    return *color;
}

template <size_t N>
std::array<double, N> ReadPoint(const Json& json, const std::string& path) {
    // The count must match exactly; a longer array is refused, not cut short.
    if (!json.is_array() || json.size() != N)
        Fail(path, "must be an array of " + std::to_string(N) + " numbers");
    std::array<double, N> point{};
    for (size_t i = 0; i < N; ++i) point[i] = ReadNumber(json[i], At(path, i));
    return point;
}

// Keys that are absent leave the member as DocumentDataItem initialises it, except the id, which
// becomes the null GUID. Calls itself for children and has no depth limit of its own: the callers
// bound the nesting before a value gets here.
DocumentDataItem ReadDataItem(const Json& json, const std::string& path) {
    ExpectObject(json, path, {"id", "text1", "text2", "value", "buffers", "children"});
    DocumentDataItem item;
    const Json* id = Find(json, "id");
    item.id = id ? ReadGuid(*id, At(path, "id")) : kNullGuidText;
    if (const Json* v = Find(json, "text1")) item.text1 = ReadString(*v, At(path, "text1"));
    if (const Json* v = Find(json, "text2")) item.text2 = ReadString(*v, At(path, "text2"));
    if (const Json* v = Find(json, "value")) {
        item.value = static_cast<int32_t>(ReadInteger(
            *v, At(path, "value"), std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    }
    if (const Json* v = Find(json, "buffers")) {
        std::string at = At(path, "buffers");
        // The type check sits in the loop condition, which runs before the first pass, so a value
        // that is not an array fails even though the body is never entered. The other array loops
        // below work the same way.
        for (size_t i = 0; i < ExpectArray(*v, at).size(); ++i)
            item.buffers.push_back(ReadBase64((*v)[i], At(at, i)));
    }
    if (const Json* v = Find(json, "children")) {
        std::string at = At(path, "children");
        for (size_t i = 0; i < ExpectArray(*v, at).size(); ++i)
            item.children.push_back(ReadDataItem((*v)[i], At(at, i)));
    }
    return item;
}

FeatureSource ReadFeatureSource(const Json& json, const std::string& path) {
    ExpectObject(json, path, {"data", "layer", "fid"});
    FeatureSource source;
    if (const Json* v = Find(json, "data")) source.data = ReadString(*v, At(path, "data"));
    source.layer = ReadString(Require(json, "layer", path), At(path, "layer"));
    // The full int64_t range is accepted, so negative ids pass too.
    source.fid = ReadInteger(Require(json, "fid", path), At(path, "fid"), std::numeric_limits<int64_t>::min(),
                             std::numeric_limits<int64_t>::max());
    return source;
}

// Only "name" and "data" are required. Members are checked in the order written here, which
// decides the error reported when a node has several. Recurses into children under the same
// outside depth limit as ReadDataItem.
DocumentNode ReadNode(const Json& json, const std::string& path) {
    ExpectObject(json, path, {"name", "flag", "flags4", "records", "data", "children", "feature"});
    DocumentNode node;
    node.name = ReadString(Require(json, "name", path), At(path, "name"));
    if (const Json* v = Find(json, "flag"))
        node.flag = static_cast<uint8_t>(ReadInteger(*v, At(path, "flag"), 0, 255));
    if (const Json* v = Find(json, "flags4")) {
        std::string at = At(path, "flags4");
        if (!v->is_array() || v->size() != 4) Fail(at, "must be an array of 4 integers");
        for (size_t i = 0; i < 4; ++i)
            node.flags4[i] = static_cast<uint8_t>(ReadInteger((*v)[i], At(at, i), 0, 255));
    }
    if (const Json* v = Find(json, "records")) {
        std::string at = At(path, "records");
        for (size_t i = 0; i < ExpectArray(*v, at).size(); ++i) {
            std::vector<unsigned char> bytes = ReadBase64((*v)[i], At(at, i));
            // The copy below writes as many bytes as were decoded into a record of fixed size, so
            // the length has to be right before it runs.
            if (bytes.size() != kOpaqueRecordSize) {
                Fail(At(at, i), "must hold " + std::to_string(kOpaqueRecordSize) + " bytes, not " +
                                    std::to_string(bytes.size()));
            }
            auto& record = node.records.emplace_back();
            std::copy(bytes.begin(), bytes.end(), record.begin());
        }
    }
    node.data = ReadDataItem(Require(json, "data", path), At(path, "data"));
    if (const Json* v = Find(json, "children")) {
        std::string at = At(path, "children");
        for (size_t i = 0; i < ExpectArray(*v, at).size(); ++i)
            node.children.push_back(ReadNode((*v)[i], At(at, i)));
    }
    if (const Json* v = Find(json, "feature")) node.feature = ReadFeatureSource(*v, At(path, "feature"));
    return node;
}

GroundGrid ReadGround(const Json& json, const std::string& path) {
    ExpectObject(json, path, {"center", "z", "size", "spacing", "color"});
    GroundGrid ground;
    if (const Json* v = Find(json, "center")) {
        auto center = ReadPoint<2>(*v, At(path, "center"));
        ground.centerX = center[0];
        ground.centerY = center[1];
    }
    if (const Json* v = Find(json, "z")) ground.z = ReadNumber(*v, At(path, "z"));
    if (const Json* v = Find(json, "size")) ground.size = ReadNumber(*v, At(path, "size"));
    if (const Json* v = Find(json, "spacing")) ground.spacing = ReadNumber(*v, At(path, "spacing"));
    if (const Json* v = Find(json, "color")) ground.color = ReadColor(*v, At(path, "color"));
    // Checked after all keys are read, so the test covers the value in effect, given or default.
    // The negated comparison would also refuse NaN, which `size <= 0` would let through.
    if (!(ground.size > 0)) Fail(At(path, "size"), "must be greater than 0");
    if (!(ground.spacing > 0)) Fail(At(path, "spacing"), "must be greater than 0");
    return ground;
}

Building ReadBuilding(const Json& json, const std::string& path) {
    ExpectObject(json, path, {"name", "min", "max", "color"});
    Building building;
    building.name = ReadString(Require(json, "name", path), At(path, "name"));
    building.min = ReadPoint<3>(Require(json, "min", path), At(path, "min"));
    building.max = ReadPoint<3>(Require(json, "max", path), At(path, "max"));
    if (const Json* v = Find(json, "color")) building.color = ReadColor(*v, At(path, "color"));
    // Equal corners are allowed, so a building may be flat along an axis. The error names the
    // building, not one coordinate, because two values disagree.
    for (size_t i = 0; i < 3; ++i) {
        if (building.min[i] > building.max[i]) Fail(path, "min must not exceed max on any axis");
    }
    return building;
}

Georeference ReadGeoreference(const Json& json, const std::string& path) {
    ExpectObject(json, path, {"crs", "origin"});
    Georeference georef;
    georef.crs = ReadString(Require(json, "crs", path), At(path, "crs"));
    // Only emptiness is checked here; whether the text names a usable reference system is not
    // decided while reading.
    if (georef.crs.empty()) Fail(At(path, "crs"), "must not be empty");
    georef.origin = ReadPoint<3>(Require(json, "origin", path), At(path, "origin"));
    return georef;
}

// The place of a corner coordinate that is null, or empty: no number to draw the building with.
std::string NullCorner(const Json& building, const std::string& path) {
    // Anything of the wrong shape yields an empty result, as does a building without nulls.
    // ReadScene then passes it to ReadBuilding, which reports the shape as an error.
    if (!building.is_object()) return {};
    for (const char* corner : {"min", "max"}) {
        const Json* point = Find(building, corner);
        if (!point || !point->is_array()) continue;
        for (size_t i = 0; i < point->size(); ++i) {
            // Names the first null only, for example "scene.buildings[2].max[1]".
            if ((*point)[i].is_null()) return At(At(path, corner), i);
        }
    }
    return {};
}

// A null inside a corner array costs only that building and adds a warning; every other fault in
// the scene throws and ends the load.
Scene ReadScene(const Json& json, const std::string& path, std::vector<std::string>& warnings) {
    ExpectObject(json, path, {"ground", "buildings", "georef"});
    Scene scene;
    if (const Json* v = Find(json, "ground")) scene.ground = ReadGround(*v, At(path, "ground"));
    if (const Json* v = Find(json, "buildings")) {
        std::string at = At(path, "buildings");
        for (size_t i = 0; i < ExpectArray(*v, at).size(); ++i) {
            // One unusable building leaves the rest of the document usable; it is kept as written.
            if (const std::string corner = NullCorner((*v)[i], At(at, i)); !corner.empty()) {
                warnings.push_back(corner + ": not a number; the building is left out of the scene");
                // Keeps the index in the source array, counted over readable and unreadable
                // buildings alike, because SceneToJson uses it to put the JSON back in its old
                // place. The entries end up in ascending order of index, which that merge needs.
                scene.unreadBuildings.push_back({i, (*v)[i]});
                continue;
            }
            scene.buildings.push_back(ReadBuilding((*v)[i], At(at, i)));
        }
    }
    if (const Json* v = Find(json, "georef")) scene.georef = ReadGeoreference(*v, At(path, "georef"));
    return scene;
}

// ---- writing: defaults are left out so documents stay readable ----

Json BuffersToJson(const std::vector<std::vector<unsigned char>>& buffers) {
    // Starts as an explicit array so that an empty list is written as [] and not as null, which
    // ReadDataItem would refuse.
    Json out = Json::array();
    for (const auto& buffer : buffers) out.push_back(ToBase64(buffer));
    return out;
}

// Writes "id", "text2" and "buffers" even when they are empty; "text1", "value" and "children"
// appear only when they hold something.
Json DataItemToJson(const DocumentDataItem& item) {
    Json out = Json::object();
    // An empty id is written as the null GUID, the same id ReadDataItem gives an item whose key is
    // absent.
    out["id"] = item.id.empty() ? kNullGuidText : item.id;
    if (!item.text1.empty()) out["text1"] = item.text1;
    out["text2"] = item.text2;
    if (item.value != 0) out["value"] = item.value;
    out["buffers"] = BuffersToJson(item.buffers);
    if (!item.children.empty()) {
        Json children = Json::array();
        for (const auto& child : item.children) children.push_back(DataItemToJson(child));
        out["children"] = std::move(children);
    }
    return out;
}

// "name" and "data" are written in every case because ReadNode requires them. A key added here
// must also go into ReadNode's list of known keys, or saved documents will no longer load.
Json NodeToJson(const DocumentNode& node) {
    Json out = Json::object();
    out["name"] = node.name;
    if (node.flag != 0) out["flag"] = node.flag;
    if (node.flags4 != std::array<uint8_t, 4>{}) out["flags4"] = node.flags4;
    if (!node.records.empty()) {
        Json records = Json::array();
        for (const auto& record : node.records) records.push_back(ToBase64({record.begin(), record.end()}));
        out["records"] = std::move(records);
    }
    out["data"] = DataItemToJson(node.data);
    if (!node.children.empty()) {
        Json children = Json::array();
        for (const auto& child : node.children) children.push_back(NodeToJson(child));
        out["children"] = std::move(children);
    }
    if (node.feature) {
        Json feature = Json::object();
        if (!node.feature->data.empty()) feature["data"] = node.feature->data;
        feature["layer"] = node.feature->layer;
        feature["fid"] = node.feature->fid;
        out["feature"] = std::move(feature);
    }
    return out;
}

}  // namespace

// Takes exactly '#' and six hex digits and lowers their case, so "#FFAA00" becomes "#ffaa00" and
// equal colours compare equal as text. Returns nullopt for anything else, a three-digit short form
// included.
std::optional<std::string> CanonicalColor(std::string_view text) {
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    std::string color(text);
    for (size_t i = 1; i < color.size(); ++i) {
        // The character functions need a value in unsigned char range; a negative char would be
        // undefined behaviour.
        unsigned char c = static_cast<unsigned char>(color[i]);
        if (!std::isxdigit(c)) return std::nullopt;
        color[i] = static_cast<char>(std::tolower(c));
    }
    return color;
}

DocumentJson SceneToJson(const Scene& scene) {
    Json ground = Json::object();
    ground["center"] = {scene.ground.centerX, scene.ground.centerY};
    ground["z"] = scene.ground.z;
    ground["size"] = scene.ground.size;
    ground["spacing"] = scene.ground.spacing;
    // Written only when set, so documents from before the ground had a colour stay as they were.
    if (scene.ground.color != GroundGrid{}.color) ground["color"] = scene.ground.color;
    Json buildings = Json::array();
    auto unread = scene.unreadBuildings.begin();
    // Adds the unread buildings whose turn has come, taking the number written so far as the
    // current index. With A and B readable and X unread at index 1: before A the size is 0, so X
    // waits; before B it is 1, so X goes in, giving A, X, B as in the source.
    auto keepUnread = [&] {
        while (unread != scene.unreadBuildings.end() && unread->index <= buildings.size())
            buildings.push_back((unread++)->json);
    };
    for (const Building& b : scene.buildings) {
        keepUnread();
        Json building = Json::object();
        building["name"] = b.name;
        building["min"] = b.min;
        building["max"] = b.max;
        building["color"] = b.color;
        buildings.push_back(std::move(building));
    }
    // Picks up an unread building that stood right after the last readable one. When readable
    // buildings have been removed since loading, an old index can lie beyond the new end; the loop
    // after this call appends those, so none is lost.
    keepUnread();
    while (unread != scene.unreadBuildings.end()) buildings.push_back((unread++)->json);
    Json out = Json::object();
    out["ground"] = std::move(ground);
    out["buildings"] = std::move(buildings);
    if (scene.georef) {
        Json georef = Json::object();
        georef["crs"] = scene.georef->crs;
        georef["origin"] = scene.georef->origin;
        out["georef"] = std::move(georef);
    }
    return out;
}

// The warnings are not written: they belong to one loading, and unread buildings raise them again
// on the next. "nodes" goes in last, which is also where DocumentText places it.
DocumentJson DocumentToJson(const Document& document) {
    Json out = Json::object();
    out["format"] = kDocumentFormat;
    out["version"] = kDocumentVersion;
    out["scene"] = SceneToJson(document.scene);
    Json nodes = Json::array();
    for (const auto& node : document.nodes) nodes.push_back(NodeToJson(node));
    out["nodes"] = std::move(nodes);
    return out;
}

namespace {

// The checks of the whole document, on a value whose nodes are read already (`nodes`, or the
// first error among them, which counts only after everything before the nodes is sound).
Document DocumentFromParts(const Json& json, std::vector<DocumentNode> nodes, const std::string* nodeError) {
    // The readers below walk nodes and data items recursively; they go no deeper than this.
    if (NestedDeeperThan(json)) Fail("", "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    // The checks from here on run in a fixed order, so a file of another format is reported as
    // such before any complaint about its contents.
    ExpectObject(json, "", {"format", "version", "scene", "nodes"});
    const Json& format = Require(json, "format", "");
    if (!format.is_string() || format.get<std::string>() != kDocumentFormat) {
        Fail("format", std::string("must be \"") + kDocumentFormat + "\"");
    }
    int64_t version =
        ReadInteger(Require(json, "version", ""), "version", 1, std::numeric_limits<int32_t>::max());
    if (version != kDocumentVersion) {
        Fail("version", "format version " + std::to_string(version) + " is newer than this host reads (" +
                            std::to_string(kDocumentVersion) + ")");
    }
    Document document;
    if (const Json* scene = Find(json, "scene"))
        document.scene = ReadScene(*scene, "scene", document.warnings);
    // Looks only at the type. The nodes themselves come in through `nodes`; after streaming, the
    // array in `json` has had its elements dropped.
    ExpectArray(Require(json, "nodes", ""), "nodes");
    // The text already carries the path of the faulty node, so it is thrown as it is; Fail would
    // put another path in front.
    if (nodeError) throw HostError(*nodeError);
    document.nodes = std::move(nodes);
    return document;
}

// Parsing stopped: the text nests deeper than the readers go, or the reading of the file failed.
struct StreamStopped {};

// The file as the parser reads it, a piece at a time, telling how far it got.
class FileStream : public std::streambuf {
  public:
    // Keeps references only, so the reader and the progress function must outlive the stream.
    FileStream(RegularFileReader& reader, const DocumentProgress& progress)
        : reader_(reader), progress_(progress) {}

  protected:
    // The base class calls this when the buffer is used up. Zero bytes can mean the end of the
    // file or a failed read, and only the reader's error text tells them apart; taking a failure
    // for the end would make a cut-off file look complete.
    int_type underflow() override {
        const size_t got = reader_.Read(buffer_, sizeof buffer_);
        if (got == 0) {
            if (!reader_.Error().empty()) throw StreamStopped{};
            return traits_type::eof();
        }
        setg(buffer_, buffer_, buffer_ + got);
        // The larger of the two is given as the total, so that progress never exceeds it if more
        // is read than the size says, as with a growing file.
        if (progress_) progress_(reader_.Done(), std::max(reader_.Size(), reader_.Done()));
        // The conversion keeps a byte 0xFF distinct from eof, which a plain signed char would turn
        // into -1.
        return traits_type::to_int_type(buffer_[0]);
    }

  private:
    RegularFileReader& reader_;
    const DocumentProgress& progress_;
    // These 64 KiB are part of the object, which LoadDocument puts on the stack.
    char buffer_[1 << 16];
};

// Reads the document as the parser goes: every node is read into a DocumentNode as soon as its
// text ends and its JSON is dropped, so the document never stands whole in memory as JSON. The
// same checks run as on a whole value, and the first failing one is reported.
Document StreamDocument(std::istream& in) {
    std::vector<DocumentNode> nodes;
    std::optional<std::string> nodeError;
    bool inNodes = false;
    std::string topKey;
    // The parser passes as `depth` the number of brackets around the value: 0 for the document
    // object, 1 for its keys and their values, 2 for the elements of "nodes". An opening bracket
    // is reported with the depth outside it, so stopping at kMaxJsonDepth allows exactly that many
    // levels.
    const auto onEvent = [&](int depth, Json::parse_event_t event, Json& parsed) {
        using Event = Json::parse_event_t;
        if ((event == Event::object_start || event == Event::array_start) &&
            static_cast<size_t>(depth) >= kMaxJsonDepth)
            throw StreamStopped{};
        if (depth == 1 && event == Event::key) {
            topKey = parsed.get<std::string>();
            // A later "nodes" replaces an earlier one, as it does in a parsed value.
            if (topKey == "nodes") {
                nodes.clear();
                nodeError.reset();
            }
        } else if (depth == 1 && event == Event::array_start) {
            // Set only when the value of "nodes" is an array. An object there stays in the parsed
            // value, and DocumentFromParts reports it.
            inNodes = topKey == "nodes";
        } else if (depth == 1 && (event == Event::array_end || event == Event::object_end)) {
            inNodes = false;
        } else if (depth == 2 && inNodes &&
                   (event == Event::object_end || event == Event::array_end || event == Event::value)) {
            // After the first error the later nodes are still parsed for syntax but not read.
            // Until then every element has been pushed, so nodes.size() is the index of the
            // current one.
            if (!nodeError) {
                try {
                    nodes.push_back(ReadNode(parsed, At("nodes", nodes.size())));
                } catch (const HostError& e) {
                    nodeError = e.what();
                }
            }
            // False makes the parser discard the element, which keeps the nodes from piling up as
            // JSON. Everything else returns true and stays for DocumentFromParts.
            return false;
        }
        return true;
    };
    const Json json = Json::parse(in, onEvent);
    return DocumentFromParts(json, std::move(nodes), nodeError ? &*nodeError : nullptr);
}

}  // namespace

Document DocumentFromJson(const DocumentJson& json) {
    // DocumentFromParts makes this check too, but the nodes are read recursively before it is
    // called, so the depth has to be bounded here first.
    if (NestedDeeperThan(json)) Fail("", "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    std::vector<DocumentNode> nodes;
    std::optional<std::string> nodeError;
    // A value that is no object, or whose "nodes" is missing or no array, is passed on with no
    // nodes read; DocumentFromParts then reports it.
    if (const Json* list = json.is_object() ? Find(json, "nodes") : nullptr; list && list->is_array()) {
        try {
            for (size_t i = 0; i < list->size(); ++i) nodes.push_back(ReadNode((*list)[i], At("nodes", i)));
        } catch (const HostError& e) {
            nodeError = e.what();
        }
    }
    return DocumentFromParts(json, std::move(nodes), nodeError ? &*nodeError : nullptr);
}

Document LoadDocument(const std::filesystem::path& file, const DocumentProgress& progress) {
    const std::string name = file.string();
    RegularFileReader reader;
    if (const std::string why = reader.Open(name, kMaxDocumentBytes); !why.empty())
        throw HostError("cannot open document '" + name + "': " + why);
    // A HostError from in here means the JSON parsed but its content is wrong, so it is final and
    // only gains the file name. The two empty handlers below fall through to the second reading.
    try {
        FileStream buffer(reader, progress);
        std::istream in(&buffer);
        return StreamDocument(in);
    } catch (const HostError& e) {
        throw HostError(name + ": " + e.what());
    } catch (const StreamStopped&) {
    } catch (const Json::exception&) {
    }
    // The text is not JSON the readers take, or the file could not be read to its end: read whole,
    // it is described as it always was.
    const std::string text = ReadInputFile(file, kMaxDocumentBytes, "document");
    // Stays outside the try block because ParseBoundedJson puts the file name into its message
    // itself; inside, the name would appear twice. If this second reading succeeds, for instance
    // because the file has changed meanwhile, its document is returned as usual.
    const Json json = ParseBoundedJson(text, name);
    try {
        return DocumentFromJson(json);
    } catch (const HostError& e) {
        throw HostError(name + ": " + e.what());
    }
}

// The text of DocumentToJson, made a node at a time: a document of many labels never stands in
// memory as a whole JSON value beside its text.
std::string DocumentText(const Document& document) {
    Json head = DocumentToJson(Document{document.scene, {}, {}});
    // Without nodes the head is already the complete document, with "nodes" as an empty array.
    if (document.nodes.empty()) return PrettyJson(head) + "\n";
    head.erase("nodes");
    std::string text = PrettyJson(head);
    text.resize(text.size() - 2);  // the closing "\n}"
    // About what a label node takes; pages reserved but not written cost no memory.
    text.reserve(text.size() + document.nodes.size() * 512);
    // Continues the object whose closing brace was just cut off. The spaces written by hand here
    // and in the loop follow a two-space indent: the key at one level, each node at two.
    text += ",\n  \"nodes\": [\n";
    for (size_t i = 0; i < document.nodes.size(); ++i) {
        text += i > 0 ? ",\n    " : "    ";
        AppendPrettyJson(NodeToJson(document.nodes[i]), 2, text);
    }
    text += "\n  ]\n}\n";
    return text;
}

namespace {

// Does not lock; both callers hold the DocumentWriteLock for `file` while it runs.
void WriteDocument(const Document& document, const std::filesystem::path& file) {
    // The whole text is made before the disk is touched, so an exception while building it leaves
    // the old document as it was.
    const std::string text = DocumentText(document);
    // What writers killed before their rename left beside the document goes first, so that a
    // run of writers that never finish leaves no more than one file behind.
    RemoveStaleWriteTemporaries(file.string());
    // Synced and renamed over the old one, so a crash leaves the old or the new document whole.
    if (!WriteNativeFileAtomically(file.string(), text)) {
        throw HostError("cannot write document '" + file.string() + "': " + std::strerror(errno));
    }
}

}  // namespace

void SaveDocument(const Document& document, const std::filesystem::path& file) {
    const DocumentWriteLock lock(file);
    WriteDocument(document, file);
}

// The lock spans loading, changing and writing, so another writer that takes it cannot have its
// result overwritten by a stale copy. WriteDocument is called directly because SaveDocument would
// take the lock a second time. If `change` throws, nothing is written.
void UpdateDocument(const std::filesystem::path& file, const std::function<void(Document&)>& change) {
    const DocumentWriteLock lock(file);
    Document document = LoadDocument(file);
    change(document);
    WriteDocument(document, file);
}

// Loading only collects warnings, so a caller that wants the user to see them has to call this. It
// prints one line for each, and nothing when there are none.
void PrintDocumentWarnings(const Document& document, const std::filesystem::path& file, std::ostream& out) {
    for (const std::string& warning : document.warnings)
        out << "korax-host: warning: " << file.string() << ": " << warning << '\n';
}

}  // namespace korax::host
