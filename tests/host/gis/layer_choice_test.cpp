// What a window choosing data to import relies on: the data's layers and fields before the
// import, and the import's progress as it goes.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <utility>
#include <vector>

#include "host/gis/georef.h"
#include "host/gis/import.h"
#include "host/host_error.h"
#include "tests/host/gis/gis_data.h"
#include "tests/support/temp_folder.h"

namespace korax::test {
namespace {

namespace fs = std::filesystem;
namespace gis = host::gis;

TEST(GisLayerChoice, LayersAndFieldsAreReadAndProgressReachesTheEnd) {
    const TempFolder folder("gis-choice");
    const fs::path located = folder.path() / "places.geojson";
    // The three features differ on purpose: one has both fields, one lacks "kind", and one has no
    // geometry. All of them count as features of the layer, but only the first two can be placed.
    WriteFeatures(located, "GeoJSON", "EPSG:32650", {"name", "kind"},
                  {{"POINT (448010 4418020)", {{"name", "A"}, {"kind", "shop"}}},
                   {"POINT (448020 4418030)", {{"name", "B"}}},
                   {"", {{"name", "no geometry"}}}});
    const std::vector<gis::LayerFields> layers = gis::ReadLayerFields(located.string());
    // Has to stop the test on failure, since the lines below index the first layer.
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0].name, "places");
    EXPECT_EQ(layers[0].fields, (std::vector<std::string>{"name", "kind"}));
    EXPECT_EQ(layers[0].features, 3);
    EXPECT_TRUE(layers[0].hasCrs);

    const fs::path local = folder.path() / "local.csv";
    // AS_XY makes the CSV driver write the coordinates as X and Y columns. With no system passed,
    // the layer is expected to report none.
    WriteFeatures(local, "CSV", "", {"name"}, {{"POINT (1 2)", {{"name", "A"}}}}, {"GEOMETRY=AS_XY"});
    EXPECT_FALSE(gis::ReadLayerFields(local.string()).at(0).hasCrs);
    EXPECT_THROW(gis::ReadLayerFields((folder.path() / "missing.geojson").string()), host::HostError);

    host::Document document;
    // The first point, (448010, 4418020), lies 10 east and 20 north of the pair given here.
    document.scene.georef = gis::MakeGeoreference("EPSG:32650", {448000.0, 4418000.0});
    gis::ImportOptions options;
    options.data = located.string();
    options.textField = "name";
    std::vector<std::pair<int64_t, int64_t>> steps;
    // Captures steps by reference, so the vector must outlive the import call.
    options.onProgress = [&](int64_t done, int64_t total) { steps.emplace_back(done, total); };
    std::ostringstream skips;
    const gis::ImportCounts counts = gis::ImportFeatures(document, options, skips);
    EXPECT_EQ(counts.imported, 2);
    EXPECT_EQ(counts.skipped, 1);
    ASSERT_FALSE(steps.empty());
    // The total includes the skipped feature: 2 imported + 1 skipped = 3.
    EXPECT_EQ(steps.back(), (std::pair<int64_t, int64_t>{3, 3})) << "the last step is every feature read";
    // Equal neighbours pass, so a step may repeat a count but never go back.
    for (size_t i = 1; i < steps.size(); ++i) EXPECT_LE(steps[i - 1].first, steps[i].first);
}

}  // namespace
}  // namespace korax::test
