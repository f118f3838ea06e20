#pragma once
// Records of the view: the description of a view-anchored picture object and the camera.
//
// What a caller may rely on: the documented field order and defaults, natural 64-bit alignment
// (asserted below), deep copies (the picture's pixels are copied with the item).

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "platform/geometry.h"
#include "sdk/scene_records.h"

// A host picture object. Position, height and width are in fractions of the view; in mode 4 the
// position is the picture's centre (x from the left edge, y from the top edge), in mode 7 the
// anchor point of a label.
struct PictureItem {
    RgbaImage image;  // may stay empty when the host renders the content or only the placement changes
    AcGePoint3d position;
    AcGeVector3d firstVector{1.0, 0.0, 0.0};
    AcGeVector3d secondVector{0.0, 0.0, 1.0};
    double height = 0.1;
    double width = 0.1;
    uint32_t mode = 4;
    uint32_t reserved = 0;

    bool operator==(const PictureItem&) const = default;
};

// The camera of a view as the host reports it (and as the mini-map hands one back).
struct ViewCamera {
    AcGePoint3d eye;
    AcGePoint3d target{100.0, 0.0, 0.0};
    double angle = std::acos(-1.0) / 2.0;  // radians
    uint64_t flag = 0;                     // only the lowest byte is written by the plug-in
    AcGeVector3d up{0.0, 0.0, 1.0};

    bool operator==(const ViewCamera&) const = default;
};

static_assert(sizeof(PictureItem) == 136);
static_assert(offsetof(PictureItem, image) == 0);
static_assert(offsetof(PictureItem, position) == 40);
static_assert(offsetof(PictureItem, firstVector) == 64);
static_assert(offsetof(PictureItem, secondVector) == 88);
static_assert(offsetof(PictureItem, height) == 112);
static_assert(offsetof(PictureItem, width) == 120);
static_assert(offsetof(PictureItem, mode) == 128);
static_assert(offsetof(PictureItem, reserved) == 132);

static_assert(sizeof(ViewCamera) == 88);
static_assert(offsetof(ViewCamera, eye) == 0);
static_assert(offsetof(ViewCamera, target) == 24);
static_assert(offsetof(ViewCamera, angle) == 48);
static_assert(offsetof(ViewCamera, flag) == 56);
static_assert(offsetof(ViewCamera, up) == 64);
