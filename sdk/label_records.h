#pragma once
// Label records the host reads: the label text record it asks for, and the request in which it
// asks the plug-in to place labels by name.
//
// What a caller may rely on: the documented offsets (asserted below), deep copies.

#include <cstddef>
#include <cstdint>

#include "platform/cstring.h"
#include "platform/geometry.h"
#include "sdk/host_vector.h"
#include "sdk/scene_records.h"

// A label's picture and size, as handed to the host on request.
struct LabelTextRecord {
    CString objectName;  // the host's document object
    AcGePoint3d corner1;
    AcGePoint3d corner2;  // opposite corner of the label rectangle
    bool limitDistance = false;
    double maxDistance = 0.0;
    double pixelWidth = 0.0;
    double pixelHeight = 0.0;
    AcGePoint3d position;  // document coordinates
    RgbaImage picture;

    bool operator==(const LabelTextRecord&) const = default;
};

// One named label in a placement request.
struct LabelPlacementItem {
    CString name;
    uint64_t reserved0[2] = {0, 0};  // the host's; carried unchanged
    AcGePoint3d position;            // written by the plug-in
    uint64_t reserved1 = 0;          // the host's
    bool done = false;               // set by the plug-in once the position is written
    bool secondFlag = false;         // cleared by the plug-in together with done
};

// The host's request to place labels by name; the plug-in fills the items it knows.
struct LabelPlacementRequest {
    AcGePoint3d point;
    uint64_t hostData[3] = {0, 0, 0};  // passed on by address, never read by the plug-in
    HostVector<LabelPlacementItem> items;
    uint8_t reserved[5] = {0, 0, 0, 0, 0};
    bool changed = false;  // set when an item was filled
};

static_assert(sizeof(LabelTextRecord) == 152);
static_assert(offsetof(LabelTextRecord, objectName) == 0x00);
static_assert(offsetof(LabelTextRecord, corner1) == 0x08);
static_assert(offsetof(LabelTextRecord, corner2) == 0x20);
static_assert(offsetof(LabelTextRecord, limitDistance) == 0x38);
static_assert(offsetof(LabelTextRecord, maxDistance) == 0x40);
static_assert(offsetof(LabelTextRecord, pixelWidth) == 0x48);
static_assert(offsetof(LabelTextRecord, pixelHeight) == 0x50);
static_assert(offsetof(LabelTextRecord, position) == 0x58);
static_assert(offsetof(LabelTextRecord, picture) == 0x70);

static_assert(sizeof(LabelPlacementItem) == 64);
static_assert(offsetof(LabelPlacementItem, name) == 0);
static_assert(offsetof(LabelPlacementItem, position) == 24);
static_assert(offsetof(LabelPlacementItem, done) == 56);
static_assert(offsetof(LabelPlacementItem, secondFlag) == 57);

static_assert(offsetof(LabelPlacementRequest, point) == 0);
static_assert(offsetof(LabelPlacementRequest, hostData) == 24);
static_assert(offsetof(LabelPlacementRequest, items) == 48);
static_assert(offsetof(LabelPlacementRequest, changed) == 85);
static_assert(sizeof(LabelPlacementRequest) == 88);
