#pragma once
// The GL form of the host's camera model (host/picking/view_projection.h): a matrix that takes a
// point relative to the eye to clip space, so that the drawn view agrees with ProjectPoint.
//
// Geometry is handed to GL relative to the eye (subtracted in double precision), so scenes far
// from the world origin keep their precision in 32-bit floats.

#include <array>
#include <cstdint>
#include <optional>

#include "platform/geometry.h"
#include "sdk/screen_records.h"

namespace korax::host {

// Column-major, as GL takes it.
using GlMatrix = std::array<float, 16>;

// Empty for a camera without axes or a view without pixels.
std::optional<GlMatrix> EyeRelativeViewProjection(const ViewCamera& camera, uint32_t viewWidth,
                                                  uint32_t viewHeight);

// The same for points given relative to `origin` (a former eye): geometry built for one eye is drawn
// from another near it without being built again.
std::optional<GlMatrix> RelativeViewProjection(const ViewCamera& camera, const AcGePoint3d& origin,
                                               uint32_t viewWidth, uint32_t viewHeight);

// Column-major form of a row-major host matrix (texture matrices).
GlMatrix ToGlMatrix(const AcGeMatrix3d& matrix);

}  // namespace korax::host
