// korax-host doc georef|import|export: documents with a coordinate reference system, and labels
// to and from GIS data that the tests make with GDAL.

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "gis_data.h"
#include "tests/host/cli/host_runner.h"

namespace korax::test {
namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

constexpr const char* kDocumentCrs = "EPSG:32650";
// The origin is written out again as "448000,4419000,20" where the tests create documents; the two
// must change together, or every expected scene position shifts.
constexpr double kOriginE = 448000.0;
constexpr double kOriginN = 4419000.0;
// Scene z is height less this value: a height of 25.5 becomes 5.5, and an export adds the 20 back.
constexpr double kOriginH = 20.0;

// A point in WGS 84 degrees, longitude first as in WKT and GeoJSON.
struct Place {
    std::string name;
    double lon;
    double lat;
};
// Names in three scripts, so a format that loses the encoding shows up in the text checks.
// ExpectPlaces relies on labels coming back in this order.
const std::vector<Place> kPlaces{
    {"北门", 116.3912, 39.9065}, {"Library", 116.3925, 39.9071}, {"مكتبة", 116.3901, 39.9058}};

class GisCommand : public ::testing::Test {
  protected:
    // Runs in the temporary folder, so the bare file names in the arguments resolve there; the
    // tests' own reads and writes go through At.
    HostRun Doc(std::vector<std::string> args) {
        args.insert(args.begin(), "doc");
        return RunHost(args, dir.path());
    }
    fs::path At(const std::string& name) const { return dir.path() / name; }
    void NewGeoDocument(const std::string& name) {
        // A failed ASSERT leaves only this helper: the calling test is marked as failed but goes
        // on.
        const HostRun run = Doc({"new", name, "--crs", kDocumentCrs, "--origin", "448000,4419000,20"});
        ASSERT_EQ(run.status, 0) << run.err;
    }
    // The label nodes of `doc dump --json`.
    Json Labels(const std::string& name) {
        const HostRun run = Doc({"dump", name, "--json"});
        EXPECT_EQ(run.status, 0) << run.err;
        // Buildings are not among these nodes, so the counts in the tests are of labels alone.
        // Output that is not JSON throws and ends the test.
        return Json::parse(run.out)["nodes"];
    }
    static std::vector<TestFeature> PlaceFeatures() {
        std::vector<TestFeature> features;
        for (const Place& p : kPlaces) {
            // The longest text here, such as "POINT (116.3912000 39.9065000)", has 30 characters
            // and fits; snprintf would cut a longer one off.
            char wkt[64];
            std::snprintf(wkt, sizeof wkt, "POINT (%.7f %.7f)", p.lon, p.lat);
            // The kind is the same for all, so an import grouped by it puts the three labels into
            // one group.
            features.push_back({wkt, {{"name", p.name}, {"kind", "poi"}}});
        }
        return features;
    }
    // Where PROJ puts a place in the document's scene.
    static std::array<double, 2> Scene(const Place& p) {
        // Longitude goes in first and easting comes out first. Taking the origin off then gives
        // scene metres, which is what a label record stores.
        const auto en = ProjTransform("EPSG:4326", kDocumentCrs, p.lon, p.lat);
        return {en[0] - kOriginE, en[1] - kOriginN};
    }
    void ExpectPlaces(const Json& labels) {
        // Fatal, because the loop below indexes the labels by place.
        ASSERT_EQ(labels.size(), kPlaces.size()) << labels.dump(1);
        for (size_t i = 0; i < kPlaces.size(); ++i) {
            const Json& record = labels[i]["record"];
            const auto scene = Scene(kPlaces[i]);
            EXPECT_EQ(record["text"], kPlaces[i].name);
            // The tolerance is a micrometre in scene units, so the import has to agree with PROJ
            // and not merely come close.
            EXPECT_NEAR(record["x"].get<double>(), scene[0], 1e-6) << kPlaces[i].name;
            EXPECT_NEAR(record["y"].get<double>(), scene[1], 1e-6) << kPlaces[i].name;
            // Points without a height land on scene zero, not at minus the origin's height.
            EXPECT_EQ(record["z"].get<double>(), 0.0);
        }
    }

