#pragma once
// Where the host calls into the plug-in (the entry function, the listener, the exported class's
// members, the picture library's callbacks) no exception may cross back: the host is not built to
// unwind through it. Memory running out, or a host call or host override that throws, stops here,
// and the entry answers what it answers for bad input. Scope guards inside (resource switches,
// dialogs) have already put back what they changed on the way out.

#include <utility>

namespace KORAXAppLabel {

template <class Result, class Body>
Result AtHostBoundary(Result failure, Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        return failure;
    }
}

}  // namespace KORAXAppLabel
