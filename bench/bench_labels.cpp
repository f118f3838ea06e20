// Cost of the label passes per label, for documents of 1 000, 10 000 and 100 000 labels, half
// fixed labels and half signboards over 10 library pictures, each pass timed beside its floor in
// the same iteration: a loop that makes only the host calls the pass must make, with the records
// those calls take. The host answers every call with the least work the call requires.
// - the refresh pass in screen mode (offset, projection and move per label), the camera turning
//   a little between passes, and the first read of the hover order after a pass;
// - the three-dimensional label update (camera, projections, distance rule, transform);
// - the document reload in screen mode and in three-dimensional mode (text rendering, textures,
//   materials, groups, nodes and pictures handed to the host, and in 3D mode the update);
// - the peak memory of a reload, each case in a process of its own started afresh, with bytes per
//   label for fixed labels, signboards and the mixed document.
// At the end the ratios are printed: pass / floor, and time(100 000) / time(10 000), as the
// median with the smallest and largest value over the repetitions (--benchmark_repetitions).

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "label_bench_host.h"
#include "label_floors.h"
#include "platform/paths.h"
#include "plugin/base/plugin_context.h"
#include "plugin/dispatch/listener.h"
#include "plugin/placement/label_update.h"
#include "plugin/placement/reload.h"
#include "plugin/scene/fixed_label_model_parts.h"
#include "plugin/scene/label_text_style.h"
#include "plugin/state/label_registry.h"
#include "plugin/state/singletons.h"
#include "resource-manager/library_folder.h"
#include "sdk/entry_point.h"
#include "sdk/label_proc.h"

extern char** environ;

namespace {

// Per-label times of every run, for the ratios printed at the end: by pass, then label count.
struct PassFigures {
    std::vector<double> pass;
    std::vector<double> floor;
};
std::map<std::string, std::map<int64_t, PassFigures>>& Figures() {
    static std::map<std::string, std::map<int64_t, PassFigures>> figures;
    return figures;
}

using Clock = std::chrono::steady_clock;
using korax::bench::LabelUpdateFloor;
using korax::bench::RefreshFloor;
using korax::bench::ReloadFloor;

// Runs pass and floor one after the other in every iteration and reports both per label, and
// their ratio.
template <typename Pass, typename Floor>
void PassBesideFloor(benchmark::State& state, const char* name, Pass pass, Floor floor) {
    const int64_t labels = state.range(0);
    double passNs = 0.0;
    double floorNs = 0.0;
    int round = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        pass(round);
        const Clock::time_point middle = Clock::now();
        floor(round);
        const Clock::time_point end = Clock::now();
        ++round;
        passNs += std::chrono::duration<double, std::nano>(middle - start).count();
        floorNs += std::chrono::duration<double, std::nano>(end - middle).count();
    }
    const double perLabel = static_cast<double>(state.iterations()) * static_cast<double>(labels);
    state.counters["pass_ns_per_label"] = passNs / perLabel;
    state.counters["floor_ns_per_label"] = floorNs / perLabel;
    state.counters["pass_over_floor"] = floorNs > 0.0 ? passNs / floorNs : 0.0;
    PassFigures& figures = Figures()[name][labels];
    figures.pass.push_back(passNs / perLabel);
    figures.floor.push_back(floorNs / perLabel);
}

void BM_RefreshPass(benchmark::State& state) {
    Plugin& plugin = GetPlugin();
    plugin.Open(state.range(0), false);
    KORAXAppLabel::CListener& listener = KORAXAppLabel::GetListener();
    KORAXAppLabel::ReloadLabels(KORAXAppLabel::CurrentPluginContext(), listener, false);
    int pass = 0;
    TurnCamera(pass++);
    KORAXAppLabel::RefreshView(KORAXAppLabel::CurrentPluginContext(),
                               listener);  // from the reload's camera to the turning one
    // Both see the same camera: it turns before the pass, the floor follows at the same place.
    PassBesideFloor(
        state, "refresh pass",
        [&](int) {
            TurnCamera(pass++);
            benchmark::DoNotOptimize(
                KORAXAppLabel::RefreshView(KORAXAppLabel::CurrentPluginContext(), listener));
        },
        [&](int) { RefreshFloor(plugin.table); });
}

