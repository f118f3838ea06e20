/*
 * Projects world points into a view: fractions of its width and height from the top left, and a
 * depth along the line of sight. The ViewProjection constructor works out axes, aspect and lens
 * factor once, and its Project then applies them to each point. MadeFor tells a holder whether
 * those prepared values still fit the camera and size. The free Project builds them for a single
 * point.
 */
#include "host/runtime/view_projection.h"

#include <cmath>
#include <cstring>

namespace korax::host {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kLengthTolerance = 1e-12;

}  // namespace

std::optional<CameraAxes> AxesOf(const ViewCamera& camera) {
    AcGeVector3d back = camera.eye - camera.target;
    const double backLength = back.length();
    // Written as a negation so that a NaN length is refused as well as a zero one.
    if (!(backLength > kLengthTolerance)) return std::nullopt;
    back = back / backLength;
    // With up (0,0,1) and back (0,-1,0) this gives right (1,0,0); an up vector parallel to the
    // line of sight gives no length, and so no axes.
    AcGeVector3d right = camera.up.crossProduct(back);
    const double rightLength = right.length();
    if (!(rightLength > kLengthTolerance)) return std::nullopt;
    right = right / rightLength;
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
    if (parallel_)
        halfWidth_ = camera.eye.distanceTo(camera.target) * 0.5;
    else
        focal_ = 1.0 / std::tan(camera.angle * 0.5);
}

bool ViewProjection::MadeFor(const ViewCamera& camera, uint32_t viewWidth, uint32_t viewHeight) const {
    if (viewWidth != viewWidth_ || viewHeight != viewHeight_) return false;
    // Bits, not values: a camera at -0 projects to -0 where one at 0 projects to 0. Word by word,
    // as this runs on every projection.
    static_assert(sizeof(ViewCamera) % sizeof(uint64_t) == 0);
    uint64_t asked[sizeof(ViewCamera) / sizeof(uint64_t)];
    uint64_t made[sizeof(ViewCamera) / sizeof(uint64_t)];
    std::memcpy(asked, &camera, sizeof asked);
    std::memcpy(made, &camera_, sizeof made);
    uint64_t differ = 0;
    for (size_t i = 0; i < sizeof asked / sizeof asked[0]; ++i) differ |= asked[i] ^ made[i];
    return differ == 0;
}

std::optional<ProjectedPoint> ViewProjection::Project(const AcGePoint3d& world) const {
    // Axes are missing when the eye sits on the target, where halfWidth_ would be 0, so this
    // return also guards the division below.
    if (viewWidth_ == 0 || viewHeight_ == 0 || !axes_) return std::nullopt;
    const AcGeVector3d fromEye = world - camera_.eye;
    const double x = fromEye.dotProduct(axes_->right);
    const double y = fromEye.dotProduct(axes_->up);
    const double depth = -fromEye.dotProduct(axes_->back);

    double ndcX = 0.0;
    double ndcY = 0.0;
    double z = 0.0;
    if (parallel_) {
        ndcX = x / halfWidth_;
        ndcY = y / (halfWidth_ / aspect_);
        z = (depth - kNearDistance) / (kFarDistance - kNearDistance);
    } else {
        // Only a depth near zero is refused: a point behind the eye is projected too, with a
        // negative depth.
        if (std::fabs(depth) < kLengthTolerance) return std::nullopt;
        ndcX = x * focal_ / aspect_ / depth;
        ndcY = y * focal_ / depth;
        z = (1.0 / kNearDistance - 1.0 / depth) / (1.0 / kNearDistance - 1.0 / kFarDistance);
    }
    ProjectedPoint projected;
    // From -1..1 to 0..1 with y turned downwards: ndc (0.5, 0.5) becomes (0.75, 0.25).
    projected.screen.set((ndcX + 1.0) * 0.5, (1.0 - ndcY) * 0.5, z);
    projected.depth = depth;
    return projected;
}

}  // namespace korax::host
