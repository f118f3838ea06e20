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
#include "plugin/dispatch/listener.h"
#include "plugin/labels/reload.h"
#include "plugin/scene/fixed_label_model_parts.h"
#include "plugin/scene/label_text_style.h"
#include "plugin/scene/label_update.h"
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

// The three-dimensional update's floor: for each label model the camera, the anchor's projection,
// the distance rule's calls, the billboard matrix, the two edge projections and the transform.
void LabelUpdateFloor(const HostInterfaceTable& host) {
    AcGeVector3d offset;
    host.p1->GetOriginOffset(offset);
    const KORAXAppLabel::LabelModelList& models = KORAXAppLabel::GetLabelRegistry().labelModels;
    for (size_t i = 0; i < models.size(); ++i) {
        const KORAXAppLabel::LabelModelRecord& model = models[i];
        ViewCamera camera;
        host.p2->GetViewCamera(camera);
        const AcGePoint3d anchor = model.position + offset;
        AcGePoint3d screen;
        double depth = 0.0;
        host.p4->ProjectPoint(anchor, screen, depth);
        if (model.limitDistance) {
            host.p5->SetObjectHidden(model.objectId, depth > model.maxDistance);
            if (model.kind == KORAXAppLabel::LabelKind::FixedLabel) host.p1->SetModelHidden(models.Strings(i).nodeName, depth > model.maxDistance, true);
        }
        AcGeMatrix3d rotation;
        KORAXAppLabel::BillboardRotation(camera, rotation);
        const AcGeMatrix3d turn = AcGeMatrix3d::translation(anchor.asVector()) * rotation;
        AcGePoint3d bottom;
        AcGePoint3d top;
        host.p4->ProjectPoint(turn * model.bottomLeft, bottom, depth);
        host.p4->ProjectPoint(turn * model.topLeft, top, depth);
        const double scale = model.pictureHeight / ((bottom.y - top.y) * 600.0);
        host.p5->SetNodeTransform(model.objectId, turn * AcGeMatrix3d::scaling(scale));
    }
}

// What the reload must hand the host, label by label, with the records those calls take.
struct ReloadFloor {
    explicit ReloadFloor(Plugin& plugin) : host(plugin.table) {
        KORAXAppLabel::LabelRegistry& registry = KORAXAppLabel::GetLabelRegistry();
        for (const CString& name : plugin.pictureNames) pictures.push_back(registry.GetCachedPicture(name));
        fixed = registry.fixedLabelNodes.size();
        signboards = registry.signboardNodes.size();
        KORAXAppLabel::LoadLabelTextStyle(style);
    }

    void Layers() const {
        CString current;
        host.p4->GetCurrentLayer(current);
        for (const char16_t* layer : {u"FixedLabel", u"Signboard"}) {
            host.p4->DeleteLayer(layer);
            host.p4->CreateLayer(layer, true, 10);
        }
        host.p4->SetCurrentLayer(current);
    }

    void Screen() const {
        Layers();
        const uint32_t color = KORAXAppLabel::GetLabelTextColor(style);
        for (size_t i = 0; i < fixed; ++i) {
            SceneTexture texture;
            host.p5->RenderTextImage(u"北门 Gate", style.font, color, 0, texture.image);
            host.p5->AddTexture(texture, texture.id);
            uint32_t width = 0;
            uint32_t height = 0;
            host.p7->GetViewportSize(width, height);
            PictureItem item;
            item.position = Project(AcGePoint3d(1.0, 2.0, 3.0));
            host.p5->RenderTextImage(u"北门 Gate", style.font, color, 0, item.image);
            benchmark::DoNotOptimize(host.p4->AddPicture(item, NewGuid(), 1.0));
        }
        for (size_t i = 0; i < signboards; ++i) {
            host.p5->CreateGroup(GUID{}, true);
            PictureItem item;
            item.position = Project(AcGePoint3d(1.0, 2.0, 3.0));
            item.image = pictures[i % pictures.size()];
            benchmark::DoNotOptimize(host.p4->AddPicture(item, NewGuid(), 1.0));
        }
    }

    void ThreeDimensional() const {
        Layers();
        // The models of the reload before go first.
        for (size_t i = 0; i < fixed + signboards; ++i) host.p5->DeleteObject(GUID{});
        const uint32_t color = KORAXAppLabel::GetLabelTextColor(style);
        for (size_t i = 0; i < fixed; ++i) {
            SceneTexture texture;
            host.p5->RenderTextImage(u"北门 Gate", style.font, color, 0, texture.image);
            host.p5->AddTexture(texture, texture.id);
            AddModel(texture.id, 3.6, 3.2);
        }
        for (size_t i = 0; i < signboards; ++i) {
            SceneTexture texture;
            texture.id = NewGuid();
            texture.image = pictures[i % pictures.size()];
            host.p5->AddTexture(texture, texture.id);
            AddModel(texture.id, 3.0, 4.0);
        }
        LabelUpdateFloor(host);
    }

    AcGePoint3d Project(const AcGePoint3d& point) const {
        AcGeVector3d offset;
        host.p1->GetOriginOffset(offset);
        AcGePoint3d screen;
        double depth = 0.0;
        host.p4->ProjectPoint(point + offset, screen, depth);
        return screen;
    }

    void AddModel(const GUID& textureId, double width, double height) const {
        SceneMaterial material = KORAXAppLabel::MakeLabelMaterial(textureId);
        host.p5->AddMaterial(material, true, material.id);
        host.p5->CreateGroup(GUID{}, true);
        const GUID nodeId = NewGuid();
        const SceneModelNode node = KORAXAppLabel::MakeLabelNode(nodeId, width, height);
        benchmark::DoNotOptimize(host.p5->AddModelNode(node, nodeId));
    }

