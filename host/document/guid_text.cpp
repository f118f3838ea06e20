#include "host/document/guid_text.h"

#include <cctype>

#include "platform/guid.h"

namespace korax::host {

std::string NewGuidText() {
    // The platform's GUIDs: kernel randomness fetched in blocks, so an import that makes a million
    // ids asks the kernel a few thousand times rather than once per id.
    return GuidToString(NewGuid()).ToUtf8();
}

std::optional<std::string> CanonicalGuidText(std::string_view text) {
    static constexpr std::string_view kShape = "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
    if (text.size() != kShape.size()) return std::nullopt;
    std::string out(text);
    for (size_t i = 0; i < kShape.size(); ++i) {
        // isxdigit and toupper are undefined for negative values, which a plain char above 0x7F
        // can be.
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (kShape[i] == 'X') {
            if (!std::isxdigit(c)) return std::nullopt;
            out[i] = static_cast<char>(std::toupper(c));
        } else if (text[i] != kShape[i]) {
            return std::nullopt;
        }
    }
    return out;
}

}  // namespace korax::host
