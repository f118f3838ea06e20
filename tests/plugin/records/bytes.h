/*
 * Turns spaced hex text into byte vectors and back, and joins or cuts such vectors, so that a test
 * can spell an expected buffer as text and show a mismatch as text.
 */
#pragma once
// Byte-vector helpers for the buffer format tests.

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

using Bytes = std::vector<unsigned char>;

// "01 06 00 00 00" -> {1, 6, 0, 0, 0}. Whitespace separates nothing but pairs of hex digits.
inline Bytes Hex(std::string_view text) {
    Bytes out;
    std::string digits;
    for (char c : text)
        if (c != ' ' && c != '\n') digits.push_back(c);
    // An odd last digit is dropped: "01 0" gives the single byte 1.
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        out.push_back(static_cast<unsigned char>(std::stoul(digits.substr(i, 2), nullptr, 16)));
    return out;
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// count must not exceed bytes.size(), since the end iterator is not checked.
inline Bytes Prefix(const Bytes& bytes, size_t count) {
    return Bytes(bytes.begin(), bytes.begin() + count);
}

inline std::string ToHex(const Bytes& bytes) {
    std::ostringstream out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        static const char* digits = "0123456789ABCDEF";
        if (i) out << ' ';
        out << digits[bytes[i] >> 4] << digits[bytes[i] & 15];
    }
    return out.str();
}
