#include "host/runtime/view_projection.h"

#include <cmath>

namespace korax::host {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kLengthTolerance = 1e-12;

}  // namespace

std::optional<CameraAxes> AxesOf(const ViewCamera& camera) {
    AcGeVector3d back = camera.eye - camera.target;
    const double backLength = back.length();
    if (!(backLength > kLengthTolerance)) return std::nullopt;
    back = back / backLength;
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
    if (viewWidth == 0 || viewHeight == 0) return std::nullopt;
    const auto axes = AxesOf(camera);
    if (!axes) return std::nullopt;
    const AcGeVector3d fromEye = world - camera.eye;
    const double x = fromEye.dotProduct(axes->right);
    const double y = fromEye.dotProduct(axes->up);
    const double depth = -fromEye.dotProduct(axes->back);
    const double aspect = static_cast<double>(viewWidth) / static_cast<double>(viewHeight);

    double ndcX = 0.0;
    double ndcY = 0.0;
    double z = 0.0;
    if (IsParallel(camera)) {
        const double halfWidth = camera.eye.distanceTo(camera.target) * 0.5;
        ndcX = x / halfWidth;
        ndcY = y / (halfWidth / aspect);
        z = (depth - kNearDistance) / (kFarDistance - kNearDistance);
    } else {
        if (std::fabs(depth) < kLengthTolerance) return std::nullopt;
        const double focal = 1.0 / std::tan(camera.angle * 0.5);
        ndcX = x * focal / aspect / depth;
        ndcY = y * focal / depth;
        z = (1.0 / kNearDistance - 1.0 / depth) / (1.0 / kNearDistance - 1.0 / kFarDistance);
    }
    ProjectedPoint projected;
    projected.screen.set((ndcX + 1.0) * 0.5, (1.0 - ndcY) * 0.5, z);
    projected.depth = depth;
    return projected;
}

}  // namespace korax::host
