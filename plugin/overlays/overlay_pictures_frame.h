#pragma once
// The mini-map's frame picture: a 3-pixel light-blue border around a transparent inside, with
// the close button in the top-right corner and the small north arrow to its left.

#include <cstdint>

#include "sdk/scene_records.h"

namespace KORAXAppLabel {

// The frame's ring colours: light blue RGB(177,212,248) with alpha 180, the same opaque, and the
// transparent white of the inside.
inline constexpr uint32_t kFrameOuterColor = 0xB4F8D4B1;
inline constexpr uint32_t kFrameMiddleColor = 0xFFF8D4B1;
inline constexpr uint32_t kFrameInsideColor = 0x00FFFFFF;

// Fills target with the frame of width x height pixels (the overlay pictures are loaded if they
// were not yet). The close button's top-left pixel goes to (width - 1 - cw, 1), the inner north
// arrow's to (width - 1 - cw - nw, ch + 5); what falls outside the frame is cut. Always true
// (a frame too large for memory leaves target empty).
bool BuildViewportFrameImage(RgbaImage& target, uint32_t width, uint32_t height);

}  // namespace KORAXAppLabel
