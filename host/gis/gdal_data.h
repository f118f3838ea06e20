#pragma once
// GDAL's side of import and export: drivers registered once, GDAL's messages kept for our own
// error lines instead of printed, data sets opened and created.

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <string>

namespace korax::host::gis {

// Registers GDAL's drivers (once) and keeps GDAL from writing to stderr.
void UseGdal();

// GDAL's last error message, or `fallback` when it left none.
std::string GdalError(const std::string& fallback);

// Opens vector data for reading. CSV is opened with its usual coordinate columns (X/Y/Z,
// lon/lat, easting/northing) taken as the geometry. Throws HostError naming the data.
GDALDatasetUniquePtr OpenVectorData(const std::string& data);

// The vector driver for writing `file`: `format` when given (a GDAL driver's short name, e.g.
// "GPKG"), else the one whose extensions include the file's. Throws HostError / UsageError.
GDALDriver* OutputDriver(const std::string& file, const std::string& format);

}  // namespace korax::host::gis
