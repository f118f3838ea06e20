#pragma once
// Floors of the label benchmarks that are compiled apart from the bench host (label_bench_host.h),
// the way the plug-in is: the plug-in reaches the host only through the SDK interfaces, so each of
// its host calls is an indirect call. In a file that also sees the bench host's classes the
// compiler guesses their overrides, calls or inlines them directly, and the floor then costs less
// than any pass could.

#include "sdk/entry.h"

namespace korax::bench {

// The refresh pass's floor: for each placed label the offset, the projection and the move.
void RefreshFloor(const HostInterfaceTable& host);

}  // namespace korax::bench
