#pragma once
// Georeferenced documents: the document's system and origin, checked, and scene points to and
// from coordinates in that system.

#include <array>
#include <string>
#include <vector>

#include "host/document/document.h"
#include "host/gis/crs.h"

namespace korax::host::gis {

// A georeference from the command line: the system checked with PROJ (a projected system in
// metres) and the origin E,N[,H] (height 0 when left out). Throws HostError naming `crsOption`
// or `originOption`.
Georeference MakeGeoreference(const std::string& crs, const std::vector<double>& origin,
                              const std::string& crsOption = "--crs",
                              const std::string& originOption = "--origin");

// The document's system, for transforming to and from it. Throws HostError naming the document
// when the stored definition is not a system PROJ accepts.
Crs DocumentCrs(const Georeference& georef);

// "EPSG:32650 (WGS 84 / UTM zone 50N)"; a long WKT or PROJJSON definition is shown by its name only.
std::string DescribeCrs(const std::string& definition);

inline std::array<double, 3> SceneToCrs(const Georeference& georef, const std::array<double, 3>& scene) {
    return {scene[0] + georef.origin[0], scene[1] + georef.origin[1], scene[2] + georef.origin[2]};
}
inline std::array<double, 3> CrsToScene(const Georeference& georef, const std::array<double, 3>& point) {
    return {point[0] - georef.origin[0], point[1] - georef.origin[1], point[2] - georef.origin[2]};
}

}  // namespace korax::host::gis
