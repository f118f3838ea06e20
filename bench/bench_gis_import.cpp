// `korax-host doc import` at 100 000 and 1 000 000 point features: the release host started as a
// user starts it, on a GeoPackage of points in WGS 84 that this benchmark writes with GDAL (once
// per size), into a fresh document georeferenced in UTM zone 50N. Every feature becomes a fixed
// label; the last case keeps only a tenth of the 1 000 000 features (--where), to show that memory
// follows the labels kept, not the file.
//
// Time is the wall-clock time of the whole command (reading, transforming, building the labels,
// writing the document). peak_MiB is the command's resident high-water mark from wait4's rusage;
// this process keeps small (the data is written through GDAL a feature at a time), so the mark is
// the command's own. Also per case: cpu_s (the command's user and system time: on a busy machine
// closer to what it costs than the wall-clock time), features_per_s, labels_per_s and document_MiB.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The data and documents of this run, removed at its end.
struct WorkFolder {
    fs::path path = fs::temp_directory_path() / ("korax-bench-gis-" + std::to_string(getpid()));
    WorkFolder() { fs::create_directories(path); }
    ~WorkFolder() {
        std::error_code error;
        fs::remove_all(path, error);
    }
};

const fs::path& Work() {
    static const WorkFolder folder;
    return folder.path;
}

// N points on a grid of about 8 km around the document's origin, named "P<n>", a tenth of kind "a".
fs::path Data(int64_t count) {
    const fs::path file = Work() / ("points-" + std::to_string(count) + ".gpkg");
    if (fs::exists(file)) return file;
    GDALAllRegister();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GPKG");
    GDALDatasetUniquePtr dataset(driver->Create(file.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    OGRSpatialReference wgs84;
    wgs84.SetFromUserInput("EPSG:4326");
    wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    OGRLayer* layer = dataset->CreateLayer("points", &wgs84, wkbPoint, nullptr);
    OGRFieldDefn name("name", OFTString);
    OGRFieldDefn kind("kind", OFTString);
    layer->CreateField(&name);
    layer->CreateField(&kind);
    dataset->StartTransaction();
    const int64_t side = 1000;
    for (int64_t i = 0; i < count; ++i) {
        OGRFeature feature(layer->GetLayerDefn());
        feature.SetField(0, ("P" + std::to_string(i)).c_str());
        feature.SetField(1, i % 10 == 0 ? "a" : "b");
        feature.SetGeometryDirectly(new OGRPoint(116.35 + 0.0001 * static_cast<double>(i % side),
                                                 39.88 + 0.0001 * static_cast<double>(i / side % side)));
        layer->CreateFeature(&feature);
    }
    dataset->CommitTransaction();
    return file;
}

struct Run {
    int status = -1;
    double seconds = 0;
    double cpuSeconds = 0;
    long peakKiB = 0;
};

Run Host(const std::vector<std::string>& arguments) {
    std::vector<std::string> args{KORAX_HOST_FILE};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, (Work() / "stderr.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start korax-host");
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Run run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakKiB = usage.ru_maxrss;
    run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return run;
}

void BM_Import(benchmark::State& state) {
    const int64_t count = state.range(0);
    const bool filtered = state.range(1) != 0;
    const fs::path data = Data(count);
    const std::string doc = (Work() / "import.kxdoc.json").string();
    Run run;
    for (auto _ : state) {
        if (Host({"doc", "new", doc, "--force", "--crs", "EPSG:32650", "--origin", "448000,4419000"})
                .status != 0)
            state.SkipWithError("doc new failed");
        std::vector<std::string> args{"doc", "import", doc, data.string(), "--text", "name"};
        if (filtered) args.insert(args.end(), {"--where", "kind = 'a'"});
        run = Host(args);
        if (run.status != 0) state.SkipWithError("doc import failed; see its stderr in the work folder");
        state.SetIterationTime(run.seconds);
    }
    const double kept = filtered ? static_cast<double>(count) / 10 : static_cast<double>(count);
    state.counters["peak_MiB"] = static_cast<double>(run.peakKiB) / 1024.0;
    state.counters["cpu_s"] = run.cpuSeconds;
    state.counters["features_per_s"] = static_cast<double>(count) / run.seconds;
    state.counters["labels_per_s"] = kept / run.seconds;
    std::error_code error;
    state.counters["document_MiB"] = static_cast<double>(fs::file_size(doc, error)) / (1024.0 * 1024.0);
}
BENCHMARK(BM_Import)
    ->ArgNames({"features", "tenth_kept"})
    ->Args({100000, 0})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
