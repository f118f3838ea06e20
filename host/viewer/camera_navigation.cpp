/*
 * Computes new cameras from old ones without keeping any state: each move copies the camera,
 * changes its eye or target and passes the copy through Settled, which levels it or gives the old
 * camera back. The caller has to store the result. A second group of functions reads the open
 * documents and turns buildings, label anchors and ground into world coordinates by adding the
 * model tree's origin offset. Those boxes and anchors are what the fitting functions take to
 * choose a viewing distance.
 */
#include "host/viewer/camera_navigation.h"

#include <algorithm>
#include <cmath>

#include "host/picking/scene_pick.h"
#include "host/picking/view_projection.h"
#include "host/picking/view_ray.h"
#include "host/records/label_records.h"
#include "sdk/label_proc.h"

namespace korax::host::viewer {

namespace {

// A drag of 200 pixels turns the camera by one radian, about 57 degrees.
constexpr double kRadiansPerPixel = 0.005;
// The tilt's limits, in radians above the horizontal plane looking down.
constexpr double kLowestTilt = 0.02;
// About 0.01 short of a right angle (1.5708). At the right angle the view would run along the
// world vertical that Settled starts from, and no sideways axis could be derived.
constexpr double kHighestTilt = 1.5608;
constexpr double kZoomStep = 0.8;
// The closest a forward zoom may bring the eye to its focus, in world units.
constexpr double kNearestZoom = 1.0;

// The camera with its up square to the view, or the old camera when it has no axes.
ViewCamera Settled(const ViewCamera& moved, const ViewCamera& old) {
    ViewCamera camera = moved;
    // Up starts again from the world vertical on every move, so any roll in the incoming camera is
    // dropped; AxesOf then tips it square to the view.
    camera.up.set(0.0, 0.0, 1.0);
    const auto axes = AxesOf(camera);
    if (!axes) return old;
    camera.up = axes->up;
    return camera;
}

// Grows the box to hold p. While `any` is false the box has no meaningful corners, so the first
// finite point becomes both of them. Points with a NaN or infinite coordinate are skipped, since
// one of them would spoil the centre and radius that Fit derives.
void Include(SceneBox& box, bool& any, const AcGePoint3d& p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return;
    if (!any) {
        box.min = box.max = p;
        any = true;
        return;
    }
    box.min.set(std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z));
    box.max.set(std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z));
}

// Each label node's anchor, however deep it lies; the children of a label are its own.
void CollectAnchors(const std::vector<DocumentNode>& nodes, const AcGeVector3d& offset,
                    std::vector<LabelAnchor>& anchors) {
    for (const DocumentNode& node : nodes) {
        const std::string& type = node.data.text2;
        const bool fixed = type == ModelTypeCaption(RecordKind::Fixed);
        // Anything that is not a label, and a label without buffers, is only searched for labels
        // further down. A label with a buffer ends the descent even when that buffer cannot be
        // read.
        if (node.data.buffers.empty() || (!fixed && type != ModelTypeCaption(RecordKind::Signboard))) {
            CollectAnchors(node.children, offset, anchors);
            continue;
        }
        const auto& buffer = node.data.buffers[0];
        // Generic because the two label classes are separate types with the same field names. The
        // distance is kept only when the label's limit is switched on; otherwise the anchor counts
        // at any depth.
        auto take = [&](const auto& label) {
            anchors.push_back(
                {AcGePoint3d(label.x, label.y, label.z) + offset,
                 label.limitDistance ? std::optional<double>(label.maxDistance) : std::nullopt});
        };
        if (fixed) {
            KORAXAppLabel::CLabelProc::FixedLabel label;
            if (label.SetDataFromBuffer(buffer)) take(label);
        } else {
            KORAXAppLabel::CLabelProc::PicLabel label;
            if (label.SetDataFromBuffer(buffer)) take(label);
        }
    }
}

