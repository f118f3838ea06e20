/*
 * Wraps the GDAL calls that import and export share: set-up, error text, opening data and choosing
 * an output driver. OpenVectorData and OutputDriver call UseGdal first, which registers the
 * drivers and clears the last error, so that a message fetched by GdalError afterwards belongs to
 * the current operation. That last error is GDAL's own state, and reading it through GdalError
 * uses it up.
 */
#include "host/gis/gdal_data.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <mutex>
#include <sstream>

#include "host/host_error.h"

namespace korax::host::gis {

namespace {

std::string Lower(std::string text) {
    // The unsigned char matters: tolower is undefined for negative values, which bytes of
    // non-ASCII names can have where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool IsVectorWriter(GDALDriver* driver) {
    return driver && driver->GetMetadataItem(GDAL_DCAP_VECTOR) && driver->GetMetadataItem(GDAL_DCAP_CREATE);
}

}  // namespace

void UseGdal() {
    static std::once_flag once;
    std::call_once(once, [] {
        GDALAllRegister();
        // The quiet handler prints nothing, but GDAL still records the last message, which
        // GdalError relies on.
        CPLSetErrorHandler(CPLQuietErrorHandler);
    });
    CPLErrorReset();
}

std::string GdalError(const std::string& fallback) {
    // Copied before the reset, which clears GDAL's own buffer.
    std::string message = CPLGetLastErrorMsg();
    CPLErrorReset();
    // One line: GDAL's messages sometimes run over several.
    std::replace(message.begin(), message.end(), '\n', ' ');
    return message.empty() ? fallback : message;
}

GDALDatasetUniquePtr OpenVectorData(const std::string& data) {
    UseGdal();
    constexpr unsigned kFlags = GDAL_OF_VECTOR | GDAL_OF_READONLY;
    GDALDatasetUniquePtr dataset(GDALDataset::Open(data.c_str(), kFlags, nullptr, nullptr, nullptr));
    if (!dataset) {
        throw HostError("cannot open '" + data +
                        "' as vector data: " + GdalError("not a format GDAL reads, or no such file"));
    }
    // The first open only shows which driver takes the data. A CSV file is then opened again,
    // since the column names can be given only as open options.
    if (std::string(dataset->GetDriverName()) == "CSV") {
        // A CSV file's coordinates are columns; GDAL takes them when told their names.
        const char* const options[] = {"X_POSSIBLE_NAMES=x,lon,long,longitude,easting,e",
                                       "Y_POSSIBLE_NAMES=y,lat,latitude,northing,n",
                                       "Z_POSSIBLE_NAMES=z,height,elevation,h",
                                       "KEEP_GEOM_COLUMNS=NO",
                                       "AUTODETECT_TYPE=YES",
                                       nullptr};
        dataset.reset(GDALDataset::Open(data.c_str(), kFlags, nullptr, options, nullptr));
        if (!dataset) throw HostError("cannot open '" + data + "' as CSV: " + GdalError("GDAL refuses it"));
    }
    return dataset;
}

GDALDriver* OutputDriver(const std::string& file, const std::string& format) {
    UseGdal();
    GDALDriverManager* drivers = GetGDALDriverManager();
    if (!format.empty()) {
        GDALDriver* driver = drivers->GetDriverByName(format.c_str());
        if (!IsVectorWriter(driver))
            throw HostError("--format: '" + format + "' is not a vector format GDAL writes");
        return driver;
    }
    // ".GPKG" becomes "gpkg" here, so case does not matter in the comparison below.
    std::string extension = Lower(std::filesystem::path(file).extension().string());
    if (!extension.empty()) extension.erase(0, 1);
    for (int i = 0; !extension.empty() && i < drivers->GetDriverCount(); ++i) {
        GDALDriver* driver = drivers->GetDriver(i);
        if (!IsVectorWriter(driver)) continue;
        // Drivers list their extensions separated by spaces; one without a list may still name a
        // single extension.
        const char* list = driver->GetMetadataItem(GDAL_DMD_EXTENSIONS);
        if (!list) list = driver->GetMetadataItem(GDAL_DMD_EXTENSION);
        std::istringstream words(list ? Lower(list) : std::string());
        for (std::string word; words >> word;) {
            // Whole words are compared, so "json" does not match "geojson". The first registered
            // driver that fits wins.
            if (word == extension) return driver;
        }
    }
    throw HostError("cannot tell the format of '" + file +
                    "' from its name; name one with --format (e.g. GeoJSON, GPKG, CSV, KML)");
}

}  // namespace korax::host::gis
