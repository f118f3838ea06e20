// The reference host driven as a user drives it, at 1 000, 10 000 and 100 000 labels: the release
// `korax-host run` started afresh for every case on a session script, with a settings folder and a
// picture library of its own. The document holds half fixed labels and half signboards over the 10
// pictures of the sample library, copies of the labels sample laid out on a grid; the display mode
// is the default three-dimensional one. A session starts the scene, opens the document and then
// moves the camera around the middle of the document, each move followed by 50 ms and an idle, as
// a person dragging the view would.
//
// What a camera move costs is the host's own timing of its steps (`korax-host run --step-times`):
// the camera step (its ViewChanged and LabelUpdateTick) plus the idle after it, in wall-clock
// milliseconds. Memory comes from the same report: the resident size and its high-water mark after
// each step, which the host reads from its own /proc status. (wait4's rusage would not do: a child
// spawned from this process starts with this process's high-water mark, the documents it wrote
// included.)
//
// Counters per case (one process): move_ms (the median move of that process, and its smallest and
// largest), open_s, peak_MiB_after_open, first_move_MiB (what the first move adds to the peak),
// growth_MiB_20_moves and peak_growth_MiB_20_moves (the resident size and the peak after the 21st
// move minus after the first; printed at the end also for the 20 moves after those). At the end the figures
// are printed as the median with the smallest and largest value over the processes (--benchmark_repetitions),
// and the ratio move(100 000) / move(10 000) over every pairing of their processes.
//
// A move is not all per-label work, so its parts are printed too: the camera step alone, the
// idle alone, and the moves whose idle ran the plug-in's timed work (here every 11th move, 550 ms
// of the host's clock: the idle builds the hover list over every label, about 1 ms at 10 000 and
// 12 to 20 ms at 100 000, the first time 120 to 190 ms), which the median leaves out and the mean
// takes in; the pooled median over every move of every process; what a linear fit through 1 000
// and 10 000 labels says a move costs whatever the labels (a timer, a sleep, the idle's own work),
// with the ratio once more without it; and the labels within their display distance after the
// last move, for which the update makes more calls than for the others: their ratio between the
// documents is the part of the move's ratio that is work, not cache. Repetitions are interleaved
// (one process of each size per round, in a random order), so that the ratio is also taken
// between processes of the same round: on a busy machine those ran in the same minute.
//
// BM_HostCalls is the host's own share, in this process: the reference host of host/services with
// as many label rectangles in its scene and label nodes in its model tree, answering the calls the
// plug-in's three-dimensional update makes for each label on a camera move (the camera, three
// projections, the object's and, for fixed labels, the named model's hidden state, the transform),
// through the interface table, with nothing but counts kept in the journal. ns_per_label and
// ns_per_call, and the ratio time(100 000) / time(10 000) of a whole pass.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/document/document.h"
#include "host/services/reference_host.h"
#include "sdk/label_proc.h"
#include "tests/support/temp_folder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using korax::host::Document;
using korax::host::DocumentNode;

constexpr int kMoves = 40;              // camera moves per session
constexpr int kGrowthMoves = 20;        // the moves over which memory growth is taken
constexpr int kMoveAdvanceMs = 50;      // the time a move takes, before its idle
constexpr double kCopySpacing = 150.0;  // metres between copies of the sample on the grid

constexpr const char* kFixedCaption = "固定名标注";
constexpr const char* kSignboardCaption = "标识牌标注";

// ---------------------------------------------------------------------------------------------------
// The workspace: a temporary folder with the library, the settings folders, documents and scripts.

struct Workspace {
    // KORAX_BENCH_KEEP set keeps the folder, to play a session again by hand.
    static bool Kept() { return std::getenv("KORAX_BENCH_KEEP") != nullptr; }
    ~Workspace() {
        if (!Kept()) return;
        std::fprintf(stderr, "kept %s\n", folder.Native().c_str());
        folder.Keep();
    }
    const fs::path& Root() const { return folder.path(); }

    korax::test::TempFolder folder{"bench-host"};
};

Workspace& TheWorkspace() {
    static Workspace workspace;
    return workspace;
}

