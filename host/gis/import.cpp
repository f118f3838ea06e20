/*
 * Turns the features of one vector layer into label nodes of a document. ImportFeatures resolves
 * the options against the layer's fields, then takes each feature through its text, point, scene
 * position, height and record; a feature that fails a step is reported and skipped. Placement
 * holds the way from the data's system to the scene. Nodes remember the data, layer and feature id
 * they came from, so importing the same data again updates the labels in place instead of adding
 * second ones. ReadLayerFields only lists what the data offers.
 */
#include "host/gis/import.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/document/document_nodes.h"
#include "host/gis/crs.h"
#include "host/gis/gdal_data.h"
#include "host/gis/georef.h"
#include "host/gis/gis_error.h"
#include "host/gis/label_groups.h"
#include "host/gis/progress.h"
#include "host/host_error.h"
#include "host/picking/scene_pick.h"

namespace korax::host::gis {

namespace {

std::string FieldNames(OGRFeatureDefn& definition) {
    std::string names;
    for (int i = 0; i < definition.GetFieldCount(); ++i)
        names += (i > 0 ? ", " : "") + std::string(definition.GetFieldDefn(i)->GetNameRef());
    return names.empty() ? "none" : names;
}

// Fails before any feature is read, and lists the layer's fields so that the user can correct the
// option.
int RequireField(OGRFeatureDefn& definition, const std::string& name, const char* option) {
    const int index = definition.GetFieldIndex(name.c_str());
    if (index < 0) {
        throw HostError(std::string(option) + ": the layer '" + definition.GetName() + "' has no field '" +
                        name + "'; its fields: " + FieldNames(definition));
    }
    return index;
}

// Takes a number only when it fills the text to its end: "12.5" gives 12.5, while "12.5 m", "nan"
// and "inf" give nothing.
std::optional<double> ParseNumber(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Where a per-label number comes from: nowhere (the default), one value, a field, or the scene.
struct NumberSource {
    enum class Kind { None, Value, Field, Ground } kind = Kind::None;
    double value = 0.0;
    int field = -1;
    std::string fieldName;
};

// The order of the tests decides what a word means: first "ground" where allowed, then a number,
// then a field name. So "2.5" is a value even if the layer has a field of that name, and "ground"
// given for a distance is looked up as a field.
NumberSource ParseNumberSource(const std::string& text, OGRFeatureDefn& definition, const char* option,
                               bool groundAllowed) {
    NumberSource source;
    if (text.empty()) return source;
    if (groundAllowed && text == "ground") {
        source.kind = NumberSource::Kind::Ground;
    } else if (auto value = ParseNumber(text)) {
        source.kind = NumberSource::Kind::Value;
        source.value = *value;
    } else {
        source.kind = NumberSource::Kind::Field;
        source.field = RequireField(definition, text, option);
        // GDAL finds fields without regard to case; messages use the layer's own spelling.
        source.fieldName = definition.GetFieldDefn(source.field)->GetNameRef();
    }
    return source;
}

// Gives nothing for an unset or null field, so that the caller can skip the feature instead of
// placing it at 0. Text fields go through ParseNumber, because GDAL's own conversion would turn
// unreadable text into 0.
std::optional<double> FieldNumber(OGRFeature& feature, int field) {
    if (!feature.IsFieldSetAndNotNull(field)) return std::nullopt;
    const OGRFieldType type = feature.GetFieldDefnRef(field)->GetType();
    if (type == OFTInteger || type == OFTInteger64 || type == OFTReal) return feature.GetFieldAsDouble(field);
    return ParseNumber(feature.GetFieldAsString(field));
}

std::string FieldText(OGRFeature& feature, int field) {
    // An index of -1 stands for an option that was not given and reads as empty text.
    return field >= 0 && feature.IsFieldSetAndNotNull(field) ? feature.GetFieldAsString(field) : "";
}

// The layer returned belongs to the data set and is valid only while that stays open. Without a
// name the choice must be unambiguous: exactly one layer.
OGRLayer& ChooseLayer(GDALDataset& dataset, const std::string& data, const std::string& name) {
    std::string names;
    for (int i = 0; i < dataset.GetLayerCount(); ++i)
        names += (i > 0 ? ", " : "") + std::string(dataset.GetLayer(i)->GetName());
    if (!name.empty()) {
        if (OGRLayer* layer = dataset.GetLayerByName(name.c_str())) return *layer;
        throw HostError("--layer: '" + data + "' has no layer '" + name +
                        "'; its layers: " + (names.empty() ? "none" : names));
    }
    if (dataset.GetLayerCount() == 1) return *dataset.GetLayer(0);
    if (dataset.GetLayerCount() == 0) throw HostError("'" + data + "' holds no layer of features");
    throw HostError("'" + data + "' holds " + std::to_string(dataset.GetLayerCount()) + " layers (" + names +
                    "); choose one with --layer");
}

std::optional<Crs> DataCrs(OGRLayer& layer, const ImportOptions& options, bool& swapXY) {
    // A system named by the user wins over the layer's own. swapXY is then left as it was, so the
    // points are taken in the order the driver gives them.
    if (!options.sourceCrs.empty()) return ParseOptionCrs(options.sourceCrs, "--source-crs");
    const OGRSpatialReference* srs = layer.GetSpatialRef();
    if (!srs) return std::nullopt;
    // Points are taken easting (longitude) first; a driver that hands them over in the order the
    // system's definition gives (latitude first, say) says so in its axis mapping.
    OGRSpatialReference traditional(*srs);
    traditional.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    const std::vector<int>& given = srs->GetDataAxisToSRSAxisMapping();
    const std::vector<int>& expected = traditional.GetDataAxisToSRSAxisMapping();
    // The points need swapping when the two mappings are each other's reverse. For EPSG:4326 the
    // traditional mapping is 2,1; a driver that gives 1,2 hands over latitude first, so x and y
    // change places. If it also gives 2,1 the points are already longitude first.
    swapXY = given.size() >= 2 && expected.size() >= 2 && given[0] == expected[1] && given[1] == expected[0];
    char* wkt = nullptr;
    const char* const format[] = {"FORMAT=WKT2_2019", nullptr};
    if (srs->exportToWkt(&wkt, format) != OGRERR_NONE || !wkt) {
        // GDAL allocates the text and may do so even on failure, so it is freed on both paths;
        // freeing null does nothing.
        CPLFree(wkt);
        throw HostError("the system of layer '" + std::string(layer.GetName()) +
                        "' cannot be read; name it with --source-crs");
    }
    std::string text = wkt;
    CPLFree(wkt);
    return Crs::Parse(text, "the system of layer '" + std::string(layer.GetName()) + "'");
}

// The data's points in the document: through PROJ into the document's system, with points outside
// the system's area of use refused; without a system on either side, as they are.
class Placement {
  public:
    // Either both sides have a system or neither has. A mix is refused, since there would be no
    // telling where the data lies in the scene. When neither has one, toTarget_ stays empty and
    // ToScene returns points unchanged. The object keeps a pointer to the document's georeference,
    // so the document must outlive it and keep that georeference.
    Placement(const Document& document, OGRLayer& layer, const ImportOptions& options) {
        std::optional<Crs> source = DataCrs(layer, options, swapXY_);
        if (!document.scene.georef) {
            if (source) {
                throw HostError("the document has no georeference (local coordinates), so data in " +
                                source->Name() + " cannot be placed in it; give it one with 'doc georef'");
            }
            return;
        }
        georef_ = &*document.scene.georef;
        Crs target = DocumentCrs(*georef_);
        if (!source) {
            throw HostError("'" + options.data + "' (layer '" + layer.GetName() +
                            "') does not say which coordinate reference system it is in; name it with "
                            "--source-crs (e.g. --source-crs EPSG:4326)");
        }
        targetName_ = target.Name();
        // The area of use is in degrees, so checking it needs a second transform to longitude and
        // latitude. A system that declares no area gets no check.
        if (auto area = target.AreaOfUse()) {
            area_ = *area;
            toGeographic_.emplace(*source, target.Geographic());
        }
        toTarget_.emplace(*source, target);
    }

    // Scene coordinates of a point of the data, or why there are none.
    std::optional<std::array<double, 3>> ToScene(std::array<double, 3> point, std::string& why) const {
        if (swapXY_) std::swap(point[0], point[1]);
        if (!toTarget_) return point;
        // The area is checked before projecting because a projection can return finite but badly
        // distorted coordinates for points far outside its zone.
        if (toGeographic_) {
            const auto lonLat = toGeographic_->Apply(point);
            if (!lonLat || !InArea((*lonLat)[0], (*lonLat)[1])) {
                why = "its point (" + Number(point[0]) + ", " + Number(point[1]) +
                      ") lies outside the area of " + targetName_;
                return std::nullopt;
            }
        }
        const auto projected = toTarget_->Apply(point);
        if (!projected) {
            why = "its point (" + Number(point[0]) + ", " + Number(point[1]) + ") cannot be transformed to " +
                  targetName_;
            return std::nullopt;
        }
        // The projected point is in the system's full coordinates; taking off the origin gives
        // scene metres. With an origin of 500000 east, an easting of 500120 becomes x = 120.
        return CrsToScene(*georef_, *projected);
    }

    // Heights from --z or a field are in the document's system, while scene heights count from the
    // origin. The caller subtracts this: 55 with an origin height of 50 gives z = 5. A local
    // document has no origin, hence 0.
    double OriginHeight() const { return georef_ ? georef_->origin[2] : 0.0; }

  private:
    static std::string Number(double value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.9g", value);
        return text;
    }
    bool InArea(double lon, double lat) const {
        const auto [west, south, east, north] = area_;
        if (lat < south || lat > north) return false;
        // An area across the antimeridian has its west bound east of its east bound.
        return west <= east ? lon >= west && lon <= east : lon >= west || lon <= east;
    }

    const Georeference* georef_ = nullptr;
    bool swapXY_ = false;
    std::string targetName_;
    // Meaningful only when toGeographic_ is set.
    std::array<double, 4> area_{};
    std::optional<Transform> toGeographic_;
    std::optional<Transform> toTarget_;
};

// The height of the scene (ground or building top) under a point, looking straight down.
double GroundAt(const Scene& scene, double x, double y) {
    // The ray starts 10 above the highest building top or the ground, whichever is higher, so it
    // cannot begin inside or below a building. When it hits nothing the ground's height is used.
    double top = scene.ground.z;
    for (const Building& building : scene.buildings) top = std::max(top, building.max[2]);
    const ViewRay down{AcGePoint3d(x, y, top + 10.0), AcGeVector3d(0.0, 0.0, -1.0)};
    const auto hit = PickDocumentScene(scene, down);
    return hit ? hit->point.z : scene.ground.z;
}

// A name the import gave for `fallback`: the fallback itself or it numbered (" 2", " 3", …).
bool NamedAfter(const std::string& name, const std::string& fallback) {
    if (name == fallback) return true;
    // After the fallback there must be a space and at least one digit, and digits only. For
    // "Tree", the name "Tree 12" passes; "Tree ", "Tree a" and "Treehouse" do not.
    if (name.size() <= fallback.size() + 1 || name.compare(0, fallback.size(), fallback) != 0 ||
        name[fallback.size()] != ' ')
        return false;
    for (size_t i = fallback.size() + 1; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return false;
    }
    return true;
}

std::string SourceName(const std::string& data) {
    // Only a file or folder is named in the document: a connection string may hold a password.
    std::error_code error;
    if (!std::filesystem::exists(data, error)) return "";
    // Only the last part of the path is kept, so data moved to another folder under the same name
    // still matches the labels made from it.
    return std::filesystem::path(data).lexically_normal().filename().string();
}

}  // namespace

std::vector<LayerFields> ReadLayerFields(const std::string& data) {
    GDALDatasetUniquePtr dataset = OpenVectorData(data);
    std::vector<LayerFields> layers;
    for (int i = 0; i < dataset->GetLayerCount(); ++i) {
        OGRLayer& layer = *dataset->GetLayer(i);
        OGRFeatureDefn& definition = *layer.GetLayerDefn();
        LayerFields each;
        each.name = layer.GetName();
        for (int f = 0; f < definition.GetFieldCount(); ++f)
            each.fields.emplace_back(definition.GetFieldDefn(f)->GetNameRef());
        // FALSE asks only for a count that is cheap to get; GDAL answers -1 when it would have to
        // read the whole layer.
        each.features = layer.GetFeatureCount(FALSE);
        each.hasCrs = layer.GetSpatialRef() != nullptr;
        layers.push_back(std::move(each));
    }
    if (layers.empty()) throw HostError("'" + data + "' holds no layer of features");
    return layers;
}

ImportCounts ImportFeatures(Document& document, const ImportOptions& options, std::ostream& skips) {
    GDALDatasetUniquePtr dataset = OpenVectorData(options.data);
    // The layer, its definition and the features read below depend on the data set, which
    // therefore stays open to the end of the function.
    OGRLayer& layer = ChooseLayer(*dataset, options.data, options.layer);
    OGRFeatureDefn& definition = *layer.GetLayerDefn();
    const std::string layerName = layer.GetName();

    const int textField = RequireField(definition, options.textField, "--text");
    const int pictureField =
        options.pictureField.empty() ? -1 : RequireField(definition, options.pictureField, "--picture");
    const int groupField =
        options.groupField.empty() ? -1 : RequireField(definition, options.groupField, "--group");
    const NumberSource zSource = ParseNumberSource(options.z, definition, "--z", true);
    const NumberSource distanceSource =
        ParseNumberSource(options.maxDistance, definition, "--max-distance", false);
    // A negative number given directly would fail for every feature, so it is refused once, before
    // reading. Negative values from a field skip just their own feature.
    if (distanceSource.kind == NumberSource::Kind::Value && distanceSource.value < 0)
        throw OptionValueError("--max-distance must not be negative");
    const Placement placement(document, layer, options);
    // Set before the count and the reading loop, so that both see only the features that match.
    if (!options.where.empty() && layer.SetAttributeFilter(options.where.c_str()) != OGRERR_NONE)
        throw OptionValueError("--where: " + GdalError("GDAL refuses the filter '" + options.where + "'"));

    const FeatureSource sourceKey{SourceName(options.data), layerName, 0};
    std::unordered_map<int64_t, size_t> madeBefore;  // feature id -> index of its node
    // Only top-level nodes are searched. If two of them carry the same feature id, the later one
    // is the one updated.
    for (size_t i = 0; i < document.nodes.size(); ++i) {
        const auto& feature = document.nodes[i].feature;
        if (feature && feature->data == sourceKey.data && feature->layer == layerName)
            madeBefore[feature->fid] = i;
    }
    NodeNames names(document);

    // A count the driver knows without reading the data; the nodes' room is reserved (not yet
    // used) for as many, so that the labels are not moved as they come.
    const int64_t expected = layer.GetFeatureCount(FALSE);
    // The count is -1 when unknown; cast to an unsigned size that would ask for an enormous
    // reservation.
    if (expected > 0) document.nodes.reserve(document.nodes.size() + static_cast<size_t>(expected));
    Progress progress(options.progress ? *options.progress : skips, options.progressTerminal, "importing",
                      options.progress ? expected : -1);
    ImportCounts counts;
    int64_t read = 0;
    // The progress display is cleared first so that the message does not run into it.
    auto skip = [&](int64_t fid, const std::string& why) {
        progress.Clear();
        skips << "korax-host: feature " << fid << ": skipped: " << why << "\n";
        ++counts.skipped;
    };
    layer.ResetReading();
    // The check after the loop takes GDAL's last error for a failed read, so an error left from
    // the set-up must not survive to that point.
    CPLErrorReset();
    for (OGRFeatureUniquePtr feature(layer.GetNextFeature()); feature;
         feature.reset(layer.GetNextFeature())) {
        if (options.progress) progress.Step(read);
        if (options.onProgress) options.onProgress(read, expected);
        // A feature without an id gets its position in the reading order, counted from 0. The id
        // is what a later import matches on.
        const int64_t fid = feature->GetFID() == OGRNullFID ? read : feature->GetFID();
        ++read;

        const std::string text = FieldText(*feature, textField);
        if (text.empty()) {
            skip(fid, "empty text in field '" + options.textField + "'");
            continue;
        }
        const OGRGeometry* geometry = feature->GetGeometryRef();
        if (!geometry || geometry->IsEmpty()) {
            skip(fid, "no geometry");
            continue;
        }
        std::array<double, 3> point{};
        bool hasHeight = false;
        if (wkbFlatten(geometry->getGeometryType()) == wkbPoint) {
            const OGRPoint* p = geometry->toPoint();
            point = {p->getX(), p->getY(), p->Is3D() ? p->getZ() : 0.0};
            hasHeight = p->Is3D();
        } else {
            // Lines and polygons, and multi-geometries as a whole: one label at a point on them.
            OGRGeometryH onSurface =
                OGR_G_PointOnSurface(OGRGeometry::ToHandle(const_cast<OGRGeometry*>(geometry)));
            const OGRGeometry* p = OGRGeometry::FromHandle(onSurface);
            const bool found = p && !p->IsEmpty() && wkbFlatten(p->getGeometryType()) == wkbPoint;
            if (found) {
                point = {p->toPoint()->getX(), p->toPoint()->getY(), p->Is3D() ? p->toPoint()->getZ() : 0.0};
                hasHeight = p->Is3D();
            }
            // The coordinates were copied above because p points into this geometry, which the
            // caller of OGR_G_PointOnSurface owns and must free.
            OGR_G_DestroyGeometry(onSurface);
            if (!found) {
                // Fetching the message also clears GDAL's error, so one bad geometry is not
                // mistaken after the loop for a failed read.
                skip(fid, "no point on its geometry (" + GdalError("GDAL finds none") + ")");
                continue;
            }
        }
        std::string why;
        const auto scene = placement.ToScene(point, why);
        if (!scene) {
            skip(fid, why);
            continue;
        }
        // A point without a height was transformed with height 0, which an origin height of 50
        // turns into a scene height of -50. Such a label goes to scene height 0 instead, unless
        // --z says otherwise below.
        double z = hasHeight ? (*scene)[2] : 0.0;
        switch (zSource.kind) {
            case NumberSource::Kind::None:
                break;
            case NumberSource::Kind::Ground:
                // Picked at the point's scene position and already a scene height, so no origin
                // height is taken off.
                z = GroundAt(document.scene, (*scene)[0], (*scene)[1]);
                break;
            case NumberSource::Kind::Value:
                z = zSource.value - placement.OriginHeight();
                break;
            case NumberSource::Kind::Field: {
                const auto height = FieldNumber(*feature, zSource.field);
                if (!height) {
                    skip(fid, "no height in field '" + zSource.fieldName + "'");
                    // This continues the loop over the features, not the switch.
                    continue;
                }
                z = *height - placement.OriginHeight();
                break;
            }
        }

        // Holds only what the import sets. For a new label it is the whole input; for an existing
        // one it is laid over the stored record.
        Json fields = Json::object();
        const std::string group = FieldText(*feature, groupField);
        std::string fallbackName = text;
        if (options.kind == RecordKind::Fixed) {
            fields["text"] = text;
            if (!group.empty()) fallbackName = GroupedFixedLabelName(group, text);
        } else {
            const std::string picture = FieldText(*feature, pictureField);
            if (picture.empty()) {
                skip(fid, "empty picture name in field '" + options.pictureField + "'");
                continue;
            }
            // A signboard needs a size for its picture. The callback supplies it, and without a
            // callback, or when it finds none, the feature is skipped.
            std::string why;
            const auto size = options.signboardSize ? options.signboardSize(picture, why) : std::nullopt;
            if (!size) {
                skip(fid, why.empty() ? "no size for its picture '" + picture + "'" : why);
                continue;
            }
            // The plug-in switches signboards by their record's name: the group, when there is one.
            fields["name"] = group.empty() ? text : group;
            fields["hintText"] = text;
            fields["picture"] = picture;
            fields["width"] = (*size)[0];
            fields["height"] = (*size)[1];
        }
        fields["x"] = (*scene)[0];
        fields["y"] = (*scene)[1];
        fields["z"] = z;
        if (distanceSource.kind != NumberSource::Kind::None) {
            std::optional<double> distance = distanceSource.kind == NumberSource::Kind::Value
                                                 ? std::optional<double>(distanceSource.value)
                                                 : FieldNumber(*feature, distanceSource.field);
            if (!distance || *distance < 0) {
                skip(fid, "no distance in field '" + distanceSource.fieldName + "'");
                continue;
            }
            // A distance of 0 means no limit: the flag is switched off and no maxDistance is
            // written, so an updated record keeps the number it had, unused.
            fields["limitDistance"] = *distance > 0;
            if (*distance > 0) fields["maxDistance"] = *distance;
        }
        if (options.heightPixels) fields["heightPixels"] = *options.heightPixels;

        // A HostError from building or encoding a record costs only this feature, which is then
        // counted as skipped.
        try {
            const auto before = madeBefore.find(fid);
            if (before == madeBefore.end()) {
                DocumentNode node = MakeLabelNode(options.kind, fields, names, {}, {}, fallbackName);
                node.feature = sourceKey;
                node.feature->fid = fid;
                // Noted before the push, while the size is still the new node's index. Should the
                // same id come again in this run, it updates this node.
                madeBefore.emplace(fid, document.nodes.size());
                document.nodes.push_back(std::move(node));
                ++counts.imported;
                continue;
            }
            // The label made before keeps what the import does not set (a factor, a picture file).
            DocumentNode& node = document.nodes[before->second];
            const bool sameKind =
                KindOfCaption(node.data.text2) == options.kind && !node.data.buffers.empty();
            Json record = fields;
            if (sameKind) {
                try {
                    record = DecodeRecord(options.kind, node.data.buffers[0]);
                    // Keys set by the import replace the stored ones; the others stay.
                    for (auto it = fields.begin(); it != fields.end(); ++it) record[it.key()] = it.value();
                } catch (const HostError&) {
                    record = fields;  // a record that no longer decodes is made anew
                }
            }
            // Encoded before the node is touched, so that a failure here leaves the old label
            // whole.
            std::vector<unsigned char> buffer = EncodeRecord(options.kind, record);
            // For the same kind only the first buffer is replaced and any others stay. A node of
            // another kind gets a new buffer list and the caption that marks its new kind.
            if (sameKind) {
                node.data.buffers[0] = std::move(buffer);
            } else {
                node.data.buffers = {std::move(buffer)};
                node.data.text2 = ModelTypeCaption(options.kind);
            }
            // A name that still fits, such as "Tree 2" for "Tree", is kept so that repeated
            // imports do not renumber labels. Otherwise the old name is given up before a new one
            // is chosen.
            if (!NamedAfter(node.name, fallbackName)) {
                names.Release(node.name);
                node.name = names.Choose({}, fallbackName);
            }
            ++counts.updated;
        } catch (const HostError& e) {
            skip(fid, e.what());
        }
    }
    progress.Clear();
    if (options.onProgress) options.onProgress(read, expected);
    // GetNextFeature returns null both at the end of the data and on an error; only GDAL's last
    // error tells the two apart.
    if (CPLGetLastErrorType() == CE_Failure || CPLGetLastErrorType() == CE_Fatal) {
        throw HostError("reading '" + options.data + "' failed after " + std::to_string(read) +
                        " feature(s): " + GdalError("GDAL stopped"));
    }
    // Nodes may already have been added or changed in memory by now, so the caller must not save
    // the document after this exception.
    if (options.strict && counts.skipped > 0) {
        throw HostError(std::to_string(counts.skipped) +
                        " feature(s) skipped; with --strict the document is left as it was");
    }
    return counts;
}

}  // namespace korax::host::gis
