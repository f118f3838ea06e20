#pragma once
// Pictures the host keeps for its objects, one copy of each: equal pictures (same size, same
// pixels) handed over for many objects share one copy, and that copy is kept packed
// (PackedPicture), so that many label pictures that are seldom drawn take little memory.
//
// What a caller may rely on:
// - A shared picture never changes; it lives while an object holds it.
// - SharePicture gives equal pictures the same copy while any object still holds one.
// - Image() gives the pixels, unpacked on first use and kept from then on; the host runs on one
//   thread, and so does whoever asks.

#include <memory>
#include <optional>

#include "sdk/packed_picture.h"
#include "sdk/scene_records.h"

namespace korax::host {

class StoredPicture {
  public:
    explicit StoredPicture(const RgbaImage& picture) : packed_(picture) {}

    const RgbaImage& Image() const;
    const PackedPicture& Packed() const { return packed_; }
    uint32_t Width() const { return packed_.Width(); }
    uint32_t Height() const { return packed_.Height(); }

  private:
    PackedPicture packed_;
    mutable std::optional<RgbaImage> unpacked_;
};

using SharedPicture = std::shared_ptr<const StoredPicture>;

// The shared copy of picture (never null; an empty picture shares one empty copy).
SharedPicture SharePicture(const RgbaImage& picture);

}  // namespace korax::host
