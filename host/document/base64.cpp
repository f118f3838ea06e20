/*
 * Converts byte buffers to padded base64 and back, moving three bytes and four characters at a
 * time through one 24-bit value. The decoder accepts just what the encoder would write, so text
 * that decodes comes out identical when encoded again.
 */
#include "host/document/base64.h"

#include <cstdint>

namespace korax::host {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverse of kAlphabet: 'A' is 0, 'a' 26, '0' 52. Everything else gives -1, '=' included, which is
// how padding in the middle of a text is refused.
int SextetValue(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string ToBase64(const std::vector<unsigned char>& bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        uint32_t v = uint32_t{bytes[i]} << 16 | uint32_t{bytes[i + 1]} << 8 | bytes[i + 2];
        out.push_back(kAlphabet[v >> 18]);
        out.push_back(kAlphabet[(v >> 12) & 63]);
        out.push_back(kAlphabet[(v >> 6) & 63]);
        out.push_back(kAlphabet[v & 63]);
    }
    size_t rest = bytes.size() - i;
    if (rest > 0) {
        // Missing bytes count as zero. The single byte 0x4D makes v 0x4D0000 and the text "TQ==";
        // two bytes fill three characters and one '='.
        uint32_t v = uint32_t{bytes[i]} << 16 | (rest == 2 ? uint32_t{bytes[i + 1]} << 8 : 0);
        out.push_back(kAlphabet[v >> 18]);
        out.push_back(kAlphabet[(v >> 12) & 63]);
        out.push_back(rest == 2 ? kAlphabet[(v >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

std::optional<std::vector<unsigned char>> FromBase64(std::string_view text, std::string& error) {
    if (text.size() % 4 != 0) {
        error = "base64 length " + std::to_string(text.size()) + " is not a multiple of 4";
        return std::nullopt;
    }
    size_t padding = 0;
    // Reading the last but one character is in range, since a text that is not empty has at least
    // four here.
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    std::vector<unsigned char> out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        uint32_t v = 0;
        for (size_t k = 0; k < 4; ++k) {
            char c = text[i + k];
            bool isPad = last && k >= 4 - padding;
            int s = isPad ? (c == '=' ? 0 : -1) : SextetValue(c);
            if (s < 0) {
                error = "not a base64 character at position " + std::to_string(i + k + 1);
                return std::nullopt;
            }
            v = v << 6 | static_cast<uint32_t>(s);
        }
        // The bytes that padding drops must be zero: "TQ==" gives 0x4D0000 and passes, "TR=="
        // gives 0x4D1000 and is refused.
        if ((padding == 1 && last && (v & 0xff) != 0) || (padding == 2 && last && (v & 0xffff) != 0)) {
            error = "base64 padding leaves stray bits";
            return std::nullopt;
        }
        out.push_back(static_cast<unsigned char>(v >> 16));
        if (!last || padding < 2) out.push_back(static_cast<unsigned char>(v >> 8));
        if (!last || padding < 1) out.push_back(static_cast<unsigned char>(v));
    }
    return out;
}

}  // namespace korax::host
