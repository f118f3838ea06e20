#pragma once
// Pictures the host keeps for its objects, one copy of each: equal pictures (same size, same
// pixels) handed over for many objects share their pixels.
//
// What a caller may rely on:
// - A shared picture never changes; it lives while an object holds it.
// - SharePicture gives equal pictures the same copy while any object still holds one.

#include <memory>

#include "sdk/scene_records.h"

namespace korax::host {

using SharedPicture = std::shared_ptr<const RgbaImage>;

// The shared copy of picture (never null; an empty picture shares one empty copy).
SharedPicture SharePicture(const RgbaImage& picture);

}  // namespace korax::host
