// Cost of decluttering, for documents of 1 000, 10 000 and 100 000 labels (half fixed labels,
// half signboards, spread in front of the camera so that most overlap):
// - the screen refresh pass without decluttering and with it (DeclutterLabels 1), the camera
//   turning a little between passes; the host offers the appearance service, so a label that
//   stays hidden costs no host call after it faded out;
// - the decluttering decision alone (the grid over the frame the refresh pass noted);
// - the three-dimensional update without and with decluttering.
// Ratios to report: RefreshDecluttered / RefreshPlain at each size, and the decision's time at
// 100 000 over its time at 10 000.

#include "label_bench_host.h"
#include "plugin/labels/reload.h"
#include "plugin/overlays/declutter_grid.h"
#include "plugin/overlays/optional_services.h"
#include "plugin/scene/label_update.h"
#include "plugin/settings/settings_store.h"

namespace {

struct LeanAppearance : ILabelAppearanceService {
    bool SetObjectOpacity(const GUID&, double opacity) override {
        benchmark::DoNotOptimize(opacity);
        return true;
    }
    bool SetTextOutline(const GUID&, double, uint32_t) override { return true; }
};

struct LeanProvider : IHostServiceProvider {
    LeanAppearance appearance;
    void* QueryService(const GUID& id) override {
        GUID appearanceId{};
        GuidFromString(kLabelAppearanceServiceId, appearanceId);
        return id == appearanceId ? static_cast<ILabelAppearanceService*>(&appearance) : nullptr;
    }
};

// Switches decluttering and lets the settings' cache see it.
void Declutter(Plugin& plugin, bool on) {
    static LeanProvider provider;
    KORAXAppLabel::SetHostServiceProvider(&provider);
    KORAXAppLabel::WriteSetting(u"Options", u"DeclutterLabels", on ? u"1" : u"0");
    plugin.env.clock += 10000;
}

void Refresh(benchmark::State& state, bool declutter) {
    Plugin& plugin = GetPlugin();
    Declutter(plugin, declutter);
    plugin.Open(state.range(0), false);
    KORAXAppLabel::CListener& listener = KORAXAppLabel::GetListener();
    KORAXAppLabel::ReloadLabels(listener, false);
    int pass = 0;
    TurnCamera(pass++);
    KORAXAppLabel::RefreshView(listener);
    for (auto _ : state) {
        TurnCamera(pass++);
        plugin.env.clock += 16;  // a frame: fades move on
        benchmark::DoNotOptimize(KORAXAppLabel::RefreshView(listener));
    }
    PerLabel(state, state.range(0));
}

void BM_RefreshPlain(benchmark::State& state) {
    Refresh(state, false);
}

void BM_RefreshDecluttered(benchmark::State& state) {
    Refresh(state, true);
}

// The decision alone, over the rectangles the labels of the refresh pass take on screen.
void BM_DeclutterDecision(benchmark::State& state) {
    Plugin& plugin = GetPlugin();
    plugin.Open(state.range(0), false);
    KORAXAppLabel::ReloadLabels(KORAXAppLabel::GetListener(), false);
    std::vector<KORAXAppLabel::DeclutterCandidate> candidates;
    for (const KORAXAppLabel::PlacedLabelRecord& label :
         KORAXAppLabel::GetLabelRegistry().placedLabels.Records()) {
        AcGePoint3d screen;
        double depth = 0.0;
        Project(label.position, screen, depth);
        KORAXAppLabel::DeclutterCandidate c;
        c.rect = {(screen.x - label.width / 2) * 800, (screen.y - label.height) * 600,
                  (screen.x + label.width / 2) * 800, screen.y * 600};
        c.kind = label.kind == KORAXAppLabel::LabelKind::Signboard ? 1 : 0;
        c.depth = depth;
        candidates.push_back(c);
    }
    KORAXAppLabel::DeclutterGrid grid;
    std::vector<uint8_t> keep;
    const std::vector<KORAXAppLabel::ScreenRect> taken{{0, 340, 390, 600}};
    for (auto _ : state) {
        grid.Run(candidates, taken, 800, 600, keep);
        benchmark::DoNotOptimize(keep.data());
    }
    PerLabel(state, state.range(0));
}

void Update(benchmark::State& state, bool declutter) {
    Plugin& plugin = GetPlugin();
    Declutter(plugin, declutter);
    plugin.Open(state.range(0), true);
    KORAXAppLabel::ReloadLabels(KORAXAppLabel::GetListener(), false);
    KORAXAppLabel::LabelRegistry& registry = KORAXAppLabel::GetLabelRegistry();
    int pass = 0;
    for (auto _ : state) {
        TurnCamera(pass++);
        plugin.env.clock += 16;
        benchmark::DoNotOptimize(KORAXAppLabel::UpdateLabelModels(registry));
    }
    PerLabel(state, state.range(0));
}

void BM_UpdatePlain(benchmark::State& state) {
    Update(state, false);
}

void BM_UpdateDecluttered(benchmark::State& state) {
    Update(state, true);
}

BENCHMARK(BM_RefreshPlain)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshDecluttered)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeclutterDecision)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdatePlain)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateDecluttered)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
