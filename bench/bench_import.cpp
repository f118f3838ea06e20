// Importing a library export file of N items (small pictures) into an empty library, against the
// floor of the same work without the library: writing N files into one folder and inserting N
// rows in one transaction. The rate is items per second; a linear import keeps it flat from
// 1 000 to 100 000 items.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "resource-manager/db_resource.h"
#include "resource-manager/library_archive.h"
#include "resource-manager/library_folder.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using KORAXResourceManager::CDBResource;
using KORAXResourceManager::NewLibraryItem;

// A scratch folder for the whole run, removed at exit.
const fs::path& Scratch() {
    static const korax::test::TempFolder folder("bench-import");
    return folder.path();
}

// A picture of the size of a small signboard PNG.
std::string Picture(int i) {
    std::string bytes(2048, '\0');
    for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<char>((i * 31 + k * 7) & 0xFF);
    return bytes;
}

// The export file of n items, made once per n.
fs::path ExportFile(int n) {
    const fs::path file = Scratch() / ("export-" + std::to_string(n) + ".LabelExport");
    if (fs::exists(file)) return file;
    KORAXResourceManager::SetLibraryFolder(
        FromNativePath((Scratch() / ("source-" + std::to_string(n))).string()));
    CDBResource source(u"Label");
    std::vector<NewLibraryItem> items;
    for (int i = 0; i < n; ++i)
        items.push_back({CString::FromUtf8("标识牌 " + std::to_string(i)),
                         u"20140815;1;4.000000;3.000000;1;300.000000;hover;",
                         {},
                         Picture(i),
                         CString::FromUtf8("sign_" + std::to_string(i) + ".png")});
    if (!source.AddItems(items)) std::abort();
    int count = 0;
    CString error;
    if (!KORAXResourceManager::ExportLibraryArchive(source, FromNativePath(file.string()), count, error))
        std::abort();
    return file;
}

void BM_ImportExportFile(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const fs::path file = ExportFile(n);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path target = Scratch() / ("target-" + std::to_string(n) + "-" + std::to_string(round++));
        KORAXResourceManager::SetLibraryFolder(FromNativePath(target.string()));
        state.ResumeTiming();
        CDBResource library(u"Label");
        int count = 0;
        CString error;
        if (!KORAXResourceManager::ImportLibraryArchive(library, FromNativePath(file.string()), count,
                                                        error) ||
            count != n)
            state.SkipWithError("the import failed");
        state.PauseTiming();
        std::error_code ignored;
        fs::remove_all(target, ignored);
        state.ResumeTiming();
    }
    state.counters["items/s"] =
        benchmark::Counter(static_cast<double>(n) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ImportExportFile)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The floor: n files of the same size written into one new folder, synced once.
void BM_FloorWriteFiles(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    int round = 0;
    for (auto _ : state) {
        const fs::path folder = Scratch() / ("floor-" + std::to_string(round++));
        fs::create_directories(folder);
        for (int i = 0; i < n; ++i) {
            std::ofstream out(folder / (std::to_string(i + 1) + "-sign_" + std::to_string(i) + ".png"),
                              std::ios::binary);
            const std::string bytes = Picture(i);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        sync();
        state.PauseTiming();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        state.ResumeTiming();
    }
    state.counters["items/s"] =
        benchmark::Counter(static_cast<double>(n) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FloorWriteFiles)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
