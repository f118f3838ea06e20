/*
 * Finds the nearest thing a view ray meets: a document's ground plane or a building's box.
 * PickScene moves the ray into the model tree's coordinates, asks HitPlane and HitBox for a depth
 * along it, and keeps the smallest. Both report a depth only within the near and far distances.
 */
#include "host/runtime/scene_pick.h"

#include <algorithm>
#include <cmath>

#include "host/runtime/view_projection.h"

namespace korax::host {

namespace {

constexpr double kParallelTolerance = 1e-12;

bool Seen(double depth) {
    return depth >= kNearDistance && depth <= kFarDistance;
}

std::optional<double> HitPlane(const ViewRay& ray, double z) {
    if (std::fabs(ray.direction.z) < kParallelTolerance) return std::nullopt;
    const double depth = (z - ray.origin.z) / ray.direction.z;
    if (!Seen(depth)) return std::nullopt;
    return depth;
}

// Slabs: the ray is inside the box between the latest entry and the earliest exit over the three
// axes. From inside the box the exit is what is seen.
std::optional<double> HitBox(const ViewRay& ray, const Building& box) {
    double enter = -INFINITY;
    double leave = INFINITY;
    for (unsigned axis = 0; axis < 3; ++axis) {
        const double low = std::min(box.min[axis], box.max[axis]);
        const double high = std::max(box.min[axis], box.max[axis]);
        const double from = ray.origin[axis];
        const double step = ray.direction[axis];
        if (std::fabs(step) < kParallelTolerance) {
            if (from < low || from > high) return std::nullopt;
            continue;
        }
        // A negative step reaches the high side first: from 10 with step -2, the slab 2 to 6 gives
        // a = 4 and b = 2, swapped to enter at 2 and leave at 4.
        double a = (low - from) / step;
        double b = (high - from) / step;
        if (a > b) std::swap(a, b);
        enter = std::max(enter, a);
        leave = std::min(leave, b);
        if (enter > leave) return std::nullopt;
    }
    if (Seen(enter)) return enter;
    if (Seen(leave)) return leave;
    return std::nullopt;
}

}  // namespace

std::optional<ScenePick> PickScene(const ModelTree& tree, const ViewRay& ray) {
    ViewRay local = ray;
    // Shifting the origin leaves depths unchanged, but the picked point is local: a caller wanting
    // world coordinates adds originOffset back.
    local.origin = ray.origin - tree.originOffset;

    std::optional<ScenePick> best;
    auto consider = [&](std::optional<double> depth, const std::string& building) {
        // At exactly equal depth the first candidate stays, so a document's ground wins over a box
        // face lying on it.
        if (!depth || (best && *depth >= best->depth)) return false;
        best = ScenePick{local.At(*depth), *depth, building};
        return true;
    };
    // A ground point lies exactly at the plane's height, whatever the arithmetic left.
    auto considerGround = [&](double z) {
        if (consider(HitPlane(local, z), "")) best->point.z = z;
    };

    if (tree.Documents().empty()) considerGround(GroundGrid{}.z);
    for (const OpenDocument& open : tree.Documents()) {
        considerGround(open.document.scene.ground.z);
        for (const Building& building : open.document.scene.buildings)
            consider(HitBox(local, building), building.name);
    }
    return best;
}

}  // namespace korax::host
