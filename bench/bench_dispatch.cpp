// Cost of the listener's dispatch for the messages the host sends most often: the idle tick
// (0x60000005) and the view change (0x60000008), with an empty registry and a host that does
// nothing but answer.

#include <benchmark/benchmark.h>

#include "plugin/dispatch/listener.h"
#include "plugin/state/singletons.h"
#include "sdk/entry_point.h"
#include "tests/core/fake_host.h"

namespace {

struct LoadedPlugin {
    LoadedPlugin() {
        env.mainWindow = fake::FakeWindow();
        table = host.Table();
        EntryCommand load;
        load.code = 3;
        load.argument = &table;
        KORAXAPPEntryPoint(&load);
    }
    fake::FakeEnvironment env;
    fake::FakeHost host;
    HostInterfaceTable table{};
};

void Dispatch(benchmark::State& state, uint32_t code) {
    static LoadedPlugin plugin;
    KORAXAppLabel::CListener& listener = KORAXAppLabel::GetListener();
    HostMessage message;
    message.code = code;
    uint32_t clock = plugin.env.clock;
    for (auto _ : state) {
        plugin.env.clock = ++clock;  // a millisecond per message: options are re-read every 1500
        benchmark::DoNotOptimize(listener.OnMessage(&message));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_DispatchViewIdle(benchmark::State& state) {
    Dispatch(state, HostMessageCode::ViewIdle);
}
void BM_DispatchViewChanged(benchmark::State& state) {
    Dispatch(state, HostMessageCode::ViewChanged);
}

BENCHMARK(BM_DispatchViewIdle);
BENCHMARK(BM_DispatchViewChanged);

}  // namespace
