// GUID generation, one per object a reload names, beside the kernel's random source alone at the
// same number of bytes: what the GUID pool adds to the system call.

#include <benchmark/benchmark.h>

#include "platform/guid.h"

namespace {

void BM_NewGuid(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(NewGuid());
}
BENCHMARK(BM_NewGuid);

// 16 bytes of kernel randomness a GUID, fetched 4 096 bytes at a time.
void BM_KernelRandomPerGuid(benchmark::State& state) {
    unsigned char bytes[4096];
    size_t used = sizeof bytes;
    for (auto _ : state) {
        if (used == sizeof bytes) {
            GenerateRandomBytes(bytes, sizeof bytes);
            used = 0;
        }
        benchmark::DoNotOptimize(bytes[used]);
        used += sizeof(GUID);
    }
}
BENCHMARK(BM_KernelRandomPerGuid);

}  // namespace
