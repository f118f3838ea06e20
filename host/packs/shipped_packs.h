#pragma once
// The overlay pictures the host ships for a library's packs folder: the mini-map's camera
// marker "Camera.png" and the north arrow "NorthLabel.png" (the plug-in's default name).

#include <cstddef>
#include <span>

namespace korax::host {

struct ShippedPicture {
    const char* fileName;
    const unsigned char* bytes;
    size_t size;
};

std::span<const ShippedPicture> ShippedPacksPictures();

}  // namespace korax::host
