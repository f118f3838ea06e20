// Cost of the listener's dispatch for the messages the host sends most often: the idle tick
// (0x60000005) and the view change (0x60000008), with an empty registry, in the reference host.

#include <benchmark/benchmark.h>

#include "plugin/dispatch/listener.h"
#include "plugin/state/singletons.h"
#include "sdk/entry_point.h"
#include "tests/support/test_host.h"

namespace {

struct LoadedPlugin {
    LoadedPlugin() {
        host.Environment().SetViewSize(800, 600);
        host.Attach();
    }
    korax::test::TestHost host;
};

void Dispatch(benchmark::State& state, uint32_t code) {
    static LoadedPlugin plugin;
    KORAXAppLabel::CListener& listener = KORAXAppLabel::GetListener();
    HostMessage message;
    message.code = code;
    uint32_t& clock = plugin.host.Environment().clock;
    for (auto _ : state) {
        ++clock;  // a millisecond per message: options are re-read every 1500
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
