// Any bytes as a session script: every step is checked before anything runs, so a script is
// refused with a HostError or accepted; nothing else may happen.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/document/bounded_input.h"
#include "host/host_error.h"
#include "host/session/session_script.h"

using namespace korax::host;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const SessionScript script =
            SessionScriptFromJson(ParseBoundedJson(text, "fuzz"), "/nonexistent", "fuzz");
        (void)script;
    } catch (const HostError&) {
    }
    return 0;
}
