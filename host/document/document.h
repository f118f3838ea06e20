#pragma once
// The host's document: the model nodes it reports to the plug-in, and the scene they stand in.
//
// A node keeps everything a scene model node of the host carries for a document object: its
// name, the two flag fields, the opaque 200-byte records, the data item (id, two texts, a value,
// byte buffers, child items) and child nodes. For a label node, data.text2 is the model type
// caption, buffers[0] the record buffer and, for a signboard, buffers[1] the picture file.
//
// The JSON form is described in docs/reference.md; reading it is strict: unknown keys, wrong types and
// bad base64 are errors that name the place in the document.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korax::host {

inline constexpr const char* kDocumentFormat = "korax-document";
inline constexpr int kDocumentVersion = 1;
inline constexpr size_t kOpaqueRecordSize = 200;

struct DocumentDataItem {
    std::string id;  // braced, upper-case GUID text
    std::string text1;
    std::string text2;  // the model type caption of a label node
    int32_t value = 0;
    std::vector<std::vector<unsigned char>> buffers;
    std::vector<DocumentDataItem> children;
    bool operator==(const DocumentDataItem&) const = default;
};

// Where an imported label came from: the data set's file name, its layer and the feature's id, so
// that importing the same data again updates the label instead of adding a second one.
struct FeatureSource {
    std::string data;  // the file's name without its folder; empty for a source that is no file
    std::string layer;
    int64_t fid = 0;

    bool operator==(const FeatureSource&) const = default;
};

struct DocumentNode {
    std::string name;
    uint8_t flag = 0;
    std::array<uint8_t, 4> flags4{};
    std::vector<std::array<unsigned char, kOpaqueRecordSize>> records;  // passed through unread
    DocumentDataItem data;
    std::vector<DocumentNode> children;
    std::optional<FeatureSource> feature;  // set on labels made by an import
    bool operator==(const DocumentNode&) const = default;
};

// The ground: a square grid of lines in the plane z = `z`, centred on (centerX, centerY).
struct GroundGrid {
    double centerX = 0.0;
    double centerY = 0.0;
    double z = 0.0;
    double size = 400.0;    // metres along each side
    double spacing = 10.0;  // metres between grid lines
    // "#rrggbb". A light warm grey: the measuring tools' half-transparent green markers show on it.
    std::string color = "#b5ab98";
    bool operator==(const GroundGrid&) const = default;
};

// A building as an axis-aligned box, z up.
struct Building {
    std::string name;
    std::array<double, 3> min{};
    std::array<double, 3> max{};
    std::string color = "#b4b4b4";  // "#rrggbb"
    bool operator==(const Building&) const = default;
};

using DocumentJson = nlohmann::ordered_json;

// A building the reader could not take, kept as it was written so that saving the document
// again loses nothing: a corner that is not a number (a host before this one wrote a corner that
// was not finite as null).
struct UnreadBuilding {
    size_t index = 0;  // its place among all the buildings of the document
    DocumentJson json;
    bool operator==(const UnreadBuilding&) const = default;
};

// A georeferenced scene: scene coordinates are metres east, north and up from `origin`, a point
// (easting, northing, height) in the coordinate reference system `crs`, kept as it was given (any
// definition PROJ accepts: "EPSG:32650", WKT, PROJJSON). Without one a scene is in local
// coordinates.
struct Georeference {
    std::string crs;
    std::array<double, 3> origin{};
    bool operator==(const Georeference&) const = default;
};

struct Scene {
    GroundGrid ground;
    std::vector<Building> buildings;
    std::vector<UnreadBuilding> unreadBuildings;  // in the order of their places; shown nowhere
    std::optional<Georeference> georef;
    bool operator==(const Scene&) const = default;
};

struct Document {
    Scene scene;
    std::vector<DocumentNode> nodes;
    // What reading left out, one line each naming its place ("scene.buildings[2]: ..."); not written.
    std::vector<std::string> warnings;
};

// "#rrggbb" in either case, returned lower-case; nullopt for anything else.
std::optional<std::string> CanonicalColor(std::string_view text);

DocumentJson DocumentToJson(const Document& document);
DocumentJson SceneToJson(const Scene& scene);
// Throws HostError naming the offending place, e.g. "nodes[2].data.buffers[0]: not base64 ...".
Document DocumentFromJson(const DocumentJson& json);

// How far reading a document has got: bytes read and the file's size.
using DocumentProgress = std::function<void(uint64_t done, uint64_t total)>;

// Reads the file as a stream (the nodes are read one by one as the text goes by, never the whole
// file as one JSON value), telling `progress` as it goes. Throws HostError with a single-line
// message that names the file.
Document LoadDocument(const std::filesystem::path& file, const DocumentProgress& progress = {});
// Writes next to the file and renames over it, so a failed write leaves the old document whole.
// Holds the document's write lock (document_lock.h) while it writes.
void SaveDocument(const Document& document, const std::filesystem::path& file);
// Reads the document, lets `change` change it and writes it back, all under the document's
// write lock, so that concurrent commands on one document each see the one before's change.
// Nothing is written when `change` or the reading throws.
void UpdateDocument(const std::filesystem::path& file, const std::function<void(Document&)>& change);

// "korax-host: warning: <file>: <warning>" on a line of its own for each of the document's warnings.
void PrintDocumentWarnings(const Document& document, const std::filesystem::path& file, std::ostream& out);

}  // namespace korax::host