// What a reader of the hover order (the hover text, the name under the pointer) pays once after a
// refresh pass moved every signboard: the order worked out from the pass's moves.
void BM_HoverOrderAfterPass(benchmark::State& state) {
    Plugin& plugin = GetPlugin();
    plugin.Open(state.range(0), false);
    KORAXAppLabel::CListener& listener = KORAXAppLabel::GetListener();
    KORAXAppLabel::ReloadLabels(KORAXAppLabel::CurrentPluginContext(), listener, false);
    KORAXAppLabel::HoverList& hovers = KORAXAppLabel::GetLabelRegistry().hoverList;
    int pass = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TurnCamera(pass++);
        KORAXAppLabel::RefreshView(KORAXAppLabel::CurrentPluginContext(), listener);
        state.ResumeTiming();
        benchmark::DoNotOptimize(&hovers.front());
    }
    PerLabel(state, static_cast<int64_t>(hovers.size()));
}

void BM_LabelUpdate(benchmark::State& state) {
    Plugin& plugin = GetPlugin();
    plugin.Open(state.range(0), true);
    KORAXAppLabel::ReloadLabels(KORAXAppLabel::CurrentPluginContext(), KORAXAppLabel::GetListener(), false);
    KORAXAppLabel::LabelRegistry& registry = KORAXAppLabel::GetLabelRegistry();
    int pass = 0;
    PassBesideFloor(
        state, "3D update",
        [&](int) {
            TurnCamera(pass++);
            benchmark::DoNotOptimize(KORAXAppLabel::UpdateLabelModels(registry));
        },
        [&](int) { LabelUpdateFloor(plugin.table); });
}

void BM_ReloadScreen(benchmark::State& state) {
    Plugin& plugin = GetPlugin();
    plugin.Open(state.range(0), false);
    KORAXAppLabel::CListener& listener = KORAXAppLabel::GetListener();
    KORAXAppLabel::ReloadLabels(KORAXAppLabel::CurrentPluginContext(), listener,
                                false);  // the pictures are in the cache from here on
    const ReloadFloor floor(plugin.table, plugin.pictureNames);
    PassBesideFloor(
        state, "reload, screen mode",
        [&](int) {
            benchmark::DoNotOptimize(
                KORAXAppLabel::ReloadLabels(KORAXAppLabel::CurrentPluginContext(), listener, false));
        },
        [&](int) { floor.Screen(); });
}

void BM_Reload3D(benchmark::State& state) {
    Plugin& plugin = GetPlugin();
    plugin.Open(state.range(0), true);
    KORAXAppLabel::CListener& listener = KORAXAppLabel::GetListener();
    KORAXAppLabel::ReloadLabels(KORAXAppLabel::CurrentPluginContext(), listener, false);
    const ReloadFloor floor(plugin.table, plugin.pictureNames);
    PassBesideFloor(
        state, "reload, 3D mode",
        [&](int) {
            benchmark::DoNotOptimize(
                KORAXAppLabel::ReloadLabels(KORAXAppLabel::CurrentPluginContext(), listener, false));
        },
        [&](int) { floor.ThreeDimensional(); });
}

// ---------------------------------------------------------------------------------------------------
// Peak memory, one fresh process per case.

constexpr const char* kPeakMemoryChild = "--peak-memory-child";

long PeakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;  // KiB on Linux
}

// In the child: the document is reported, then reloaded in screen mode, then in 3D mode; prints
// the peak resident sizes in KiB after each step.
int PeakMemoryChild(int64_t count, int kinds) {
    const long start = PeakResidentKiB();
    Plugin& plugin = GetPlugin();
    const long loaded = PeakResidentKiB();
    plugin.Open(count, false, static_cast<Plugin::Kinds>(kinds));
    const long opened = PeakResidentKiB();
    KORAXAppLabel::ReloadLabels(KORAXAppLabel::CurrentPluginContext(), KORAXAppLabel::GetListener(), false);
    const long screen = PeakResidentKiB();
    KORAXAppLabel::GetListener().otherLabelMode = true;
    KORAXAppLabel::ReloadLabels(KORAXAppLabel::CurrentPluginContext(), KORAXAppLabel::GetListener(), false);
    const long model = PeakResidentKiB();
    std::printf("%ld %ld %ld %ld %ld\n", start, loaded, opened, screen, model);
    return 0;
}

std::string& SelfPath() {
    static std::string path;
    return path;
}