// The sample's label nodes copied until there are `count`, alternately a fixed label and a
// signboard, each copy of the sample moved along a square grid around the origin. Names and ids
// are made unique per node.
Document ScaleDocument(size_t count) {
    const Document sample =
        korax::host::LoadDocument(fs::path(KORAX_SOURCE_DIR) / "examples" / "labels.kxdoc.json");
    std::vector<const DocumentNode*> fixed;
    std::vector<const DocumentNode*> signboards;
    for (const DocumentNode& node : sample.nodes) {
        if (node.data.text2 == kFixedCaption) fixed.push_back(&node);
        if (node.data.text2 == kSignboardCaption) signboards.push_back(&node);
    }
    if (fixed.empty() || signboards.empty())
        throw std::runtime_error("the labels sample has no labels of a kind");
    // One copy of the sample is a signboard of each picture and as many fixed labels.
    const size_t perCopy = 2 * signboards.size();
    const size_t copies = (count + perCopy - 1) / perCopy;
    const size_t side = static_cast<size_t>(std::ceil(std::sqrt(static_cast<double>(copies))));
    Document document;
    document.scene = sample.scene;
    document.scene.ground.size = static_cast<double>(side) * kCopySpacing;
    for (size_t i = 0; i < count; ++i) {
        const size_t copy = i / perCopy;
        const size_t pair = i / 2;
        const bool signboard = i % 2 == 1;
        DocumentNode node = signboard ? *signboards[pair % signboards.size()] : *fixed[pair % fixed.size()];
        const double dx = (static_cast<double>(copy % side) - static_cast<double>(side) / 2.0) * kCopySpacing;
        const double dy = (static_cast<double>(copy / side) - static_cast<double>(side) / 2.0) * kCopySpacing;
        node.name += " " + std::to_string(i);
        char id[48];
        std::snprintf(id, sizeof id, "{0B5E1A00-0000-4000-%04X-%012zu}", signboard ? 0x8002u : 0x8001u, i);
        node.data.id = id;
        std::vector<unsigned char>& buffer = node.data.buffers.at(0);
        const auto move = [&](auto& label) {
            if (!label.SetDataFromBuffer(buffer)) throw std::runtime_error("a sample label does not decode");
            label.x += dx;
            label.y += dy;
            buffer.clear();
            label.GetDataIntoBuffer(buffer);
        };
        if (signboard) {
            KORAXAppLabel::CLabelProc::PicLabel label;
            move(label);
        } else {
            KORAXAppLabel::CLabelProc::FixedLabel label;
            move(label);
        }
        document.nodes.push_back(std::move(node));
    }
    return document;
}

const fs::path& DocumentFile(int64_t labels) {
    static std::map<int64_t, fs::path> written;
    auto found = written.find(labels);
    if (found != written.end()) return found->second;
    const fs::path file = TheWorkspace().Root() / ("labels-" + std::to_string(labels) + ".kxdoc.json");
    korax::host::SaveDocument(ScaleDocument(static_cast<size_t>(labels)), file);
    return written.emplace(labels, file).first->second;
}

Json Point(double x, double y, double z) {
    return Json::array({x, y, z});
}

// Starts, opens the document, moves the camera around the middle, then counts the labels.
fs::path SessionScript(int64_t labels) {
    Json steps = Json::array();
    steps.push_back({{"do", "start"}});
    steps.push_back({{"do", "open"}, {"document", DocumentFile(labels).string()}});
    for (int move = 0; move < kMoves; ++move) {
        // Radians, a turn of about 3° per move.
        const double angle = -1.5 + 0.05 * move;
        steps.push_back({{"do", "camera"},
                         {"eye", Point(600.0 * std::cos(angle), 600.0 * std::sin(angle), 300.0)},
                         {"target", Point(0.0, 0.0, 0.0)}});
        steps.push_back({{"do", "clock"}, {"advance", kMoveAdvanceMs}});
        steps.push_back({{"do", "idle"}});
    }
    steps.push_back({{"do", "census"}, {"title", "moved"}});
    const Json script = {{"format", "korax-session"}, {"version", 1}, {"steps", steps}};
    const fs::path file = TheWorkspace().Root() / ("moves-" + std::to_string(labels) + ".json");
    std::ofstream(file) << script.dump(1) << '\n';
    return file;
}

// ---------------------------------------------------------------------------------------------------
// The host as a user starts it.

struct StepTime {
    std::string place;
    std::string kind;
    double ms = 0.0;
    double residentKiB = 0.0;
    double peakKiB = 0.0;
};

struct HostRun {
    int status = -1;
    std::string out;
    std::string err;
    std::vector<StepTime> steps;
};

std::string ReadWhole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<StepTime> ReadStepTimes(const fs::path& file) {
    std::vector<StepTime> steps;
    std::istringstream lines(ReadWhole(file));
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        StepTime step;
        fields >> step.place >> step.kind >> step.ms >> step.residentKiB >> step.peakKiB;
        if (fields) steps.push_back(step);
    }
    return steps;
}

