// Cost of the label passes per label, for documents of 1 000, 10 000 and 100 000 labels, half
// fixed labels and half signboards (all signboards share one library picture):
// - the document reload in screen mode and in three-dimensional mode;
// - the refresh pass in screen mode, the camera turning a little between passes, and beside it the
//   floor: a loop that makes only the host calls the pass must make for each label;
// - the three-dimensional label update;
// - the peak memory of a reload of 100 000 labels, measured in a child process (max RSS).
// The host answers every call with the least work the call requires.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <vector>

#include "label_bench_host.h"
#include "platform/paths.h"
#include "plugin/dispatch/listener.h"
#include "plugin/labels/reload.h"
#include "plugin/scene/label_update.h"
#include "plugin/state/label_registry.h"
#include "plugin/state/singletons.h"
#include "resource-manager/library_folder.h"
#include "sdk/entry_point.h"
#include "sdk/label_proc.h"

namespace {

void BM_ReloadScreen(benchmark::State& state) {
    Plugin& plugin = GetPlugin();
    plugin.Open(state.range(0), false);
    KORAXAppLabel::CListener& listener = KORAXAppLabel::GetListener();
    for (auto _ : state) benchmark::DoNotOptimize(KORAXAppLabel::ReloadLabels(listener, false));
    PerLabel(state, state.range(0));
}

void BM_Reload3D(benchmark::State& state) {
    Plugin& plugin = GetPlugin();
    plugin.Open(state.range(0), true);
    KORAXAppLabel::CListener& listener = KORAXAppLabel::GetListener();
    for (auto _ : state) benchmark::DoNotOptimize(KORAXAppLabel::ReloadLabels(listener, false));
    PerLabel(state, state.range(0));
}

void BM_RefreshPass(benchmark::State& state) {
    Plugin& plugin = GetPlugin();
    plugin.Open(state.range(0), false);
    KORAXAppLabel::CListener& listener = KORAXAppLabel::GetListener();
    KORAXAppLabel::ReloadLabels(listener, false);
    int pass = 0;
    TurnCamera(pass++);
    KORAXAppLabel::RefreshView(listener);  // from the reload's camera to the turning one
    for (auto _ : state) {
        TurnCamera(pass++);
        benchmark::DoNotOptimize(KORAXAppLabel::RefreshView(listener));
    }
    PerLabel(state, state.range(0));
}

// Only the host calls the refresh pass makes for each label: the offset, the projection and the
// move.
void BM_RefreshFloor(benchmark::State& state) {
    Plugin& plugin = GetPlugin();
    plugin.Open(state.range(0), false);
    KORAXAppLabel::CListener& listener = KORAXAppLabel::GetListener();
    KORAXAppLabel::ReloadLabels(listener, false);
    const HostInterfaceTable host = plugin.table;
    const std::vector<KORAXAppLabel::PlacedLabel>& labels = KORAXAppLabel::GetLabelRegistry().placedLabels;
    int pass = 0;
    for (auto _ : state) {
        TurnCamera(pass++);
        for (const KORAXAppLabel::PlacedLabel& label : labels) {
            AcGeVector3d offset;
            host.p1->GetOriginOffset(offset);
            AcGePoint3d screen;
            double depth = 0.0;
            host.p4->ProjectPoint(label.position + offset, screen, depth);
            PictureItem item;
            item.position = screen;
            item.width = label.width;
            item.height = label.height;
            item.mode = 7;
            benchmark::DoNotOptimize(host.p4->MovePicture(label.objectId, item));
        }
    }
    PerLabel(state, state.range(0));
}

void BM_LabelUpdate(benchmark::State& state) {
    Plugin& plugin = GetPlugin();
    plugin.Open(state.range(0), true);
    KORAXAppLabel::ReloadLabels(KORAXAppLabel::GetListener(), false);
    KORAXAppLabel::LabelRegistry& registry = KORAXAppLabel::GetLabelRegistry();
    int pass = 0;
    for (auto _ : state) {
        TurnCamera(pass++);
        benchmark::DoNotOptimize(KORAXAppLabel::UpdateLabelModels(registry));
    }
    PerLabel(state, state.range(0));
}

// In a child process: the document of 100 000 labels is reported, then reloaded in each mode; the
// counters are the child's peak resident size before the reload and after each.
void BM_ReloadPeakMemory(benchmark::State& state) {
    const int64_t count = state.range(0);
    long before = 0, screenPeak = 0, modelPeak = 0;
    for (auto _ : state) {
        int channel[2];
        if (pipe(channel) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const pid_t child = fork();
        if (child == 0) {
            close(channel[0]);
            Plugin& plugin = GetPlugin();
            rusage usage{};
            long peaks[3] = {};
            plugin.Open(count, false);
            getrusage(RUSAGE_SELF, &usage);
            peaks[0] = usage.ru_maxrss;
            KORAXAppLabel::ReloadLabels(KORAXAppLabel::GetListener(), false);
            getrusage(RUSAGE_SELF, &usage);
            peaks[1] = usage.ru_maxrss;
            KORAXAppLabel::GetListener().otherLabelMode = true;
            KORAXAppLabel::ReloadLabels(KORAXAppLabel::GetListener(), false);
            getrusage(RUSAGE_SELF, &usage);
            peaks[2] = usage.ru_maxrss;
            const ssize_t written = write(channel[1], peaks, sizeof peaks);
            _exit(written == sizeof peaks ? 0 : 1);
        }
        close(channel[1]);
        long peaks[3] = {};
        const ssize_t got = read(channel[0], peaks, sizeof peaks);
        close(channel[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (got != sizeof peaks) {
            state.SkipWithError("the child did not report");
            return;
        }
        before = peaks[0];
        screenPeak = peaks[1];
        modelPeak = peaks[2];
    }
    state.counters["rss_documents_kib"] = static_cast<double>(before);
    state.counters["rss_after_screen_reload_kib"] = static_cast<double>(screenPeak);
    state.counters["rss_after_3d_reload_kib"] = static_cast<double>(modelPeak);
}

BENCHMARK(BM_ReloadScreen)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reload3D)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshPass)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshFloor)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LabelUpdate)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReloadPeakMemory)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