    HostInterfaceTable host;
    std::vector<RgbaImage> pictures;
    size_t fixed = 0;
    size_t signboards = 0;
    KORAXAppLabel::LabelTextStyle style;
};

void BM_RefreshPass(benchmark::State& state) {
    Plugin& plugin = GetPlugin();
    plugin.Open(state.range(0), false);
    KORAXAppLabel::CListener& listener = KORAXAppLabel::GetListener();
    KORAXAppLabel::ReloadLabels(listener, false);
    int pass = 0;
    TurnCamera(pass++);
    KORAXAppLabel::RefreshView(listener);  // from the reload's camera to the turning one
    // Both see the same camera: it turns before the pass, the floor follows at the same place.
    PassBesideFloor(
        state, "refresh pass",
        [&](int) {
            TurnCamera(pass++);
            benchmark::DoNotOptimize(KORAXAppLabel::RefreshView(listener));
        },
        [&](int) { korax::bench::RefreshFloor(plugin.table); });
}

// What a reader of the hover order (the sweep label, the name under the pointer) pays once after a
// refresh pass moved every signboard: the order worked out from the pass's moves.
void BM_HoverOrderAfterPass(benchmark::State& state) {
    Plugin& plugin = GetPlugin();
    plugin.Open(state.range(0), false);
    KORAXAppLabel::CListener& listener = KORAXAppLabel::GetListener();
    KORAXAppLabel::ReloadLabels(listener, false);
    KORAXAppLabel::HoverList& hovers = KORAXAppLabel::GetLabelRegistry().hoverList;
    int pass = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TurnCamera(pass++);
        KORAXAppLabel::RefreshView(listener);
        state.ResumeTiming();
        benchmark::DoNotOptimize(&hovers.front());
    }
    PerLabel(state, static_cast<int64_t>(hovers.size()));
}

void BM_LabelUpdate(benchmark::State& state) {
    Plugin& plugin = GetPlugin();
    plugin.Open(state.range(0), true);
    KORAXAppLabel::ReloadLabels(KORAXAppLabel::GetListener(), false);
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
    KORAXAppLabel::ReloadLabels(listener, false);  // the pictures are in the cache from here on
    const ReloadFloor floor(plugin);
    PassBesideFloor(
        state, "reload, screen mode",
        [&](int) { benchmark::DoNotOptimize(KORAXAppLabel::ReloadLabels(listener, false)); },
        [&](int) { floor.Screen(); });
}

void BM_Reload3D(benchmark::State& state) {
    Plugin& plugin = GetPlugin();
    plugin.Open(state.range(0), true);
    KORAXAppLabel::CListener& listener = KORAXAppLabel::GetListener();
    KORAXAppLabel::ReloadLabels(listener, false);
    const ReloadFloor floor(plugin);
    PassBesideFloor(
        state, "reload, 3D mode",
        [&](int) { benchmark::DoNotOptimize(KORAXAppLabel::ReloadLabels(listener, false)); },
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
    KORAXAppLabel::ReloadLabels(KORAXAppLabel::GetListener(), false);
    const long screen = PeakResidentKiB();
    KORAXAppLabel::GetListener().otherLabelMode = true;
    KORAXAppLabel::ReloadLabels(KORAXAppLabel::GetListener(), false);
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
        char* argv[] = {SelfPath().data(), const_cast<char*>(kPeakMemoryChild), const_cast<char*>(countText.c_str()),
                        const_cast<char*>(kindsText.c_str()), nullptr};
        pid_t child = 0;
        const int spawned = posix_spawn(&child, SelfPath().c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(channel[1]);
        std::string output;
        char buffer[256];
        for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<size_t>(got));
        close(channel[0]);
        int status = 0;
        if (spawned == 0) waitpid(child, &status, 0);
        if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
            std::sscanf(output.c_str(), "%ld %ld %ld %ld %ld", &peaks[0], &peaks[1], &peaks[2], &peaks[3], &peaks[4]) != 5) {
            state.SkipWithError("the child did not report");
            return;
        }
    }
    const auto mib = [](long kib) { return static_cast<double>(kib) / 1024.0; };
    state.counters["peak_MiB_documents"] = mib(peaks[2]);
    state.counters["peak_MiB_after_screen_reload"] = mib(peaks[3]);
    state.counters["peak_MiB_after_3d_reload"] = mib(peaks[4]);
    // What the labels add on top of the reported document, per label.
    state.counters["bytes_per_label_screen"] = static_cast<double>(peaks[3] - peaks[2]) * 1024.0 / static_cast<double>(count);
    state.counters["bytes_per_label_3d"] = static_cast<double>(peaks[4] - peaks[2]) * 1024.0 / static_cast<double>(count);
    state.counters["bytes_per_label_document"] = static_cast<double>(peaks[2] - peaks[1]) * 1024.0 / static_cast<double>(count);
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
                *std::min_element(values.begin(), values.end()), *std::max_element(values.begin(), values.end()));
}

void PrintRatios() {
    std::printf("\nPer label: median [smallest .. largest] over %s\n", "the runs of each case");
    for (const auto& [name, byCount] : Figures()) {
        std::printf("%s\n", name.c_str());
        for (const auto& [labels, figures] : byCount) {
            std::vector<double> ratios;
            for (size_t i = 0; i < figures.pass.size(); ++i) ratios.push_back(figures.pass[i] / figures.floor[i]);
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