// Counts the anchors inside the view, edges included, in front of the eye and within their own
// display distance. Nothing tests whether a building hides them. An anchor limited to 100 counts
// at depth 90 but not at 120.
size_t AnchorsShown(const ViewCamera& camera, const std::vector<LabelAnchor>& labels, uint32_t viewWidth,
                    uint32_t viewHeight) {
    const ViewProjection projection(camera, viewWidth, viewHeight);
    size_t shown = 0;
    for (const LabelAnchor& label : labels) {
        const auto at = projection.Project(label.point);
        if (!at || at->depth <= 0.0 || at->screen.x < 0.0 || at->screen.x > 1.0 || at->screen.y < 0.0 ||
            at->screen.y > 1.0)
            continue;
        if (!label.maxDistance || at->depth <= *label.maxDistance) ++shown;
    }
    return shown;
}

}  // namespace

ViewCamera Orbit(const ViewCamera& camera, double dxPixels, double dyPixels) {
    const AcGeVector3d arm = camera.eye - camera.target;
    const double distance = arm.length();
    // Written as a negation so that a NaN distance is turned away together with zero.
    if (!(distance > 0.0)) return camera;
    const double horizontal = std::hypot(arm.x, arm.y);
    // The arm from target to eye is taken as heading, tilt and length, and only the two angles
    // change. With the eye due south the heading is -1.5708; a drag of 100 pixels to the right
    // takes off 0.5 and swings the eye westward.
    double heading = std::atan2(arm.y, arm.x) - dxPixels * kRadiansPerPixel;
    double tilt = std::atan2(arm.z, horizontal) + dyPixels * kRadiansPerPixel;
    // This also lifts a camera that starts below the horizon: the first drag brings it to at least
    // the lowest tilt.
    tilt = std::clamp(tilt, kLowestTilt, kHighestTilt);
    ViewCamera moved = camera;
    moved.eye = camera.target + AcGeVector3d(std::cos(tilt) * std::cos(heading),
                                             std::cos(tilt) * std::sin(heading), std::sin(tilt)) *
                                    distance;
    return Settled(moved, camera);
}

ViewCamera Pan(const ViewCamera& camera, double dxPixels, double dyPixels, uint32_t viewHeight) {
    const auto axes = AxesOf(camera);
    if (!axes || viewHeight == 0) return camera;
    const double distance = (camera.eye - camera.target).length();
    // World units per pixel at the target's depth. With a 90 degree angle, distance 100 and a view
    // 1000 pixels high, this is 2 * 100 * 1 / 1000 = 0.2. A parallel view is taken to be as high
    // as the eye's distance, giving 0.1 for the same numbers.
    const double metresPerPixel = IsParallel(camera)
                                      ? distance / viewHeight
                                      : 2.0 * distance * std::tan(camera.angle / 2.0) / viewHeight;
    // The camera moves against the drag so that the scene follows it. Pixel rows count downward,
    // so a positive dy moves the camera up.
    const AcGeVector3d shift =
        axes->right * (-dxPixels * metresPerPixel) + axes->up * (dyPixels * metresPerPixel);
    ViewCamera moved = camera;
    moved.eye = camera.eye + shift;
    moved.target = camera.target + shift;
    return Settled(moved, camera);
}

ViewCamera ZoomToward(const ViewCamera& camera, const std::optional<AcGePoint3d>& toward, double steps) {
    const AcGePoint3d focus = toward ? *toward : camera.target;
    const double keep = std::pow(kZoomStep, steps);
    // Only forward zooms are stopped. From 1.2 away one step would give 0.96, so the camera stays;
    // from 0.5 away a backward step still works and gives 0.625.
    if ((camera.eye - focus).length() * keep < kNearestZoom && keep < 1.0) return camera;
    ViewCamera moved = camera;
    // Eye and target shrink toward the focus by the same factor, which keeps the viewing direction
    // and leaves the focus in the same direction from the eye.
    moved.eye = focus + (camera.eye - focus) * keep;
    moved.target = focus + (camera.target - focus) * keep;
    return Settled(moved, camera);
}