// A fresh `korax-host run` on the script with settings and library folders of its own.
HostRun RunHost(const fs::path& script, int run) {
    const fs::path folder = TheWorkspace().Root() / ("run-" + std::to_string(run));
    fs::remove_all(folder);
    fs::create_directories(folder / "home");
    fs::copy(fs::path(KORAX_SOURCE_DIR) / "examples" / "library", folder / "library",
             fs::copy_options::recursive);
    const fs::path times = folder / "steps.tsv";
    const fs::path out = folder / "stdout.txt";
    const fs::path err = folder / "stderr.txt";
    std::vector<std::string> args = {KORAX_HOST_FILE,
                                     "run",
                                     script.string(),
                                     "--home",
                                     (folder / "home").string(),
                                     "--library",
                                     (folder / "library").string(),
                                     "--plugin",
                                     KORAX_PLUGIN_FILE,
                                     "--step-times",
                                     times.string()};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    HostRun result;
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        result.err = std::string("cannot start the host: ") + std::strerror(spawned);
        return result;
    }
    int status = 0;
    waitpid(child, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadWhole(out);
    result.err += ReadWhole(err);
    result.steps = ReadStepTimes(times);
    if (!Workspace::Kept()) fs::remove_all(folder);
    return result;
}

// ---------------------------------------------------------------------------------------------------
// Figures.

struct CaseFigures {
    std::vector<double> moveMs;       // the median move of each process
    std::vector<double> cameraMs;     // the median camera step of each process
    std::vector<double> idleMs;       // the median idle of each process
    std::vector<double> meanMoveMs;   // the mean move of each process, timed work included
    std::vector<double> timedIdles;   // idles of each process that ran timed work
    std::vector<double> timedIdleMs;  // their median, per process
    std::vector<double> everyMoveMs;  // every move of every process
    std::vector<int> rounds;          // the round each process ran in
    std::vector<double> inReach;      // labels within their display distance after the last move
    std::vector<double> openS;
    std::vector<double> peakAfterOpenMiB;
    std::vector<double> growthMiB;
    std::vector<double> peakGrowthMiB;
    std::vector<double> laterGrowthMiB;
    std::vector<double> firstMoveMiB;
};

std::map<int64_t, CaseFigures>& Figures() {
    static std::map<int64_t, CaseFigures> figures;
    return figures;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

double Mean(const std::vector<double>& values) {
    double sum = 0.0;
    for (double value : values) sum += value;
    return values.empty() ? 0.0 : sum / static_cast<double>(values.size());
}

double MiB(double kib) {
    return kib / 1024.0;
}

// An idle that takes longer ran the plug-in's timed work; a plain one takes a few microseconds.
constexpr double kTimedIdleMs = 0.5;

// The round of a process: how many processes of its size ran before it. With interleaved
// repetitions, the processes of one round ran one after the other.
int Round(int64_t labels) {
    static std::map<int64_t, int> started;
    return started[labels]++;
}

// The census line a session printed under `title`, e.g. "opened: 3D mode, 1000 labels: …".
std::string CensusLine(const std::string& out, const std::string& title) {
    const size_t at = out.find(title + ": ");
    if (at == std::string::npos) return {};
    return out.substr(at, out.find('\n', at) - at);
}

// The number a census line gives before `what` ("933 placed"); -1 when it gives none.
double CensusCount(const std::string& line, const std::string& what) {
    const size_t at = line.find(" " + what);
    if (at == std::string::npos) return -1.0;
    size_t start = at;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(line[start - 1]))) --start;
    return start == at ? -1.0 : std::stod(line.substr(start, at - start));
}

