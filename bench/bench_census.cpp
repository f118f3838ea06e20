// The label census as the viewer's panel takes it, at 10 000 and 100 000 fixed labels in the 3D
// mode: the reference host with the real plug-in module, a document of labels on a grid (a few
// texts, one record each), the camera looking over it. Argument 2: 1 keeps the records decoded
// from one census to the next (the viewer's way), 0 decodes every record for each census (a
// census taken once, as `run` and the dump take it).
//
// Counters: labels, and records_decoded per census.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "host/document/document.h"
#include "host/document/guid_text.h"
#include "host/records/label_records.h"
#include "host/reports/label_census.h"
#include "host/services/reference_host.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace korax::host;

Document GridOfLabels(size_t count) {
    Document document;
    const size_t side = size_t(std::ceil(std::sqrt(double(count))));
    for (size_t i = 0; i < count; ++i) {
        DocumentNode node;
        node.name = "标注 " + std::to_string(i);
        node.data.id = NewGuidText();
        node.data.text2 = ModelTypeCaption(RecordKind::Fixed);
        const Json fields{{"x", double(i % side) * 20.0 - double(side) * 10.0},
                          {"y", double(i / side) * 20.0 - double(side) * 10.0},
                          {"z", 0.0},
                          {"text", "标注 " + std::to_string(i % 16)},
                          {"limitDistance", true},
                          {"maxDistance", 500.0}};
        node.data.buffers.push_back(EncodeRecord(RecordKind::Fixed, fields));
        document.nodes.push_back(std::move(node));
    }
    return document;
}

void BM_Census(benchmark::State& state) {
    const korax::test::TempFolder home{"bench-census"};
    HostConfig config;
    config.home = home.path();
    ReferenceHost host(config);
    if (!host.LoadPlugin(KORAX_PLUGIN_FILE)) return state.SkipWithError("the plug-in did not load");
    host.StartScene();
    host.ResizeView(1280, 720);
    host.OpenDocument(GridOfLabels(size_t(state.range(0))), "grid");
    ViewCamera camera = host.State().camera;
    camera.eye.set(0, -400, 300);
    camera.target.set(0, 0, 0);
    host.SetCamera(camera);
    const bool kept = state.range(1) != 0;
    LabelRecordCache records;
    // The viewer's first census decodes every record; the ones after it are measured.
    if (kept) TakeLabelCensus(host.State(), records);
    const uint64_t decodedBefore = records.Decoded();
    size_t labels = 0;
    for (auto _ : state) {
        LabelCensus census = kept ? TakeLabelCensus(host.State(), records) : TakeLabelCensus(host.State());
        labels = census.labels.size();
        benchmark::DoNotOptimize(census);
    }
    state.counters["labels"] = double(labels);
    state.counters["records_decoded"] =
        kept ? double(records.Decoded() - decodedBefore) / double(state.iterations()) : double(labels);
    host.UnloadPlugin();
}

}  // namespace

BENCHMARK(BM_Census)->ArgsProduct({{10000, 100000}, {0, 1}})->Unit(benchmark::kMillisecond)->MinTime(1.0);
