#pragma once
// Every label of a document as a point feature, in any vector format GDAL writes.

#include <cstdint>
#include <ostream>
#include <string>

#include "host/document/document.h"

namespace korax::host::gis {

struct ExportOptions {
    std::string out;
    std::string crs;     // empty: the document's own (scene metres for a local document)
    std::string format;  // a GDAL driver's short name; empty: from the file's name
    bool force = false;  // replace an existing file
};

struct ExportResult {
    int64_t exported = 0;
    std::string format;  // the driver's short name
    std::string crs;     // the system written, or empty
};

// Writes one point a label (fields text, kind, group, id, max_dist, picture), in the order the
// host reports the nodes. Label nodes without a decodable record are named on `warnings` and
// left out. Throws HostError; a failed export leaves no output behind.
ExportResult ExportLabels(const Document& document, const ExportOptions& options, std::ostream& warnings);

}  // namespace korax::host::gis
