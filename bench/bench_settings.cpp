// Typed reads of one settings file: the sixteen label text style keys, read through the general
// store (the path every option and group read takes) and through the style reader, and the
// cached groups of a view refresh inside their interval.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/environment.h"
#include "platform/profile.h"
#include "plugin/scene/label_text_style.h"
#include "plugin/settings/cached_settings.h"
#include "plugin/settings/setting_keys.h"
#include "plugin/settings/settings_store.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace KORAXAppLabel;

// A settings folder of its own with every style key present, made current for the store.
class BenchSettingsFolder {
  public:
    BenchSettingsFolder() {
        AfxSetResourceHandle(RegisterModule(folder_.WindowsFile("host.exe").View()));
        const CString file = folder_.WindowsFile("Config.ini");
        for (const SettingKey& key : kLabelParameterKeys)
            WritePrivateProfileString(key.section, key.key, key.defaultValue, file);
        WritePrivateProfileString(nullptr, nullptr, nullptr, nullptr);
    }

  private:
    const korax::test::TempFolder folder_{"bench-settings"};
};

const BenchSettingsFolder& Folder() {
    static BenchSettingsFolder folder;
    return folder;
}

void PerRead(benchmark::State& state, int readsPerIteration) {
    state.counters["per_read"] = benchmark::Counter(
        readsPerIteration, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ReadIntSetting_SixteenKeys(benchmark::State& state) {
    Folder();
    for (auto _ : state) {
        int sum = 0;
        for (const SettingKey& key : kLabelParameterKeys) sum += ReadIntSetting(key);
        benchmark::DoNotOptimize(sum);
    }
    PerRead(state, 16);
}
BENCHMARK(BM_ReadIntSetting_SixteenKeys);

void BM_ReadLabelStyleInt_SixteenKeys(benchmark::State& state) {
    Folder();
    for (auto _ : state) {
        int sum = 0;
        for (const SettingKey& key : kLabelParameterKeys) sum += ReadLabelStyleInt(key);
        benchmark::DoNotOptimize(sum);
    }
    PerRead(state, 16);
}
BENCHMARK(BM_ReadLabelStyleInt_SixteenKeys);

// The whole style of one label rendering, as a reload takes it for every rendering.
void BM_LoadLabelTextStyle(benchmark::State& state) {
    Folder();
    LabelTextStyle style;
    for (auto _ : state) {
        LoadLabelTextStyle(style);
        benchmark::DoNotOptimize(style);
    }
}
BENCHMARK(BM_LoadLabelTextStyle);

// What a refresh pass costs while every group is within its interval: no file access at all.
void BM_CachedGroupsWithinInterval(benchmark::State& state) {
    Folder();
    EnvironmentProvider clock;
    clock.tickCount = [] { return 1'000'000u; };
    SetEnvironmentProvider(clock);
    CString pictureName;
    double viewHeight = 0;
    for (auto _ : state) {
        ReadNorthLabelConfig(pictureName, viewHeight);
        benchmark::DoNotOptimize(ReadSweepTextHeight());
        benchmark::DoNotOptimize(ReadTextColors());
        benchmark::DoNotOptimize(ReadViewportConfig());
    }
    SetEnvironmentProvider({});
}
BENCHMARK(BM_CachedGroupsWithinInterval);

}  // namespace
