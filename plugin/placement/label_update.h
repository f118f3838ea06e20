#pragma once
// The three-dimensional label update: every label model of the registry is turned to face the
// camera, scaled so that its picture keeps its height in pixels on screen, and shown or hidden by
// its display distance. Each signboard's entry records the new placement, from which its current
// node is made when the host asks for labels by name (SignboardModelEntry::CurrentNode), and each
// model's screen point is kept for the 3D hover list (model_hover.h).
//
// What a caller may rely on:
// - Nothing is kept between runs: each run recomputes every placement from the registry, the
//   camera, the origin offset and the main window's client height.
// - A label whose camera cannot be read, or whose anchor or edge cannot be projected (a point in
//   the plane through the eye), keeps its previous placement and is no hover target of this run;
//   a failed projection still leaves the label's visibility decided when the anchor projected.
//   Every other label is updated, and the run's result is false when a projection failed.
// - When a host call rebuilds the models, a placement made before goes to the host object it was
//   made for, not to the signboard entry of the model that took its place.
// - A label whose placement is undefined for this camera (its edge projects to zero height, or the
//   camera's up vector is parallel to the viewing direction) keeps its previous placement; its
//   visibility is still decided.

#include "platform/geometry.h"
#include "sdk/screen_records.h"

namespace KORAXAppLabel {

class LabelRegistry;

// False when host interface p1, p2, p4 or p5 is missing, or when a projection failed (the other
// labels are updated all the same); callers may ignore the result.
bool UpdateLabelModels(LabelRegistry& registry);

// The billboard turn for a camera: the frame with axes right = up x back, up and back = eye -
// target (each normalised), so that a rectangle's local x runs along right, its local y along up
// and it faces the camera. False, with rotation untouched, when right comes out of zero length.
bool BillboardRotation(const ViewCamera& camera, AcGeMatrix3d& rotation);

}  // namespace KORAXAppLabel
