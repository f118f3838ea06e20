/*
 * Finds the nearest thing a ray meets by turning each candidate into a depth along the ray and
 * keeping the smallest. PickScene shifts the ray into document coordinates and tests ground planes
 * and boxes. PickSceneAndObjects starts from that result and tests the triangles of placed objects
 * with the unshifted world ray. The two kinds of depth compare directly, because moving the origin
 * leaves the ray's parameter unchanged.
 */
#include "host/picking/scene_pick.h"

#include <algorithm>
#include <cmath>

#include "host/picking/view_projection.h"

namespace korax::host {

namespace {

constexpr double kParallelTolerance = 1e-12;

// Both ends count as seen. NaN and the infinities fail the test, so callers may pass a depth that
// was never narrowed.
bool Seen(double depth) {
    return depth >= kNearDistance && depth <= kFarDistance;
}

// From height 10 with a direction z of -0.5, the plane z = 0 is met at (0 - 10) / -0.5 = 20.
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
        // The two corners may come in either order on each axis.
        const double low = std::min(box.min[axis], box.max[axis]);
        const double high = std::max(box.min[axis], box.max[axis]);
        const double from = ray.origin[axis];
        const double step = ray.direction[axis];
        // A ray parallel to this pair of faces never crosses them: it lies between them for its
        // whole length or misses the box.
        if (std::fabs(step) < kParallelTolerance) {
            if (from < low || from > high) return std::nullopt;
            continue;
        }
        double a = (low - from) / step;
        double b = (high - from) / step;
        // A negative step meets the high face first. For a slab 0..2 seen from 5 with step -1, a =
        // 5 and b = 3 become the interval 3..5.
        if (a > b) std::swap(a, b);
        enter = std::max(enter, a);
        leave = std::min(leave, b);
        if (enter > leave) return std::nullopt;
    }
    // An entry behind the origin or nearer than the near distance is not seen, so the exit is
    // tried: an interval of -4..6 gives 6.
    if (Seen(enter)) return enter;
    if (Seen(leave)) return leave;
    return std::nullopt;
}

// Möller-Trumbore: the ray's depth parameter where it crosses the triangle, seen from either side.
std::optional<double> HitTriangle(const ViewRay& ray, const AcGePoint3d& a, const AcGePoint3d& b,
                                  const AcGePoint3d& c) {
    const AcGeVector3d ab = b - a;
    const AcGeVector3d ac = c - a;
    const AcGeVector3d p = ray.direction.crossProduct(ac);
    const double det = ab.dotProduct(p);
    // Near zero when the ray runs parallel to the triangle's plane or the triangle has no area.
    // The sign tells only which side faces the ray, so it is ignored.
    if (std::fabs(det) < kParallelTolerance) return std::nullopt;
    const AcGeVector3d s = ray.origin - a;
    const double u = s.dotProduct(p) / det;
    if (u < 0.0 || u > 1.0) return std::nullopt;
    const AcGeVector3d q = s.crossProduct(ab);
    const double v = ray.direction.dotProduct(q) / det;
    // u and v are the weights of corners b and c. The point is inside when neither is negative and
    // their sum is at most 1: 0.7 and 0.4 add up to 1.1 and miss.
    if (v < 0.0 || u + v > 1.0) return std::nullopt;
    const double depth = ac.dotProduct(q) / det;
    if (!Seen(depth)) return std::nullopt;
    return depth;
}

bool Seeable(const ModelTree& tree, const SceneObjects& scene, const SceneObject& object,
             const GUID& ignoredGroup) {
    // The opacity test is negated so that NaN counts as not visible.
    if (object.hidden || object.kind == SceneObjectKind::Polyline || !(object.opacity > 0.0)) return false;
    if (!IsNullGuid(ignoredGroup) && object.group == ignoredGroup) return false;
    if (object.kind == SceneObjectKind::ModelNode) {
        // A material id absent from the table does not exclude the node.
        const auto material = scene.Materials().find(object.material);
        if (material != scene.Materials().end() && material->second.kind == 2) return false;
    }
    return true;
}

