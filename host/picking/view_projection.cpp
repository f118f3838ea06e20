/*
 * Derives from a camera and a view size the values that projecting points needs. The
 * ViewProjection constructor works them out once, while the free Project builds one for a single
 * point. A camera without axes still constructs, and projecting with it gives nothing.
 */
#include "host/picking/view_projection.h"

#include <cmath>

namespace korax::host {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kLengthTolerance = kProjectionTolerance;

}  // namespace

std::optional<CameraAxes> AxesOf(const ViewCamera& camera) {
    AcGeVector3d back = camera.eye - camera.target;
    const double backLength = back.length();
    // Written negated so that a NaN length is refused as well.
    if (!(backLength > kLengthTolerance)) return std::nullopt;
    back = back / backLength;
    AcGeVector3d right = camera.up.crossProduct(back);
    const double rightLength = right.length();
    if (!(rightLength > kLengthTolerance)) return std::nullopt;
    right = right / rightLength;
    // Up is rebuilt from the other two axes, so the camera's own up need not be perpendicular to
    // its view.
    return CameraAxes{right, back.crossProduct(right), back};
}

bool IsParallel(const ViewCamera& camera) {
    return (camera.flag & 0xff) == 1 || !(camera.angle > 0.0 && camera.angle < kPi);
}

std::optional<ProjectedPoint> Project(const ViewCamera& camera, uint32_t viewWidth, uint32_t viewHeight,
                                      const AcGePoint3d& world) {
    return ViewProjection(camera, viewWidth, viewHeight).Project(world);
}

ViewProjection::ViewProjection(const ViewCamera& camera, uint32_t viewWidth, uint32_t viewHeight)
    : camera_(camera), viewWidth_(viewWidth), viewHeight_(viewHeight), axes_(AxesOf(camera)) {
    parallel_ = IsParallel(camera);
    if (viewWidth != 0 && viewHeight != 0)
        aspect_ = static_cast<double>(viewWidth) / static_cast<double>(viewHeight);
    // An eye 100 units from its target gives a half width of 50; a 90 degree angle gives a focal
    // length of 1.
    if (parallel_)
        halfWidth_ = camera.eye.distanceTo(camera.target) * 0.5;
    else
        focal_ = 1.0 / std::tan(camera.angle * 0.5);
}

}  // namespace korax::host