void BM_HostCameraMove(benchmark::State& state) {
    const int64_t labels = state.range(0);
    const fs::path script = SessionScript(labels);
    static int runs = 0;
    for (auto _ : state) {
        const int round = Round(labels);
        const HostRun run = RunHost(script, ++runs);
        if (run.status != 0) {
            state.SkipWithError(("the host failed: " + run.err.substr(0, run.err.find('\n'))).c_str());
            return;
        }
        // Every label is built: after the moves the census counts them all, none "not built".
        const std::string census = CensusLine(run.out, "moved");
        if (census.find(" " + std::to_string(labels) + " labels:") == std::string::npos ||
            census.find(" 0 not built") == std::string::npos) {
            state.SkipWithError(("the labels were not all built: " + census).c_str());
            return;
        }
        // The labels the last move placed or found out of view: those within their display
        // distance, for which the update projects the label's edge and sets its transform.
        const double inReach = static_cast<double>(labels) - CensusCount(census, "hidden by distance") -
                               CensusCount(census, "hidden by switch");
        const StepTime* opened = nullptr;
        std::vector<double> moves;
        std::vector<double> cameras;
        std::vector<double> idles;
        std::vector<const StepTime*> afterMove;  // the idle that ends each move
        double moveMs = 0.0;
        for (const StepTime& step : run.steps) {
            if (step.kind == "open") opened = &step;
            if (step.kind == "camera") moveMs = step.ms;
            if (step.kind == "idle" && opened) {
                moves.push_back(moveMs + step.ms);
                cameras.push_back(moveMs);
                idles.push_back(step.ms);
                afterMove.push_back(&step);
            }
        }
        if (!opened || moves.size() != static_cast<size_t>(kMoves)) {
            state.SkipWithError("the host's step times are incomplete");
            return;
        }
        const double median = Median(moves);
        state.SetIterationTime(median / 1000.0);
        CaseFigures& figures = Figures()[labels];
        figures.moveMs.push_back(median);
        figures.cameraMs.push_back(Median(cameras));
        figures.idleMs.push_back(Median(idles));
        figures.meanMoveMs.push_back(Mean(moves));
        std::vector<double> timed;
        for (double idle : idles) {
            if (idle > kTimedIdleMs) timed.push_back(idle);
        }
        figures.timedIdles.push_back(static_cast<double>(timed.size()));
        if (!timed.empty()) figures.timedIdleMs.push_back(Median(timed));
        figures.everyMoveMs.insert(figures.everyMoveMs.end(), moves.begin(), moves.end());
        figures.rounds.push_back(round);
        figures.inReach.push_back(inReach);
        figures.openS.push_back(opened->ms / 1000.0);
        figures.peakAfterOpenMiB.push_back(MiB(opened->peakKiB));
        figures.growthMiB.push_back(MiB(afterMove[kGrowthMoves]->residentKiB - afterMove[0]->residentKiB));
        figures.peakGrowthMiB.push_back(MiB(afterMove[kGrowthMoves]->peakKiB - afterMove[0]->peakKiB));
        // The same span later on, after the plug-in's timed work has run once (what a first rest of
        // the pointer builds stays for the next ones).
        figures.laterGrowthMiB.push_back(
            MiB(afterMove[kMoves - 1]->residentKiB - afterMove[kMoves - 1 - kGrowthMoves]->residentKiB));
        figures.firstMoveMiB.push_back(MiB(afterMove[0]->peakKiB - opened->peakKiB));
        state.counters["move_ms"] = median;
        state.counters["move_ms_min"] = *std::min_element(moves.begin(), moves.end());
        state.counters["move_ms_max"] = *std::max_element(moves.begin(), moves.end());
        state.counters["camera_ms"] = figures.cameraMs.back();
        state.counters["idle_ms"] = figures.idleMs.back();
        state.counters["mean_move_ms"] = figures.meanMoveMs.back();
        state.counters["timed_idles"] = figures.timedIdles.back();
        state.counters["in_reach"] = inReach;
        state.counters["open_s"] = figures.openS.back();
        state.counters["peak_MiB_after_open"] = figures.peakAfterOpenMiB.back();
        state.counters["growth_MiB_20_moves"] = figures.growthMiB.back();
        state.counters["peak_growth_MiB_20_moves"] = figures.peakGrowthMiB.back();
        state.counters["first_move_MiB"] = figures.firstMoveMiB.back();
    }
}

// ---------------------------------------------------------------------------------------------------
// The host's own cost per call, in-process.

std::map<int64_t, std::vector<double>>& CallFigures() {
    static std::map<int64_t, std::vector<double>> figures;  // ns per label, by label count
    return figures;
}

