#pragma once
// A fixed label in the scene: its text rendered by the host into a picture, shown either as a
// textured upright rectangle (three-dimensional mode) or as a view-anchored picture object
// (screen mode).
//
// What a caller may rely on:
// - Both operations read the label text style afresh (label_text_style.h) and render the text
//   once per call. They show no message; a missing host interface or a refused host call gives
//   false.
// - Everything made here is recorded in the label registry (GetLabelRegistry) and lives until the
//   next document reload clears it.
// - The label is H = heightPixels / 10 metres high (integer division) and keeps the rendered
//   picture's aspect ratio.

#include "platform/cstring.h"
#include "sdk/label_proc.h"

namespace KORAXAppLabel {

// Renders record.text and registers its LabelTextRecord (corners relative to the label's point).
// Unless registerOnly, also adds the texture's material, a group, and the label's model node to the
// scene, and appends a LabelModel (kind 0) whose group and node name are groupName.
// - False, with nothing registered, for empty text, a missing p1 or p5, a refused rendering (or
//   an empty rendered picture), texture, material or group.
// - A refused model node gives false with the text record left registered.
// - With registerOnly the host receives only the text rendering and the texture.
bool BuildFixedLabelModel(const CLabelProc::FixedLabel& record, const CString& objectName, bool registerOnly,
                          const CString& groupName);

// Adds the screen-mode picture object of record at the projected point of its position, in the
// current layer, and appends its PlacedLabel (kind 0). The picture is moved out of the view, to
// (-2, -2), when labelsHidden, when the point is behind the camera, or when the distance limit is
// set and the depth exceeds maxDistance. With a groupName, the named scene model is hidden unless
// the picture lies in the view.
// - False for a missing p1, p4, p5 or p7, a zero view size or a refused rendering.
// - A point the host cannot project (one in the plane through the eye) gives false, but the
//   picture is made and registered, out of the view at (-2, -2), and its group model hidden: the
//   next refresh pass places it where the view shows it.
// - A refused picture object gives true with nothing registered.
bool PlaceFixedLabel(const CLabelProc::FixedLabel& record, bool labelsHidden, const CString& groupName);

}  // namespace KORAXAppLabel
