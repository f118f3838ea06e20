#pragma once
// Where a screen object lands in the view, in pixels.
//
// Pictures and texts are placed by their mode as a point of a 3 × 3 grid over the object: mode m
// in 0..8 puts column m mod 3 (left, centre, right) and row m ÷ 3 (top, middle, bottom) of the
// object at its position. So mode 4 is the centre (the overlays), mode 7 the bottom centre (a
// label's anchor), mode 0 the top-left corner and mode 6 the bottom-left corner. Other modes
// count as the centre.

#include <cstdint>
#include <optional>

#include "platform/geometry.h"

namespace korax::host {

struct PixelRect {
    double left = 0.0;  // from the view's left edge
    double top = 0.0;   // from the view's top edge
    double width = 0.0;
    double height = 0.0;
};

// position in view fractions (x from the left, y from the top). Empty when nothing of the object
// would be seen: a size that is not positive, a non-finite value, or a rectangle wholly outside
// the view. The rectangle's corner is snapped to whole pixels, so pictures shown at their own
// size stay sharp.
std::optional<PixelRect> PlaceInView(const AcGePoint3d& position, uint32_t mode, double widthPixels,
                                     double heightPixels, uint32_t viewWidth, uint32_t viewHeight);

}  // namespace korax::host