    TempFolder dir{"host-gis"};
};

TEST_F(GisCommand, GeoreferencedDocumentsAreMadeShownAndChecked) {
    NewGeoDocument("geo.json");
    // Read from the file itself, so the stored form is checked apart from what dump prints.
    const Json file = Json::parse(ReadText(At("geo.json")));
    EXPECT_EQ(file["scene"]["georef"],
              Json::parse(R"({"crs":"EPSG:32650","origin":[448000.0,4419000.0,20.0]})"));
    HostRun dump = Doc({"dump", "geo.json"});
    EXPECT_NE(dump.out.find(
                  "georeference: EPSG:32650 (WGS 84 / UTM zone 50N), origin E 448000.0, N 4419000.0, H 20.0"),
              std::string::npos)
        << dump.out;

    // A local document stays local, and takes a georeference later without its labels changing.
    ASSERT_EQ(Doc({"new", "local.json"}).status, 0);
    ASSERT_EQ(Doc({"add-fixed", "local.json", R"({"text":"A","x":1,"y":2})"}).status, 0);
    EXPECT_NE(Doc({"dump", "local.json"}).out.find("coordinates: local"), std::string::npos);
    // Kept to show that georeferencing moves nothing: x 1, y 2 stay as they are, and only their
    // meaning on the map is new.
    const Json before = Json::parse(ReadText(At("local.json")))["nodes"];
    // Any definition PROJ takes: here WKT, with its axes northing first (they are read easting first).
    HostRun georef = Doc({"georef", "local.json", "--crs", CrsWkt("EPSG:2326"), "--origin", "836000,818000"});
    ASSERT_EQ(georef.status, 0) << georef.err;
    const Json after = Json::parse(ReadText(At("local.json")));
    EXPECT_EQ(after["nodes"], before);
    // Two numbers were given as the origin; the height is filled in as 0.
    EXPECT_EQ(after["scene"]["georef"]["origin"], Json::parse("[836000.0, 818000.0, 0.0]"));
    EXPECT_NE(Doc({"dump", "local.json"}).out.find("georeference: Hong Kong 1980 Grid System"),
              std::string::npos);

    struct Bad {
        std::vector<std::string> args;
        std::string says;
    };
    // Every way a system or its origin can be refused: unknown to PROJ, in degrees, in feet,
    // without an origin, or with too few numbers. The last case aims at a document that exists, so
    // that the check after the loop can see it unchanged.
    const std::vector<Bad> bad{
        {{"new", "x.json", "--crs", "EPSG:999999", "--origin", "0,0"},
         "is not a coordinate reference system PROJ knows"},
        {{"new", "x.json", "--crs", "EPSG:4326", "--origin", "0,0"}, "WGS 84 is not a projected system"},
        {{"new", "x.json", "--crs", "EPSG:2263", "--origin", "0,0"}, "measures in US survey foot"},
        {{"new", "x.json", "--crs", "EPSG:32650"}, "--crs needs --origin"},
        {{"new", "x.json", "--crs", "EPSG:32650", "--origin", "1"}, "two or three numbers"},
        {{"georef", "geo.json", "--crs", "+proj=nonsense", "--origin", "0,0"}, "PROJ knows"},
    };
    for (const Bad& b : bad) {
        const HostRun run = Doc(b.args);
        // Status 2 stands for a fault in the command line itself; faults in the data give 1 in the
        // tests below.
        EXPECT_EQ(run.status, 2) << b.says;
        EXPECT_EQ(run.ErrLines(), 1u) << run.err;
        EXPECT_NE(run.err.find(b.says), std::string::npos) << run.err;
    }
    // A refused command leaves nothing behind, neither a new file nor a changed reference in the
    // old one.
    EXPECT_FALSE(fs::exists(At("x.json")));
    EXPECT_EQ(Json::parse(ReadText(At("geo.json")))["scene"]["georef"]["crs"], "EPSG:32650");
}

// The same points from four formats land where PROJ puts them.
TEST_F(GisCommand, SamePointsFromEveryFormat) {
    WriteFeatures(At("places.geojson"), "GeoJSON", "EPSG:4326", {"name", "kind"}, PlaceFeatures());
    WriteFeatures(At("places.gpkg"), "GPKG", "EPSG:4326", {"name", "kind"}, PlaceFeatures());
    // A Shapefile whose .cpg names its encoding.
    WriteFeatures(At("places.shp"), "ESRI Shapefile", "EPSG:4326", {"name", "kind"}, PlaceFeatures(),
                  {"ENCODING=UTF-8"});
    // Makes sure the encoding really is declared on disk before the import is judged by its
    // non-ASCII names.
    ASSERT_EQ(ReadText(At("places.cpg")), "UTF-8");
    // The import is not told which columns hold the coordinates; it has to find lon and lat by
    // their names. std::to_string writes six decimals, enough for the four the places have.
    std::string csv = "name,kind,lon,lat\n";
    for (const Place& p : kPlaces)
        csv += p.name + ",poi," + std::to_string(p.lon) + "," + std::to_string(p.lat) + "\n";
    WriteText(At("coords.csv"), csv);

    struct Case {
        std::string data;
        // Only the CSV needs more arguments, since it cannot state its own reference system.
        std::vector<std::string> extra;
    };
    const std::vector<Case> cases{{"places.geojson", {}},
                                  {"places.gpkg", {}},
                                  {"places.shp", {}},
                                  {"coords.csv", {"--source-crs", "EPSG:4326"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        // A document of its own for each format, so that all three labels count as imported and
        // none as updated.
        const std::string doc = c.data + ".kxdoc.json";
        NewGeoDocument(doc);
        std::vector<std::string> args{"import", doc, c.data, "--text", "name"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const HostRun run = Doc(args);
        ASSERT_EQ(run.status, 0) << run.err;
        // Nothing may be reported on the way, not even a warning.
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, "imported 3, updated 0, skipped 0\n");
        ExpectPlaces(Labels(doc));
    }
    // CSV has no system of its own: without --source-crs the import says so.
    NewGeoDocument("csv.json");
    const HostRun run = Doc({"import", "csv.json", "coords.csv", "--text", "name"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(
        run.err.find("does not say which coordinate reference system it is in; name it with --source-crs"),
        std::string::npos)
        << run.err;
}

TEST_F(GisCommand, LinesAndPolygonsAtAPointOnThem) {
    // Coordinates are in the document's own system, so no reprojection comes between these shapes
    // and the labels.
    const std::vector<TestFeature> shapes{
        {"LINESTRING (448010 4419010, 448050 4419010, 448050 4419090)", {{"name", "Path"}}},
        // An L-shaped yard, whose centroid lies outside it.
        {"POLYGON ((448100 4419000, 448160 4419000, 448160 4419020, 448120 4419020, 448120 4419080, 448100 "
         "4419080, "
         "448100 4419000))",
         {{"name", "Yard"}}},
        {"MULTIPOLYGON (((448200 4419000, 448210 4419000, 448210 4419010, 448200 4419000)), ((448300 "
         "4419000, 448340 "
         "4419000, 448340 4419040, 448300 4419040, 448300 4419000)))",
         {{"name", "Halls"}}},
    };
    WriteFeatures(At("shapes.gpkg"), "GPKG", kDocumentCrs, {"name"}, shapes);
    NewGeoDocument("d.json");
    const HostRun run = Doc({"import", "d.json", "shapes.gpkg", "--text", "name"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Json labels = Labels("d.json");
    ASSERT_EQ(labels.size(), shapes.size());  // a multi-geometry makes one label
    for (size_t i = 0; i < shapes.size(); ++i) {
        const Json& record = labels[i]["record"];
        // The origin is added back to compare in map coordinates. Which point of a shape is chosen
        // is left open; it only has to lie on it.
        EXPECT_LT(DistanceTo(shapes[i].wkt, record["x"].get<double>() + kOriginE,
                             record["y"].get<double>() + kOriginN),
                  1e-6)
            << shapes[i].fields.at("name");
    }
}

TEST_F(GisCommand, BadFeaturesAreNamedAndSkippedAndStrictWritesNothing) {
    // The position in this list is the feature number in the messages: the one without a geometry
    // is feature 1.
    std::vector<TestFeature> features{
        {"POINT (116.39 39.90)", {{"name", "Good"}}},
        {"", {{"name", "Nowhere"}}},
        {"POINT (116.391 39.901)", {{"name", ""}}},
        {"POINT (10.0 45.0)", {{"name", "Far west"}}},  // outside UTM zone 50's area
        {"POINT (116.39 95.0)", {{"name", "Past the pole"}}},
    };
    WriteFeatures(At("bad.geojson"), "GeoJSON", "EPSG:4326", {"name"}, features);
    NewGeoDocument("d.json");
    // The whole text of the file, so that even a rewrite with different formatting would be
    // noticed.
    const std::string before = ReadText(At("d.json"));

    const HostRun strict = Doc({"import", "d.json", "bad.geojson", "--text", "name", "--strict"});
    EXPECT_EQ(strict.status, 1);
    // One line for each of the four skipped features and one for the summary.
    EXPECT_EQ(strict.ErrLines(), 5u) << strict.err;
    EXPECT_NE(strict.err.find("4 feature(s) skipped; with --strict the document is left as it was"),
              std::string::npos);
    // The good feature is not written either: with --strict it is all or nothing.
    EXPECT_EQ(ReadText(At("d.json")), before);

    const HostRun run = Doc({"import", "d.json", "bad.geojson", "--text", "name"});
    // Without --strict, skipped features do not make the command fail as long as the rest can be
    // imported.
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "imported 1, updated 0, skipped 4\n");
    for (const char* says :
         {"feature 1: skipped: no geometry", "feature 2: skipped: empty text in field 'name'",
          "feature 3: skipped: its point (10, 45) lies outside the area of WGS 84 / UTM zone 50N",
          "feature 4: skipped: its point (116.39, 95) lies outside"}) {
        // Each skipped feature has a line of its own that begins with the program's name.
        EXPECT_NE(run.err.find(std::string("korax-host: ") + says), std::string::npos) << says << "\n"
                                                                                       << run.err;
    }
    EXPECT_EQ(Labels("d.json").size(), 1u);

    // Errors about the data as a whole name what there is to choose from.
    struct Bad {
        // Appended to the same import of bad.geojson into d.json.
        std::vector<std::string> args;
        // 1 when the data lacks what was asked for, 2 when the argument is wrong whatever the data
        // holds.
        int status;
        std::string says;
    };
    // The layer is called 'places' although the file is bad.geojson, so the messages must take the
    // name from the data. A missing field or layer is answered with a list of those there are.
    const std::vector<Bad> bad{
        {{"--text", "title"}, 1, "--text: the layer 'places' has no field 'title'; its fields: name"},
        {{"--text", "name", "--group", "area"},
         1,
         "--group: the layer 'places' has no field 'area'; its fields: name"},
        {{"--text", "name", "--layer", "roads"}, 1, "has no layer 'roads'; its layers: places"},
        {{"--text", "name", "--source-crs", "EPSG:0"},
         2,
         "--source-crs: 'EPSG:0' is not a coordinate reference system"},
        {{"--text", "name", "--where", "name ="}, 2, "--where:"},
        {{"--text", "name", "--kind", "signboard"}, 2, "--kind signboard needs --picture"},
    };
    for (const Bad& b : bad) {
        std::vector<std::string> args{"import", "d.json", "bad.geojson"};
        args.insert(args.end(), b.args.begin(), b.args.end());
        const HostRun failed = Doc(args);
        EXPECT_EQ(failed.status, b.status) << b.says;
        EXPECT_EQ(failed.ErrLines(), 1u) << failed.err;
        EXPECT_NE(failed.err.find(b.says), std::string::npos) << failed.err;
    }
    const HostRun missing = Doc({"import", "d.json", "none.geojson", "--text", "name"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("cannot open 'none.geojson' as vector data"), std::string::npos)
        << missing.err;
}

TEST_F(GisCommand, ReimportUpdatesTheLabelsItMade) {
    // A copy that the test changes and writes out again further down.
    std::vector<TestFeature> features = PlaceFeatures();
    WriteFeatures(At("places.geojson"), "GeoJSON", "EPSG:4326", {"name", "kind"}, features);
    NewGeoDocument("d.json");
    // It has the same text as the first feature, so an import that matched labels by text would
    // overwrite it.
    ASSERT_EQ(Doc({"add-fixed", "d.json", R"({"text":"北门"})"}).status, 0);  // a label of the user's own
    ASSERT_EQ(Doc({"import", "d.json", "places.geojson", "--text", "name", "--group", "kind"}).status, 0);
    const Json first = Labels("d.json");
    // The user's label stays at index 0, which puts feature i at index i + 1.
    ASSERT_EQ(first.size(), 4u);
    // The node's name is made of a fixed prefix, the value of the group field and the text, joined
    // by dots.
    EXPECT_EQ(first[1]["name"], "三维块标注组.poi.北门");
    // Data source, layer and feature id are stored with the label; this is what a later import can
    // recognise it by when text and position have changed.
    EXPECT_EQ(first[1]["feature"], Json::parse(R"({"data":"places.geojson","layer":"places","fid":0})"));

    // The data changes: a point moves, a name changes; the same import again.
    features[0].wkt = "POINT (116.3950 39.9080)";
    features[1].fields["name"] = "Old Library";
    // The file is made anew under the same name with the features in the same order, so each keeps
    // the feature id it had.
    fs::remove(At("places.geojson"));
    WriteFeatures(At("places.geojson"), "GeoJSON", "EPSG:4326", {"name", "kind"}, features);
    const HostRun again = Doc({"import", "d.json", "places.geojson", "--text", "name", "--group", "kind"});
    ASSERT_EQ(again.status, 0) << again.err;
    // All three count as updated, including the one whose data did not change.
    EXPECT_EQ(again.out, "imported 0, updated 3, skipped 0\n");
    const Json second = Labels("d.json");
    ASSERT_EQ(second.size(), 4u);
    // Updating happens in place: ids and order survive, so whatever refers to a label by id still
    // finds it.
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(second[i]["id"], first[i]["id"]);
    // Only the coordinates matter to Scene, so the name is left empty.
    const auto moved = Scene({"", 116.3950, 39.9080});
    EXPECT_NEAR(second[1]["record"]["x"].get<double>(), moved[0], 1e-6);
    EXPECT_EQ(second[2]["record"]["text"], "Old Library");
    // A changed text carries over into the node's name as well.
    EXPECT_EQ(second[2]["name"], "三维块标注组.poi.Old Library");
    // The whole node is compared, so nothing in the user's own label may have been touched.
    EXPECT_EQ(second[0], first[0]);
}

TEST_F(GisCommand, HeightsAndSignboards) {
    NewGeoDocument("d.json");
    // For the signboard part at the end; the height cases build the same hall in a document of
    // their own.
    ASSERT_EQ(Doc({"add-building", "d.json", "Hall", "--min", "0,0,0", "--max", "20,20,15"}).status, 0);
    // Less the origin, the first point is at (10, 10), inside the hall's 20 by 20 base, and the
    // second at (100, 100), clear of it. The second also has a height that is no number and a
    // distance of 0.
    const std::vector<TestFeature> features{
        {"POINT (448010 4419010)",
         {{"name", "On the hall"}, {"pic", "hall.png"}, {"h", "31"}, {"far", "150"}}},
        {"POINT (448100 4419100)",
         {{"name", "On the ground"}, {"pic", "gate.png"}, {"h", "x"}, {"far", "0"}}},
    };
    WriteFeatures(At("p.geojson"), "GeoJSON", kDocumentCrs, {"name", "pic", "h", "far"}, features);

    struct Case {
        std::vector<std::string> args;
        // One entry for each feature, in the order of the data.
        std::vector<std::optional<double>> z;  // nullopt: skipped
    };
    // --z takes the word ground, a number or a field's name. On the ground means on top of what
    // stands there: 15 on the hall's roof, 0 beside it. From the field h, 31 - 20 = 11, while "x"
    // cannot be read and its feature is skipped. With no --z the label is at 0.
    const std::vector<Case> cases{
        {{"--z", "ground"}, {15.0, 0.0}},
        {{"--z", "25.5"}, {5.5, 5.5}},  // heights in the document's system, less the origin's
        {{"--z", "h"}, {11.0, std::nullopt}},
        {{}, {0.0, 0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "default" : c.args[1]);
        // --force replaces the document of the previous round, so labels from one case cannot show
        // up in the next.
        ASSERT_EQ(
            Doc({"new", "z.json", "--force", "--crs", kDocumentCrs, "--origin", "448000,4419000,20"}).status,
            0);
        ASSERT_EQ(Doc({"add-building", "z.json", "Hall", "--min", "0,0,0", "--max", "20,20,15"}).status, 0);
        std::vector<std::string> args{"import", "z.json", "p.geojson", "--text", "name"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const HostRun run = Doc(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const Json labels = Labels("z.json");
        // Counts the labels that were made, not the features: a skipped feature uses up no label.
        // With --z h, next ends at 1 for two features.
        size_t next = 0;
        for (const auto& z : c.z) {
            if (!z) continue;
            ASSERT_LT(next, labels.size());
            EXPECT_DOUBLE_EQ(labels[next++]["record"]["z"].get<double>(), *z);
        }
        // Catches a label made for a feature that should have been skipped.
        EXPECT_EQ(next, labels.size());
    }

    // Signboards come in at their library picture's natural size, 10 pixels a metre.
    fs::create_directories(At("lib/Label/Pictures"));
    // Picture, group and maximum distance are given as field names here, so each feature brings
    // its own. With --strict a missing picture fails the whole import, which leaves d.json without
    // labels for the second run.
    const std::vector<std::string> signboard{
        "import", "d.json",  "p.geojson", "--text",         "name", "--kind",    "signboard", "--picture",
        "pic",    "--group", "pic",       "--max-distance", "far",  "--library", "lib",       "--strict"};
    // The library folder exists but is still empty, so the first feature already fails on its
    // picture.
    const HostRun missing = Doc(signboard);
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("feature 0: skipped: no picture 'hall.png' in the library"), std::string::npos)
        << missing.err;
    WriteText(At("lib/Label/Pictures/hall.png"), kRgbPng);
    WriteText(At("lib/Label/Pictures/gate.png"), kRgbPng);
    const HostRun run = Doc(signboard);
    ASSERT_EQ(run.status, 0) << run.err;
    const Json labels = Labels("d.json");
    ASSERT_EQ(labels.size(), 2u);
    // At 10 pixels a metre, a picture one pixel wide comes out as 1 / 10 = 0.1 metres.
    EXPECT_EQ(labels[0]["record"]["width"], 0.1);
    EXPECT_EQ(labels[0]["record"]["height"], 0.1);
    EXPECT_EQ(labels[0]["type"], "标识牌标注");
    // A signboard's node is named by its text alone, unlike the fixed labels, whose names carry
    // prefix and group.
    EXPECT_EQ(labels[0]["name"], "On the hall");
    EXPECT_EQ(labels[0]["record"]["name"], "hall.png");  // the group the plug-in switches it by
    EXPECT_EQ(labels[0]["record"]["hintText"], "On the hall");
    EXPECT_EQ(labels[0]["record"]["picture"], "hall.png");
    // The field holds the text "150", which is stored as a number.
    EXPECT_EQ(labels[0]["record"]["maxDistance"], 150.0);
    // The second feature's distance of 0 means no limit, not a label that is never seen.
    EXPECT_EQ(labels[1]["record"]["limitDistance"], false);
}

TEST_F(GisCommand, ExportGivesTheImportedPointsBack) {
    WriteFeatures(At("places.geojson"), "GeoJSON", "EPSG:4326", {"name", "kind"}, PlaceFeatures());
    NewGeoDocument("d.json");
    // Here --max-distance is a plain number that applies to every label, where the signboards took
    // it from a field.
    ASSERT_EQ(Doc({"import", "d.json", "places.geojson", "--text", "name", "--group", "kind",
                   "--max-distance", "500"})
                  .status,
              0);
    const Json labels = Labels("d.json");

    // No format is named, so it has to follow from the file's extension.
    for (const char* out : {"back.geojson", "back.gpkg", "back.kml"}) {
        SCOPED_TRACE(out);
        const HostRun run = Doc({"export", "d.json", out, "--crs", "EPSG:4326"});
        ASSERT_EQ(run.status, 0) << run.err;
        std::string crs;
        const std::vector<ReadFeature> back = ReadFeatures(At(out), &crs);
        EXPECT_EQ(crs, "EPSG:4326");
        ASSERT_EQ(back.size(), kPlaces.size());
        for (size_t i = 0; i < kPlaces.size(); ++i) {
            // The way to the document's system and back may cost at most 1e-7 degrees, about a
            // centimetre on the ground.
            EXPECT_NEAR(back[i].point[0], kPlaces[i].lon, 1e-7);
            EXPECT_NEAR(back[i].point[1], kPlaces[i].lat, 1e-7);
        }
        if (std::string(out) == "back.kml") continue;  // KML keeps the text as the placemark's name
        EXPECT_EQ(back[0].fields.at("text"), "北门");
        // The exported kind is the kind of label. The source's own kind field, "poi", comes back
        // as the group, because the import grouped by it.
        EXPECT_EQ(back[0].fields.at("kind"), "fixed");
        EXPECT_EQ(back[0].fields.at("group"), "poi");
        // The id goes out with each label, so an exported feature can be traced to the node it
        // came from.
        EXPECT_EQ(back[0].fields.at("id"), labels[0]["id"]);
        EXPECT_EQ(std::stod(back[0].fields.at("max_dist")), 500.0);
    }
    // By default in the document's own system; CSV takes its coordinates as columns.
    ASSERT_EQ(Doc({"export", "d.json", "utm.csv"}).status, 0);
    const std::vector<ReadFeature> utm = ReadFeatures(At("utm.csv"));
    ASSERT_EQ(utm.size(), kPlaces.size());
    // CSV has no geometry column, so the position is read from X, Y and Z, in map coordinates with
    // the origin added back.
    EXPECT_NEAR(std::stod(utm[2].fields.at("X")), Scene(kPlaces[2])[0] + kOriginE, 1e-6);
    // The labels lie at scene z 0, so the origin's height of 20 is what must come out.
    EXPECT_NEAR(std::stod(utm[2].fields.at("Z")), kOriginH, 1e-9);

    // A second export to the same file is refused unless forced; a format GDAL does not write is a usage
    // error.
    EXPECT_EQ(Doc({"export", "d.json", "utm.csv"}).status, 1);
    // Shows that the refusal just before was only about the file being there.
    EXPECT_EQ(Doc({"export", "d.json", "utm.csv", "--force"}).status, 0);
    // Neither the extension nor, in the next line, the name given with --format leads to a format,
    // and both count as errors in the command line.
    EXPECT_EQ(Doc({"export", "d.json", "x.unknown"}).status, 2);
    EXPECT_EQ(Doc({"export", "d.json", "x.json", "--format", "NoSuchFormat"}).status, 2);

    // A local document exports scene metres, with no system.
    ASSERT_EQ(Doc({"new", "local.json"}).status, 0);
    ASSERT_EQ(Doc({"add-fixed", "local.json", R"({"text":"A","x":1.5,"y":-2,"z":3})"}).status, 0);
    ASSERT_EQ(Doc({"export", "local.json", "local.gpkg"}).status, 0);
    // Set to something other than empty, so that the check below proves the reader found no system
    // instead of never having set it.
    std::string crs = "?";
    const std::vector<ReadFeature> local = ReadFeatures(At("local.gpkg"), &crs);
    EXPECT_EQ(crs, "");
    ASSERT_EQ(local.size(), 1u);
    // Exact equality holds because nothing is transformed and all three numbers have exact binary
    // forms.
    EXPECT_EQ(local[0].point, (std::array<double, 3>{1.5, -2.0, 3.0}));
    // Without a georeference there is nothing to transform from, so a target system cannot be
    // honoured.
    EXPECT_EQ(Doc({"export", "local.json", "l2.geojson", "--crs", "EPSG:4326"}).status, 1);
}

}  // namespace
}  // namespace korax::test
