#pragma once
// The host's camera model: where a world point appears in the view.
//
// A camera looks from eye toward target with up giving the view's vertical; angle is the full
// vertical field of view in radians. A camera whose angle is not inside (0, π), or whose flag's
// lowest byte is 1, is a parallel projection in which the view's width covers as many world units
// as the eye is away from the target (the mini-map's top view).

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "platform/geometry.h"
#include "sdk/screen_records.h"

namespace korax::host {

struct ProjectedPoint {
    AcGePoint3d screen;  // x from the left edge, y from the top edge, fractions of the view; z in 0..1
    double depth = 0.0;  // distance in front of the camera along its viewing direction
};

// The camera's axes: right, up and back (from target toward eye), all unit length. Empty when the
// eye and target coincide or up is parallel to the viewing direction.
struct CameraAxes {
    AcGeVector3d right;
    AcGeVector3d up;
    AcGeVector3d back;
};
std::optional<CameraAxes> AxesOf(const ViewCamera& camera);

bool IsParallel(const ViewCamera& camera);

// Empty for a camera without axes, a view without pixels, or a point in the camera's plane
// (depth 0) under a perspective camera.
std::optional<ProjectedPoint> Project(const ViewCamera& camera, uint32_t viewWidth, uint32_t viewHeight,
                                      const AcGePoint3d& world);

// A camera and view size made ready for many points: what Project works out for every point (the
// axes, the focal length, the aspect) worked out once. Its answers are Project's, to the bit.
class ViewProjection {
  public:
    ViewProjection(const ViewCamera& camera, uint32_t viewWidth, uint32_t viewHeight);

    // True when made for exactly this camera (every byte of it) and view size. Bits, not values:
    // a camera at -0 projects to -0 where one at 0 projects to 0. Word by word and inline, as this
    // runs on every projection.
    bool MadeFor(const ViewCamera& camera, uint32_t viewWidth, uint32_t viewHeight) const {
        if (viewWidth != viewWidth_ || viewHeight != viewHeight_) return false;
        static_assert(sizeof(ViewCamera) % sizeof(uint64_t) == 0);
        const auto* asked = reinterpret_cast<const unsigned char*>(&camera);
        const auto* made = reinterpret_cast<const unsigned char*>(&camera_);
        uint64_t differ = 0;
        for (size_t at = 0; at < sizeof(ViewCamera); at += sizeof(uint64_t)) {
            uint64_t a;
            uint64_t b;
            std::memcpy(&a, asked + at, sizeof a);
            std::memcpy(&b, made + at, sizeof b);
            differ |= a ^ b;
        }
        return differ == 0;
    }
    const std::optional<CameraAxes>& Axes() const { return axes_; }
    std::optional<ProjectedPoint> Project(const AcGePoint3d& world) const;

  private:
    ViewCamera camera_;
    uint32_t viewWidth_ = 0;
    uint32_t viewHeight_ = 0;
    std::optional<CameraAxes> axes_;
    bool parallel_ = false;
    double aspect_ = 1.0;
    double halfWidth_ = 0.0;  // parallel cameras
    double focal_ = 0.0;      // perspective cameras
};

// The near and far distances that map screen z to 0 and 1.
inline constexpr double kNearDistance = 0.1;
inline constexpr double kFarDistance = 100000.0;
// Shorter than this, a camera's axis or a point's depth counts as zero.
inline constexpr double kProjectionTolerance = 1e-12;

// Inline: the plug-in projects several points per label on every camera move.
inline std::optional<ProjectedPoint> ViewProjection::Project(const AcGePoint3d& world) const {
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
        if (std::fabs(depth) < kProjectionTolerance) return std::nullopt;
        ndcX = x * focal_ / aspect_ / depth;
        ndcY = y * focal_ / depth;
        z = (1.0 / kNearDistance - 1.0 / depth) / (1.0 / kNearDistance - 1.0 / kFarDistance);
    }
    ProjectedPoint projected;
    projected.screen.set((ndcX + 1.0) * 0.5, (1.0 - ndcY) * 0.5, z);
    projected.depth = depth;
    return projected;
}

}  // namespace korax::host
