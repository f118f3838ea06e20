#include "host/document/guid_text.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <random>

namespace korax::host {

std::string NewGuidText() {
    // Seeded once from the system's entropy: an import makes a million ids, and asking the system
    // for each costs more than the rest of the label.
    thread_local std::mt19937_64 source = [] {
        std::random_device entropy;
        std::seed_seq seed{entropy(), entropy(), entropy(), entropy(),
                           entropy(), entropy(), entropy(), entropy()};
        return std::mt19937_64(seed);
    }();
    std::array<uint8_t, 16> bytes;
    for (size_t i = 0; i < bytes.size(); i += 8) {
        const uint64_t word = source();
        for (size_t k = 0; k < 8; ++k) bytes[i + k] = static_cast<uint8_t>(word >> (8 * k));
    }
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0f) | 0x40);  // version 4
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text = "{";
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
        text.push_back(kDigits[bytes[i] >> 4]);
        text.push_back(kDigits[bytes[i] & 0x0f]);
    }
    text.push_back('}');
    return text;
}

std::optional<std::string> CanonicalGuidText(std::string_view text) {
    static constexpr std::string_view kShape = "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
    if (text.size() != kShape.size()) return std::nullopt;
    std::string out(text);
    for (size_t i = 0; i < kShape.size(); ++i) {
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
