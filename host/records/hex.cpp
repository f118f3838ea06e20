/*
 * Converts bytes to hexadecimal text and back, checking the whole text before any byte is built.
 */
#include "host/records/hex.h"

namespace korax::host {

namespace {

// Returns -1 for a non-digit, which FromHex relies on to reject it.
int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string ToHex(const std::vector<unsigned char>& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0x0f]);
    }
    return out;
}

// Bad digits are reported before an odd length, with one-based positions: "0g1" fails at position
// 2. Empty text is valid and gives an empty buffer.
std::optional<std::vector<unsigned char>> FromHex(std::string_view text, std::string& error) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (DigitValue(text[i]) < 0) {
            error = "not a hexadecimal digit at position " + std::to_string(i + 1);
            return std::nullopt;
        }
    }
    if (text.size() % 2 != 0) {
        error = "odd number of hexadecimal digits (" + std::to_string(text.size()) + ")";
        return std::nullopt;
    }
    std::vector<unsigned char> bytes(text.size() / 2);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // The shift binds tighter than the or: "1f" gives 1 << 4 | 15 = 31.
        bytes[i] = static_cast<unsigned char>(DigitValue(text[2 * i]) << 4 | DigitValue(text[2 * i + 1]));
    }
    return bytes;
}

}  // namespace korax::host
