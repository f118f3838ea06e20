#pragma once
// GIS data for the import tests, made with GDAL's own API, and PROJ's transformation of points.

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace korax::test {

// One feature: its geometry as WKT (empty: none) and its fields as text.
struct TestFeature {
    std::string wkt;
    std::map<std::string, std::string> fields;
};

// Writes one layer "places" with string fields `fieldNames`, in the GDAL driver's format, in the
// system `crs` (empty: none). `layerOptions` are GDAL layer creation options ("ENCODING=CP936").
void WriteFeatures(const std::filesystem::path& file, const std::string& driver, const std::string& crs,
                   const std::vector<std::string>& fieldNames, const std::vector<TestFeature>& features,
                   const std::vector<std::string>& layerOptions = {});

// A point feature read back from a file: x, y, z and every field as text.
struct ReadFeature {
    std::array<double, 3> point{};
    std::map<std::string, std::string> fields;
};
// The features of the file's first layer, and its system's authority code ("EPSG:4326"; empty
// when it has none).
std::vector<ReadFeature> ReadFeatures(const std::filesystem::path& file, std::string* crs = nullptr);

// PROJ's transformation of (x, y) from one system to another, longitude / easting first.
std::array<double, 2> ProjTransform(const std::string& from, const std::string& to, double x, double y);

// PROJ's WKT of a system.
std::string CrsWkt(const std::string& crs);

// How far (x, y) lies from a WKT geometry: 0 on a line or inside a polygon.
double DistanceTo(const std::string& wkt, double x, double y);

}  // namespace korax::test
