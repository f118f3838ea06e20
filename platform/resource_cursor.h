#pragma once
// Reading a cursor file (.cur) as cursor resources hold it.

#include <cstdint>
#include <optional>
#include <span>

#include "platform/resources.h"

namespace resources {

// The largest side a cursor image may have (a directory entry's size byte goes up to 256).
inline constexpr int kMaxCursorSide = 256;

// Decodes the directory and the chosen image: the entry of preferredSide x preferredSide when
// there is one, else the first. Images are uncompressed DIBs of 1, 4, 8, 24 or 32 bits per pixel
// (height doubled for the AND mask) or PNG. Nothing for bytes that are not a well-formed cursor
// file; every size and offset is checked against the bytes, so any input is safe.
std::optional<CursorShape> ParseCursorFile(std::span<const uint8_t> bytes, int preferredSide = 32);

}  // namespace resources
