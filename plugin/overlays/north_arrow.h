#pragma once
// The north arrow: one picture object in the layer "NorthLabelLayer", a square a tenth of the
// view's height in the top-right corner, turned by its texture matrix so that it keeps pointing
// to the world's north (+y) while the camera turns. The picture is handed to the host only when
// the object is added; every other pass passes a new texture matrix alone.
//
// Callers (both on the host's user-interface thread, inside message handling):
// - the listener's refresh pass, after the labels are re-placed: force true on the first pass of
//   the process, false afterwards;
// - the document reload, after the labels are built: always force true, so the arrow object is
//   replaced by one with a new id.

#include "platform/geometry.h"
#include "platform/guid.h"
#include "sdk/screen_records.h"

namespace KORAXAppLabel {

struct ListenerState;

// Removes the arrow when the listener's northArrowHidden flag is set (true). Otherwise makes the
// layer ready, adds the arrow when there is none yet or force asks to replace it, reads the camera
// and turns the arrow: the result of the host's SetPictureTransform. False without the
// screen-object service, without a north arrow picture, or when the camera cannot be read (the
// arrow keeps its last turn). Callers may ignore the result.
bool UpdateNorthArrow(ListenerState& listener, bool force);

// The arrow object's id; all-zero while there is none.
GUID GetNorthArrowId();

// The turn of the arrow picture for a camera: 2.5 pi minus the heading of the up vector's ground
// part (of eye - target when the up vector stands vertical), plus pi when the eye is not above
// the target. A camera looking north gives 2 pi (the picture as drawn).
double NorthArrowAngle(const ViewCamera& camera);

// The arrow's placement for a view client area of width x height pixels: height 0.1, width
// 0.1 * height / width, its centre half a width from the right edge and 0.05 below the top.
void PlaceNorthArrow(PictureItem& item, int clientWidth, int clientHeight);

}  // namespace KORAXAppLabel