struct CallScene {
    explicit CallScene(size_t labels) {
        const fs::path home = TheWorkspace().Root() / ("calls-" + std::to_string(labels));
        fs::create_directories(home);
        korax::host::HostConfig config;
        config.home = home;
        host = std::make_unique<korax::host::ReferenceHost>(config);
        table = host->Table();
        host->ResizeView(1024, 768);
        // Label rectangles as the plug-in adds them: a quad of four vertices each, in one group.
        table.sceneObjects->CreateGroup(NewGuid(), true);
        SceneModelNode quad;
        quad.meshes.emplace_back();
        quad.meshes[0].vertexChunks.emplace_back();
        for (int corner = 0; corner < 4; ++corner) quad.meshes[0].vertexChunks[0].push_back(MeshVertex{});
        Document document;
        for (size_t i = 0; i < labels; ++i) {
            Label label;
            label.id = NewGuid();
            label.anchor.set(static_cast<double>(i % 300) * 10.0, static_cast<double>(i / 300) * 10.0, 2.0);
            label.fixed = i % 2 == 0;
            const std::string name = "label " + std::to_string(i);
            label.name = CString::FromUtf8(name);
            table.sceneObjects->AddModelNode(quad, label.id);
            DocumentNode node;
            node.name = name;
            document.nodes.push_back(std::move(node));
            this->labels.push_back(label);
        }
        host->State().modelTree.AddDocument("calls", std::move(document));
    }

    // The calls of the 3D update for every label, as the plug-in makes them.
    void Pass() {
        AcGeVector3d offset;
        table.modelTree->GetOriginOffset(offset);
        for (const Label& label : labels) {
            ViewCamera camera;
            table.view->GetViewCamera(camera);
            AcGePoint3d screen;
            double depth = 0.0;
            table.screenObjects->ProjectPoint(label.anchor + offset, screen, depth);
            const bool hidden = depth > 300.0;
            table.sceneObjects->SetObjectHidden(label.id, hidden);
            if (label.fixed) table.modelTree->SetModelHidden(label.name, hidden, true);
            if (hidden) continue;
            table.screenObjects->ProjectPoint(label.anchor + AcGeVector3d(-1.0, 0.0, 0.0), screen, depth);
            table.screenObjects->ProjectPoint(label.anchor + AcGeVector3d(-1.0, 0.0, 2.0), screen, depth);
            table.sceneObjects->SetNodeTransform(label.id,
                                                 AcGeMatrix3d::translation(label.anchor.asVector()));
        }
    }

    struct Label {
        GUID id{};
        AcGePoint3d anchor;
        CString name;
        bool fixed = false;
    };
    std::unique_ptr<korax::host::ReferenceHost> host;
    HostInterfaceTable table{};
    std::vector<Label> labels;
};

void BM_HostCalls(benchmark::State& state) {
    const int64_t labels = state.range(0);
    CallScene scene(static_cast<size_t>(labels));
    const uint64_t callsBefore = scene.host->Journal().CallCount();
    double passNs = 0.0;
    int turn = 0;
    for (auto _ : state) {
        // The camera turns a little before each pass, as between two moves.
        ViewCamera& camera = scene.host->State().camera;
        camera.eye.set(1500.0 + 600.0 * std::cos(0.05 * turn), 1500.0 + 600.0 * std::sin(0.05 * turn), 300.0);
        camera.target.set(1500.0, 1500.0, 0.0);
        ++turn;
        const auto start = std::chrono::steady_clock::now();
        scene.Pass();
        passNs += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    }
    const double calls = static_cast<double>(scene.host->Journal().CallCount() - callsBefore);
    const double perLabel = passNs / (static_cast<double>(labels) * static_cast<double>(state.iterations()));
    state.counters["ns_per_label"] = perLabel;
    state.counters["ns_per_call"] = calls > 0.0 ? passNs / calls : 0.0;
    CallFigures()[labels].push_back(perLabel);
}

void PrintSpread(const char* what, const std::vector<double>& values) {
    if (values.empty()) return;
    std::printf("  %-34s %10.3f  [%.3f .. %.3f]\n", what, Median(values),
                *std::min_element(values.begin(), values.end()),
                *std::max_element(values.begin(), values.end()));
}

// Every ratio a / b of a figure of the large case to one of the small case: over every pairing of
// their processes, or only between processes of the same round.
std::vector<double> Ratios(const CaseFigures& large, const CaseFigures& small,
                           const std::vector<double> CaseFigures::*figure, bool sameRound,
                           double less = 0.0) {
    std::vector<double> ratios;
    const std::vector<double>& a = large.*figure;
    const std::vector<double>& b = small.*figure;
    for (size_t i = 0; i < a.size(); ++i) {
        for (size_t j = 0; j < b.size(); ++j) {
            if (sameRound && large.rounds[i] != small.rounds[j]) continue;
            ratios.push_back((a[i] - less) / (b[j] - less));
        }
    }
    return ratios;
}

