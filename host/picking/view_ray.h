#pragma once
// The line of sight through a point of the view: the inverse of the host's camera model
// (view_projection.h), so that a world point on the ray projects back to the view point.

#include <cstdint>
#include <optional>

#include "platform/environment.h"
#include "platform/geometry.h"
#include "sdk/screen_records.h"

namespace korax::host {

// A ray whose parameter is the depth along the camera's viewing direction: the point at
// origin + direction × t lies t in front of the camera, as Project reports its depth.
struct ViewRay {
    AcGePoint3d origin;
    AcGeVector3d direction;

    AcGePoint3d At(double depth) const { return origin + direction * depth; }
};

// The ray through the view point (fx, fy): fractions of the view, x from the left edge and y
// from the top edge. Empty for a camera without axes or a view without pixels.
std::optional<ViewRay> RayThroughView(const ViewCamera& camera, uint32_t viewWidth, uint32_t viewHeight,
                                      double fx, double fy);

// The ray through the centre of client pixel (px, py): the view point ((px + 0.5) ÷ width,
// (py + 0.5) ÷ height), as the pointer aims.
std::optional<ViewRay> RayThroughPixel(const ViewCamera& camera, uint32_t viewWidth, uint32_t viewHeight,
                                       POINT pixel);

}  // namespace korax::host
