#pragma once
// Labels from the features of GIS vector data (any format GDAL reads), one label node a feature.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/document/document.h"
#include "host/records/label_records.h"

namespace korax::host::gis {

struct ImportOptions {
    std::string data;   // what GDAL opens: a file, a folder, a connection string
    std::string layer;  // empty: the data's only layer
    std::string textField;
    RecordKind kind = RecordKind::Fixed;
    std::string pictureField;  // signboards: the library picture's name
    // Signboards: the size (width, height in metres) of a library picture, or why there is none.
    std::function<std::optional<std::array<double, 2>>(const std::string& picture, std::string& why)>
        signboardSize;
    std::string groupField;
    // Empty: the geometry's own height (0 for flat data); "ground": the scene under the point;
    // a number or a field: a height in the document's system (scene z is it less the origin's).
    std::string z;
    // Empty: the record's default; a number or a field: metres, 0 for no limit.
    std::string maxDistance;
    std::optional<int32_t> heightPixels;
    std::string where;      // OGR's attribute filter, on the data opened
    std::string sourceCrs;  // the data's system, in place of (or where it has none) its own
    bool strict = false;
    // Progress on this stream (stderr); whether it is a terminal.
    std::ostream* progress = nullptr;
    bool progressTerminal = false;
    // Called for every feature read (done so far, total expected or negative when unknown), and
    // once at the end; a window's progress bar follows it.
    std::function<void(int64_t done, int64_t total)> onProgress;
};

struct ImportCounts {
    int64_t imported = 0;
    int64_t updated = 0;
    int64_t skipped = 0;
};

// A layer of vector data as a chooser shows it: its name, its fields, how many features it has
// (negative when the driver would have to read them all to tell) and whether it names its system.
struct LayerFields {
    std::string name;
    std::vector<std::string> fields;
    int64_t features = -1;
    bool hasCrs = false;
};

// Every layer of the data. Throws HostError when GDAL cannot open it or it holds no layer.
std::vector<LayerFields> ReadLayerFields(const std::string& data);

// Adds a label node to `document` for every feature, or updates the node an earlier import of the
// same data made for it. A feature that cannot become a label is named on `skips` with the reason
// ("feature 7: skipped: no geometry"). With `strict`, a skip throws HostError once all are named,
// and the document is to be left as it was. Throws HostError for data that cannot be read, a
// field the layer lacks (naming the fields it has) and a system that is missing or unknown.
ImportCounts ImportFeatures(Document& document, const ImportOptions& options, std::ostream& skips);

}  // namespace korax::host::gis