bool NamedHidden(const ModelTree& tree, const CString& name) {
    if (name.IsEmpty()) return false;
    const auto found = tree.NamedModels().find(std::u16string(name.View()));
    return found != tree.NamedModels().end() && found->second;
}

// The nearest crossing of the ray with the node's triangles (and its children's) at placement.
std::optional<double> HitNode(const ModelTree& tree, const SceneModelNode& node,
                              const AcGeMatrix3d& placement, const ViewRay& ray, int depth) {
    constexpr int kMostChildDepth = 64;
    // As this runs for each child too, a hidden name removes its whole subtree. The limit bounds
    // the recursion: a node at depth 64 is still tested, one at 65 is not.
    if (depth > kMostChildDepth || NamedHidden(tree, node.name)) return std::nullopt;
    std::optional<double> best;
    for (const SceneMesh& mesh : node.meshes) {
        for (const auto& chunk : mesh.triangleChunks) {
            for (const MeshTriangle& triangle : chunk) {
                const MeshVertex* a = MeshVertexAt(mesh, triangle.v0);
                const MeshVertex* b = MeshVertexAt(mesh, triangle.v1);
                const MeshVertex* c = MeshVertexAt(mesh, triangle.v2);
                if (!a || !b || !c) continue;
                // The corners are moved into the world rather than the ray into the model, so the
                // result is already a depth along the world ray.
                const auto hit = HitTriangle(ray, placement * a->position, placement * b->position,
                                             placement * c->position);
                if (hit && (!best || *hit < *best)) best = hit;
            }
        }
    }
    for (const SceneModelNode& child : node.children) {
        const auto hit = HitNode(tree, child, placement, ray, depth + 1);
        if (hit && (!best || *hit < *best)) best = hit;
    }
    return best;
}

}  // namespace

std::optional<ScenePick> PickSceneAndObjects(const ModelTree& tree, const SceneObjects& scene,
                                             const ViewRay& ray, const GUID& ignoredGroup) {
    std::optional<ScenePick> best = PickScene(tree, ray);
    // Objects stand at their coordinates in the world, as the view draws them.
    for (const SceneObject* object : scene.ObjectsInOrder()) {
        if (!Seeable(tree, scene, *object, ignoredGroup)) continue;
        const auto depth = HitNode(tree, object->node, object->transform, ray, 0);
        // On equal depths the earlier hit stays, so the ground or a building wins over an object.
        if (!depth || (best && *depth >= best->depth)) continue;
        best = ScenePick{ray.At(*depth) - tree.originOffset, *depth, "", object->id};
    }
    return best;
}

namespace {

// The ground and buildings of one scene along a ray in document coordinates.
void PickInScene(const Scene& scene, const ViewRay& local, std::optional<ScenePick>& best) {
    // Returns true only when the hit became the new best, which lets the ground's caller correct
    // the height of its own point and no other.
    auto consider = [&](std::optional<double> depth, const std::string& building) {
        if (!depth || (best && *depth >= best->depth)) return false;
        best = ScenePick{local.At(*depth), *depth, building};
        return true;
    };
    // A ground point lies exactly at the plane's height, whatever the arithmetic left.
    if (consider(HitPlane(local, scene.ground.z), "")) best->point.z = scene.ground.z;
    for (const Building& building : scene.buildings) consider(HitBox(local, building), building.name);
}

}  // namespace

std::optional<ScenePick> PickScene(const ModelTree& tree, const ViewRay& ray) {
    ViewRay local = ray;
    local.origin = ray.origin - tree.originOffset;

    std::optional<ScenePick> best;
    if (tree.Documents().empty()) PickInScene(Scene{}, local, best);
    for (const OpenDocument& open : tree.Documents()) PickInScene(open.document.scene, local, best);
    return best;
}

std::optional<ScenePick> PickDocumentScene(const Scene& scene, const ViewRay& ray) {
    std::optional<ScenePick> best;
    PickInScene(scene, ray, best);
    return best;
}

}  // namespace korax::host
