/*
 * Turns a point of the view into the ray of world points that project onto it. RayThroughPixel
 * converts a pixel to view fractions and RayThroughView undoes the projection's arithmetic.
 */
#include "host/picking/view_ray.h"

#include <cmath>

#include "host/picking/view_projection.h"

namespace korax::host {

std::optional<ViewRay> RayThroughView(const ViewCamera& camera, uint32_t viewWidth, uint32_t viewHeight,
                                      double fx, double fy) {
    if (viewWidth == 0 || viewHeight == 0) return std::nullopt;
    const auto axes = AxesOf(camera);
    if (!axes) return std::nullopt;
    const double aspect = static_cast<double>(viewWidth) / static_cast<double>(viewHeight);
    const double ndcX = fx * 2.0 - 1.0;
    // fy grows downward but ndcY upward: the top edge, fy = 0, gives 1.
    const double ndcY = 1.0 - fy * 2.0;
    const AcGeVector3d forward = -axes->back;

    ViewRay ray;
    if (IsParallel(camera)) {
        const double halfWidth = camera.eye.distanceTo(camera.target) * 0.5;
        // Parallel rays share one direction, so the view point shifts the origin instead.
        ray.origin = camera.eye + axes->right * (ndcX * halfWidth) + axes->up * (ndcY * halfWidth / aspect);
        ray.direction = forward;
    } else {
        // One unit of depth moves the point by the slope of its line of sight on each axis.
        const double focal = 1.0 / std::tan(camera.angle * 0.5);
        ray.origin = camera.eye;
        // Left unnormalised on purpose: unit length would make the parameter a distance instead of
        // a depth. At focal 1 and aspect 2, the right edge has slope 2.
        ray.direction = forward + axes->right * (ndcX * aspect / focal) + axes->up * (ndcY / focal);
    }
    return ray;
}

std::optional<ViewRay> RayThroughPixel(const ViewCamera& camera, uint32_t viewWidth, uint32_t viewHeight,
                                       POINT pixel) {
    if (viewWidth == 0 || viewHeight == 0) return std::nullopt;
    return RayThroughView(camera, viewWidth, viewHeight, (pixel.x + 0.5) / static_cast<double>(viewWidth),
                          (pixel.y + 0.5) / static_cast<double>(viewHeight));
}

}  // namespace korax::host