void PrintFigures() {
    std::printf("\nkorax-host run, 3D mode: median [smallest .. largest] over the processes of each case\n");
    for (const auto& [labels, figures] : Figures()) {
        std::printf(" %lld labels, %zu processes, %d moves each\n", static_cast<long long>(labels),
                    figures.moveMs.size(), kMoves);
        PrintSpread("camera move with its idle, ms", figures.moveMs);
        PrintSpread("  every move pooled, ms", figures.everyMoveMs);
        PrintSpread("  camera step alone, ms", figures.cameraMs);
        PrintSpread("  idle alone, ms", figures.idleMs);
        PrintSpread("  idles that ran timed work", figures.timedIdles);
        PrintSpread("  such an idle, ms", figures.timedIdleMs);
        PrintSpread("  mean move, timed work in, ms", figures.meanMoveMs);
        PrintSpread("  labels in reach after the moves", figures.inReach);
        PrintSpread("open, s", figures.openS);
        PrintSpread("peak after opening, MiB", figures.peakAfterOpenMiB);
        PrintSpread("first move adds to the peak, MiB", figures.firstMoveMiB);
        PrintSpread("resident growth, 20 moves, MiB", figures.growthMiB);
        PrintSpread("peak growth, 20 moves, MiB", figures.peakGrowthMiB);
        PrintSpread("resident growth, moves 20 to 40, MiB", figures.laterGrowthMiB);
    }
    const auto tiny = Figures().find(1000);
    const auto small = Figures().find(10000);
    const auto large = Figures().find(100000);
    if (small != Figures().end() && large != Figures().end()) {
        const CaseFigures& a = large->second;
        const CaseFigures& b = small->second;
        PrintSpread("move(100 000) / move(10 000)", Ratios(a, b, &CaseFigures::moveMs, false));
        PrintSpread("  processes of the same round", Ratios(a, b, &CaseFigures::moveMs, true));
        PrintSpread("  camera step alone", Ratios(a, b, &CaseFigures::cameraMs, false));
        PrintSpread("  mean moves, timed work in", Ratios(a, b, &CaseFigures::meanMoveMs, false));
        // The work of a move does not grow with the labels alone: more of them are in reach.
        PrintSpread("  labels in reach", Ratios(a, b, &CaseFigures::inReach, false));
        if (tiny != Figures().end()) {
            // move(n) = fixed + n * perLabel through the medians at 1 000 and 10 000.
            const double m1 = Median(tiny->second.moveMs);
            const double m10 = Median(b.moveMs);
            const double fixed = (10.0 * m1 - m10) / 9.0;
            std::printf("  %-34s %10.3f  (1 000: %.3f ms, 10 000: %.3f ms)\n",
                        "fixed part of a move, fitted, ms", fixed, m1, m10);
            if (fixed > 0.0)
                PrintSpread("  ratio without the fixed part",
                            Ratios(a, b, &CaseFigures::moveMs, false, fixed));
            else
                std::printf("  %-34s\n", "no fixed part: nothing to take out");
        }
    }
    std::printf("\nThe host's calls of one 3D update pass, in-process: median [smallest .. largest]\n");
    for (const auto& [labels, perLabel] : CallFigures()) {
        std::printf(" %lld labels\n", static_cast<long long>(labels));
        PrintSpread("ns per label", perLabel);
    }
    const auto smallCalls = CallFigures().find(10000);
    const auto largeCalls = CallFigures().find(100000);
    if (smallCalls != CallFigures().end() && largeCalls != CallFigures().end()) {
        std::vector<double> scale;
        for (double a : largeCalls->second) {
            for (double b : smallCalls->second) scale.push_back(a * 100000.0 / (b * 10000.0));
        }
        PrintSpread("time(100 000) / time(10 000)", scale);
    }
}

}  // namespace

int main(int argc, char** argv) {
    for (int64_t labels : {1000, 10000, 100000}) {
        benchmark::RegisterBenchmark("BM_HostCalls", BM_HostCalls)
            ->Arg(labels)
            ->Iterations(std::max<int64_t>(3, 2000000 / labels))
            ->Unit(benchmark::kMillisecond);
    }
    for (int64_t labels : {1000, 10000, 100000}) {
        benchmark::RegisterBenchmark("BM_HostCameraMove", BM_HostCameraMove)
            ->Arg(labels)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    // Repetitions interleaved unless asked otherwise (a later flag wins): see the top of the file.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    argc = static_cast<int>(args.size());
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    PrintFigures();
    benchmark::Shutdown();
    return 0;
}
