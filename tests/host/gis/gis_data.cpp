/*
 * Writes small vector files with GDAL, reads them back, and answers single coordinate and distance
 * questions with PROJ and GDAL, so that results can be compared with what those libraries say. The
 * two functions that touch files register GDAL's drivers first and hold the dataset in an owning
 * pointer. The dataset therefore closes when the function returns, and a written file is complete
 * only then. The other functions create their library objects, copy the answer out and destroy the
 * objects within the call.
 */
#include "gis_data.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>
#include <proj.h>

#include <stdexcept>

namespace korax::test {

namespace {

// The static's initialiser runs once per process, even with several threads. The quiet handler
// stops GDAL from printing errors, but CPLGetLastErrorMsg still has the text for the exceptions
// below.
void Use() {
    static const bool once = [] {
        GDALAllRegister();
        CPLSetErrorHandler(CPLQuietErrorHandler);
        return true;
    }();
    (void)once;
}

}  // namespace

void WriteFeatures(const std::filesystem::path& file, const std::string& driverName, const std::string& crs,
                   const std::vector<std::string>& fieldNames, const std::vector<TestFeature>& features,
                   const std::vector<std::string>& layerOptions) {
    Use();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(driverName.c_str());
    if (!driver) throw std::runtime_error("no GDAL driver " + driverName);
    // Zero width, height and bands, with an unknown pixel type, ask the driver for a dataset
    // without a raster.
    GDALDatasetUniquePtr dataset(driver->Create(file.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    if (!dataset) throw std::runtime_error("cannot create " + file.string() + ": " + CPLGetLastErrorMsg());
    OGRSpatialReference srs;
    if (!crs.empty()) {
        srs.SetFromUserInput(crs.c_str());
        // Keeps x as longitude or easting even where the authority puts latitude first, as
        // EPSG:4326 does.
        srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    }
    CPLStringList options;
    for (const std::string& option : layerOptions) options.AddString(option.c_str());
    // wkbUnknown lets one layer mix geometry types.
    OGRLayer* layer =
        dataset->CreateLayer("places", crs.empty() ? nullptr : &srs, wkbUnknown, options.List());
    if (!layer) throw std::runtime_error("cannot create the layer: " + std::string(CPLGetLastErrorMsg()));
    for (const std::string& name : fieldNames) {
        OGRFieldDefn field(name.c_str(), OFTString);
        layer->CreateField(&field);
    }
    for (const TestFeature& f : features) {
        OGRFeature feature(layer->GetLayerDefn());
        for (const auto& [name, value] : f.fields) feature.SetField(name.c_str(), value.c_str());
        if (!f.wkt.empty()) {
            OGRGeometry* geometry = nullptr;
            OGRGeometryFactory::createFromWkt(f.wkt.c_str(), nullptr, &geometry);
            // The feature takes ownership of the geometry, so it must not be destroyed here.
            feature.SetGeometryDirectly(geometry);
        }
        if (layer->CreateFeature(&feature) != OGRERR_NONE)
            throw std::runtime_error("cannot write a feature: " + std::string(CPLGetLastErrorMsg()));
    }
}

std::vector<ReadFeature> ReadFeatures(const std::filesystem::path& file, std::string* crs) {
    Use();
    GDALDatasetUniquePtr dataset(GDALDataset::Open(file.c_str(), GDAL_OF_VECTOR));
    if (!dataset) throw std::runtime_error("cannot open " + file.string());
    OGRLayer* layer = dataset->GetLayer(0);
    if (crs) {
        const OGRSpatialReference* srs = layer->GetSpatialRef();
        // Cleared first, so a string the caller reuses does not keep an earlier code when this
        // file has none.
        crs->clear();
        if (srs && srs->GetAuthorityName(nullptr))
            *crs = std::string(srs->GetAuthorityName(nullptr)) + ":" + srs->GetAuthorityCode(nullptr);
    }
    std::vector<ReadFeature> out;
    for (auto& feature : *layer) {
        ReadFeature read;
        if (const OGRGeometry* geometry = feature->GetGeometryRef()) {
            const OGRPoint* p = geometry->toPoint();
            read.point = {p->getX(), p->getY(), p->getZ()};
        }
        for (int i = 0; i < feature->GetFieldCount(); ++i) {
            // Unset and null fields both read as "(null)", which keeps them apart from an empty
            // text.
            read.fields[feature->GetFieldDefnRef(i)->GetNameRef()] =
                feature->IsFieldSetAndNotNull(i) ? feature->GetFieldAsString(i) : "(null)";
        }
        out.push_back(std::move(read));
    }
    return out;
}

std::array<double, 2> ProjTransform(const std::string& from, const std::string& to, double x, double y) {
    PJ* raw = proj_create_crs_to_crs(nullptr, from.c_str(), to.c_str(), nullptr);
    // Normalizing returns a second object with x as longitude or easting on both sides, so both
    // objects need destroying.
    PJ* normalized = proj_normalize_for_visualization(nullptr, raw);
    const PJ_COORD out = proj_trans(normalized, PJ_FWD, proj_coord(x, y, 0, 0));
    proj_destroy(normalized);
    proj_destroy(raw);
    return {out.xy.x, out.xy.y};
}

std::string CrsWkt(const std::string& crs) {
    PJ* pj = proj_create(nullptr, crs.c_str());
    // PROJ owns the returned text and frees it with the object, so it is copied before
    // proj_destroy.
    const std::string wkt = proj_as_wkt(nullptr, pj, PJ_WKT2_2019, nullptr);
    proj_destroy(pj);
    return wkt;
}

double DistanceTo(const std::string& wkt, double x, double y) {
    OGRGeometry* geometry = nullptr;
    OGRGeometryFactory::createFromWkt(wkt.c_str(), nullptr, &geometry);
    const OGRPoint point(x, y);
    const double distance = geometry->Distance(&point);
    OGRGeometryFactory::destroyGeometry(geometry);
    return distance;
}

}  // namespace korax::test
