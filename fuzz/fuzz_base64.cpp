// Any text as base64: decoded text encodes back to itself (the reader accepts only the canonical
// form), and any bytes encode to text that decodes to them.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "host/document/base64.h"

using namespace korax::host;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (auto bytes = FromBase64(text, error)) {
        if (ToBase64(*bytes) != text) std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    const std::vector<unsigned char> raw(data, data + size);
    std::string again;
    auto decoded = FromBase64(ToBase64(raw), again);
    if (!decoded || *decoded != raw) std::abort();
    return 0;
}