std::optional<AcGePoint3d> WorldPointUnder(const HostState& state, POINT pixel) {
    const auto ray =
        RayThroughPixel(state.camera, state.environment.ViewWidth(), state.environment.ViewHeight(), pixel);
    if (!ray) return std::nullopt;
    const auto hit = PickScene(state.modelTree, *ray);
    if (!hit) return std::nullopt;
    // The hit is in the model tree's own coordinates; the offset brings it into the world
    // coordinates that ZoomToward needs.
    return hit->point + state.modelTree.originOffset;
}

std::vector<LabelAnchor> LabelAnchors(const HostState& state) {
    std::vector<LabelAnchor> anchors;
    for (const OpenDocument& open : state.modelTree.Documents())
        CollectAnchors(open.document.nodes, state.modelTree.originOffset, anchors);
    return anchors;
}

std::optional<SceneBox> SceneBounds(const HostState& state) {
    SceneBox box;
    bool any = false;
    const AcGeVector3d offset = state.modelTree.originOffset;
    for (const OpenDocument& open : state.modelTree.Documents()) {
        for (const Building& building : open.document.scene.buildings) {
            // Two opposite corners are enough, because the building's box and the scene box lie
            // along the same axes.
            Include(box, any, AcGePoint3d(building.min[0], building.min[1], building.min[2]) + offset);
            Include(box, any, AcGePoint3d(building.max[0], building.max[1], building.max[2]) + offset);
        }
    }
    for (const LabelAnchor& label : LabelAnchors(state)) Include(box, any, label.point);
    // The ground stretches well beyond what stands on it: framed only when nothing stands there.
    if (!any) {
        for (const OpenDocument& open : state.modelTree.Documents()) {
            const GroundGrid& ground = open.document.scene.ground;
            // The grid is square and flat: size 100 around (0, 0) gives corners at -50 and 50,
            // both at the ground's height.
            const double half = ground.size / 2.0;
            Include(box, any, AcGePoint3d(ground.centerX - half, ground.centerY - half, ground.z) + offset);
            Include(box, any, AcGePoint3d(ground.centerX + half, ground.centerY + half, ground.z) + offset);
        }
    }
    // Also reached when documents are open but none of their points was finite.
    if (!any) return std::nullopt;
    return box;
}

