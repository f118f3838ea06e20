#pragma once
// GUIDs as the platform lays them out (16 bytes), their registry text form and generation.

#include <cstdint>
#include <cstring>

#include "platform/cstring.h"

struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
static_assert(sizeof(GUID) == 16);

inline bool operator==(const GUID& a, const GUID& b) noexcept {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
inline bool operator<(const GUID& a, const GUID& b) noexcept {
    return std::memcmp(&a, &b, sizeof a) < 0;
}

// The all-zero GUID: "no object".
inline constexpr GUID GUID_NULL{};
inline bool IsNullGuid(const GUID& g) noexcept {
    return g == GUID_NULL;
}

// Fills out with bytes from the kernel's random source (never a seeded pseudo-random sequence).
void GenerateRandomBytes(void* out, size_t size);

// A new random (version 4, RFC 4122 variant) GUID, from kernel randomness fetched in blocks (one
// system call per 256 GUIDs); a forked child never repeats one of its parent's.
GUID NewGuid();
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hexadecimal, 38 characters.
CString GuidToString(const GUID& guid);
// Parses the braced registry form (hex digits in either case). Empty or malformed text fails.
bool GuidFromString(std::u16string_view text, GUID& out);

struct GuidHash {
    size_t operator()(const GUID& g) const noexcept {
        uint64_t a, b;
        std::memcpy(&a, &g, 8);
        std::memcpy(&b, reinterpret_cast<const char*>(&g) + 8, 8);
        return static_cast<size_t>(a * 0x9E3779B97F4A7C15ULL ^ b);
    }
};
