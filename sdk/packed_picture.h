#pragma once
// A picture kept in little memory: the in-memory picture packed without loss, for pictures that
// are held long and looked at seldom (label text pictures, the host's copies of them). A text
// picture, one colour over transparent pixels, packs to its coverage with runs of blank pixels
// folded; any other picture packs its runs of equal pixels.
//
// What a caller may rely on:
// - Unpack gives back exactly the picture packed, its width, height and every pixel, including a
//   pixel list whose length does not match the size.
// - Packing is canonical: two pictures are equal exactly when their packed forms are.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sdk/scene_records.h"

class PackedPicture {
  public:
    PackedPicture() = default;
    explicit PackedPicture(const RgbaImage& picture);

    RgbaImage Unpack() const;

    uint32_t Width() const { return width_; }
    uint32_t Height() const { return height_; }
    bool Empty() const { return count_ == 0 && width_ == 0 && height_ == 0; }
    // The bytes the packed form takes, beside the object itself.
    size_t PackedBytes() const { return bytes_.capacity(); }
    // A hash of the packed form (equal pictures, equal hashes).
    uint64_t Hash() const;

    bool operator==(const PackedPicture&) const = default;

  private:
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    size_t count_ = 0;  // the pixels the picture held
    std::vector<uint8_t> bytes_;
};
