#pragma once
// What the picture overlays share on the host's screen-object service: texture matrices, overlay
// layers and picture objects named by GUIDs.
//
// The helpers take the service by reference: callers copy the host interface table and test the
// pointer first. An object id is the all-zero GUID while there is no object.

#include <cstdint>

#include "platform/cstring.h"
#include "platform/geometry.h"
#include "platform/guid.h"
#include "sdk/screen_object_service.h"
#include "sdk/screen_records.h"

namespace KORAXAppLabel {

// Overlay layers and their drawing order values.
inline constexpr const char16_t* kNorthLabelLayer = u"NorthLabelLayer";
inline constexpr const char16_t* kViewPortImageLayer = u"ViewPortImage";
inline constexpr const char16_t* kViewPortFrameLayer = u"ViewPortFrame";
inline constexpr int32_t kNorthLabelLayerOrder = 20;
inline constexpr int32_t kViewPortImageLayerOrder = 15;
inline constexpr int32_t kViewPortFrameLayerOrder = 20;

// Turns the displayed picture about its centre by `angle` (radians, counterclockwise as the
// rotation of the image coordinates): row 1 (cos, -sin, 0, (1 - cos + sin) / 2), row 2
// (sin, cos, 0, (1 - sin - cos) / 2), rows 3 and 4 of the identity. (0.5, 0.5) stays in place.
AcGeMatrix3d MakeRotationTextureMatrix(double angle);
// Shows the part of the image from tx to tx + sx across and from ty to ty + sy down.
AcGeMatrix3d MakeScaleShiftTextureMatrix(double sx, double sy, double tx, double ty);

// Makes the layer current, creating it (visible, with the order value) when the host has none
// of that name. Whether the creation succeeded is not checked: a later add reports failure.
void PrepareOverlayLayer(IScreenObjectService& screen, const CString& name, int32_t order);
// Deletes the layer with its objects.
bool DeleteOverlayLayer(IScreenObjectService& screen, const CString& name);

// Makes a new id into `id` and adds the item as a picture object under it (in the current layer).
// The id is kept even when the host refuses the object; the result says whether it was added.
bool AddPictureObject(IScreenObjectService& screen, const PictureItem& item, GUID& id);
// Replaces the object's texture matrix; its content stays (item.image may be empty).
bool SetPictureObjectTransform(IScreenObjectService& screen, const GUID& id, const PictureItem& item,
                               const AcGeMatrix3d& textureMatrix);
// Gives the object the item's position, size and mode; its content stays.
bool MovePictureObject(IScreenObjectService& screen, const GUID& id, const PictureItem& item);
// Removes the object when id names one and sets id to all-zero; nothing happens for all-zero.
void RemovePictureObject(IScreenObjectService& screen, GUID& id);

}  // namespace KORAXAppLabel