void BM_ReloadPeakMemory(benchmark::State& state) {
    const int64_t count = state.range(0);
    const int kinds = static_cast<int>(state.range(1));
    long peaks[5] = {};
    for (auto _ : state) {
        int channel[2];
        if (pipe(channel) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, channel[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, channel[0]);
        const std::string countText = std::to_string(count);
        const std::string kindsText = std::to_string(kinds);
        char* argv[] = {SelfPath().data(), const_cast<char*>(kPeakMemoryChild),
                        const_cast<char*>(countText.c_str()), const_cast<char*>(kindsText.c_str()), nullptr};
        pid_t child = 0;
        const int spawned = posix_spawn(&child, SelfPath().c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(channel[1]);
        std::string output;
        char buffer[256];
        for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;)
            output.append(buffer, static_cast<size_t>(got));
        close(channel[0]);
        int status = 0;
        if (spawned == 0) waitpid(child, &status, 0);
        if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
            std::sscanf(output.c_str(), "%ld %ld %ld %ld %ld", &peaks[0], &peaks[1], &peaks[2], &peaks[3],
                        &peaks[4]) != 5) {
            state.SkipWithError("the child did not report");
            return;
        }
    }
    const auto mib = [](long kib) { return static_cast<double>(kib) / 1024.0; };
    state.counters["peak_MiB_documents"] = mib(peaks[2]);
    state.counters["peak_MiB_after_screen_reload"] = mib(peaks[3]);
    state.counters["peak_MiB_after_3d_reload"] = mib(peaks[4]);
    // What the labels add on top of the reported document, per label.
    state.counters["bytes_per_label_screen"] =
        static_cast<double>(peaks[3] - peaks[2]) * 1024.0 / static_cast<double>(count);
    state.counters["bytes_per_label_3d"] =
        static_cast<double>(peaks[4] - peaks[2]) * 1024.0 / static_cast<double>(count);
    state.counters["bytes_per_label_document"] =
        static_cast<double>(peaks[2] - peaks[1]) * 1024.0 / static_cast<double>(count);
}

// Second argument: 0 the mixed document, 1 fixed labels only, 2 signboards only.
BENCHMARK(BM_ReloadPeakMemory)
    ->ArgNames({"labels", "kinds"})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Args({100000, 2})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

void PrintSpread(const char* what, const std::vector<double>& values) {
    std::printf("  %-30s %10.3f  [%.3f .. %.3f]\n", what, Median(values),
                *std::min_element(values.begin(), values.end()),
                *std::max_element(values.begin(), values.end()));
}

void PrintRatios() {
    std::printf("\nPer label: median [smallest .. largest] over %s\n", "the runs of each case");
    for (const auto& [name, byCount] : Figures()) {
        std::printf("%s\n", name.c_str());
        for (const auto& [labels, figures] : byCount) {
            std::vector<double> ratios;
            for (size_t i = 0; i < figures.pass.size(); ++i)
                ratios.push_back(figures.pass[i] / figures.floor[i]);
            std::printf(" %lld labels\n", static_cast<long long>(labels));
            PrintSpread("pass, ns per label", figures.pass);
            PrintSpread("floor, ns per label", figures.floor);
            PrintSpread("pass / floor", ratios);
        }
        const auto small = byCount.find(10000);
        const auto large = byCount.find(100000);
        if (small != byCount.end() && large != byCount.end()) {
            // time = per label x labels; every pairing of the runs gives one ratio.
            std::vector<double> scale;
            for (double a : large->second.pass) {
                for (double b : small->second.pass) scale.push_back(a * 100000.0 / (b * 10000.0));
            }
            PrintSpread("time(100 000) / time(10 000)", scale);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], kPeakMemoryChild) == 0) {
        return PeakMemoryChild(std::stoll(argv[2]), std::atoi(argv[3]));
    }
    SelfPath() = std::filesystem::read_symlink("/proc/self/exe").string();
    // A fixed number of iterations, so that each repetition runs each case once and the figures
    // kept for the ratios are those of the runs reported.
    const struct {
        const char* name;
        void (*run)(benchmark::State&);
        int64_t work;  // labels handled by the iterations of one case
    } passes[] = {
        {"BM_RefreshPass", BM_RefreshPass, 2000000},
        {"BM_LabelUpdate", BM_LabelUpdate, 2000000},
        {"BM_ReloadScreen", BM_ReloadScreen, 300000},
        {"BM_Reload3D", BM_Reload3D, 300000},
    };
    for (const auto& pass : passes) {
        for (int64_t labels : {1000, 10000, 100000}) {
            benchmark::RegisterBenchmark(pass.name, pass.run)
                ->Arg(labels)
                ->Iterations(std::max<int64_t>(3, pass.work / labels))
                ->Unit(benchmark::kMillisecond);
        }
    }
    for (int64_t labels : {10000, 100000}) {
        benchmark::RegisterBenchmark("BM_HoverOrderAfterPass", BM_HoverOrderAfterPass)
            ->Arg(labels)
            ->Iterations(20)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    PrintRatios();
    benchmark::Shutdown();
    return 0;
}