ViewCamera Fit(const ViewCamera& camera, const SceneBox& box, uint32_t viewWidth, uint32_t viewHeight) {
    const AcGePoint3d centre((box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2,
                             (box.min.z + box.max.z) / 2);
    // Half the diagonal is the radius of the sphere around the box. The lower bound keeps the eye
    // off the target when the box is a single point, as with one lone label.
    const double radius = std::max(1.0, (box.max - box.min).length() / 2.0);
    AcGeVector3d back = camera.eye - camera.target;
    // With eye and target in one place there is no direction to keep, so the scene is viewed from
    // the south, looking down at 45 degrees.
    if (!(back.length() > 0.0)) back.set(0.0, -1.0, 1.0);
    back.normalize();
    // A parallel camera gets a fixed half angle instead of its own. Its distance becomes radius /
    // sin(0.4), about 2.57 radii, which by Pan's scale is also the view's height and so holds the
    // sphere's diameter of 2 radii.
    double halfAngle = IsParallel(camera) ? 0.4 : camera.angle / 2.0;
    // The angle is the view's height; a view narrower than it is high is framed by its width.
    if (viewWidth > 0 && viewHeight > viewWidth)
        halfAngle = std::atan(std::tan(halfAngle) * double(viewWidth) / double(viewHeight));
    ViewCamera moved = camera;
    moved.target = centre;
    // At this distance the edges of the view just touch the sphere: radius 10 and a half angle of
    // 30 degrees give 10 / 0.5 = 20.
    moved.eye = centre + back * (radius / std::sin(halfAngle));
    return Settled(moved, camera);
}

ViewCamera FitShowingLabels(const ViewCamera& camera, const SceneBox& box,
                            const std::vector<LabelAnchor>& labels, uint32_t viewWidth, uint32_t viewHeight) {
    const ViewCamera fitted = Fit(camera, box, viewWidth, viewHeight);
    if (labels.empty()) return fitted;
    constexpr int kSteps = 24;
    constexpr double kNearest = 0.1;
    ViewCamera best = fitted;
    size_t bestShown = AnchorsShown(fitted, labels, viewWidth, viewHeight);
    for (int step = 1; step <= kSteps; ++step) {
        ViewCamera nearer = fitted;
        // Falls evenly from the fitted distance to a tenth of it: 0.9625 at step 1, 0.55 at step
        // 12, 0.1 at step 24.
        const double keep = 1.0 - (1.0 - kNearest) * step / kSteps;
        nearer.eye = fitted.target + (fitted.eye - fitted.target) * keep;
        const size_t shown = AnchorsShown(nearer, labels, viewWidth, viewHeight);
        // Strictly more, so among distances that show equally many labels the farthest one tried
        // wins.
        if (shown > bestShown) best = nearer, bestShown = shown;
    }
    return Settled(best, camera);
}

ViewCamera NorthUp(const ViewCamera& camera) {
    const AcGeVector3d arm = camera.eye - camera.target;
    const double horizontal = std::hypot(arm.x, arm.y);
    ViewCamera moved = camera;
    // Puts the eye due south at the same horizontal distance and height: an arm of (30, 40, 20)
    // becomes (0, -50, 20). The small minimum gives a camera looking straight down a heading,
    // without which it would have no axes.
    moved.eye = camera.target + AcGeVector3d(0.0, -std::max(horizontal, 1e-3), arm.z);
    return Settled(moved, camera);
}

}  // namespace korax::host::viewer

namespace korax::host::viewer {

ViewCamera LookAtLabel(const ViewCamera& camera, const LabelAnchor& label) {
    AcGeVector3d back = camera.eye - camera.target;
    if (!(back.length() > 0.0)) back.set(0.0, -1.0, 1.0);
    const double distance = back.length();
    back.normalize();
    // Near enough to read it: no farther than now, well within its display distance, and never so
    // near that its text fills the view.
    double wanted = std::min(distance, kLabelViewDistance);
    if (label.maxDistance && std::isfinite(*label.maxDistance))
        wanted = std::min(wanted, *label.maxDistance * kWithinDisplayDistance);
    // Applied last, so this minimum overrides the other limits. From 400 away, a label shown up to
    // 100 is viewed from 60; one shown up to 6 would give 3.6 and is viewed from 5.
    wanted = std::max(wanted, kNearestLabelView);
    ViewCamera moved = camera;
    moved.target = label.point;
    moved.eye = label.point + back * wanted;
    return Settled(moved, camera);
}

ViewCamera Between(const ViewCamera& from, const ViewCamera& to, double t) {
    // The end camera is returned as given, without Settled, so a flight lands on exactly the
    // camera it was asked for.
    if (t >= 1.0) return to;
    // Eased in and out, as the camera of a flight starts and lands.
    const double s = t <= 0.0 ? 0.0 : t * t * (3.0 - 2.0 * t);
    // Only eye and target are blended; everything else, such as the angle, is already that of `to`
    // from the first frame. At a quarter of the time the eye has covered about 0.16 of its way, at
    // half the time exactly half.
    ViewCamera camera = to;
    camera.eye = from.eye + (to.eye - from.eye) * s;
    camera.target = from.target + (to.target - from.target) * s;
    return Settled(camera, from);
}

}  // namespace korax::host::viewer
