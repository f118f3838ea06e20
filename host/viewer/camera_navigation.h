#pragma once
// Camera navigation as in 3D scene applications: orbit about the target, pan in the view's plane,
// zoom toward the point under the pointer, fit the scene, turn north up. Every operation answers
// the new camera with its up vector square to the viewing direction (the view's own up, as the
// host reports it); a move that would leave the camera without axes answers the camera unchanged.

#include <cstdint>
#include <optional>
#include <vector>

#include "host/services/host_state.h"

namespace korax::host::viewer {

// Turns the eye about the target: dx pixels turn about the vertical, dy pixels tilt; the tilt
// stays between just above the horizon and just short of straight down.
ViewCamera Orbit(const ViewCamera& camera, double dxPixels, double dyPixels);
// Moves eye and target together so that the point under the pointer at the target's depth follows
// the pointer by (dx, dy) pixels of a view `viewHeight` pixels high.
ViewCamera Pan(const ViewCamera& camera, double dxPixels, double dyPixels, uint32_t viewHeight);
// Moves eye and target toward `toward` (the point under the pointer; none: the target) by the
// wheel's steps: each step forward keeps 80 % of the distance, each step back gives it 1 / 0.8.
ViewCamera ZoomToward(const ViewCamera& camera, const std::optional<AcGePoint3d>& toward, double steps);
// The point of the ground or a building under a view pixel, in world coordinates.
std::optional<AcGePoint3d> WorldPointUnder(const HostState& state, POINT pixel);

// The box that holds what the open documents show: their buildings and label anchors, or their
// ground grids when they hold neither (world coordinates); none with no document open.
struct SceneBox {
    AcGePoint3d min;
    AcGePoint3d max;
};
std::optional<SceneBox> SceneBounds(const HostState& state);
// Looks at the box's centre from the camera's present direction, from as far as the box's sphere
// needs to fill a view of that size (its narrower side).
ViewCamera Fit(const ViewCamera& camera, const SceneBox& box, uint32_t viewWidth, uint32_t viewHeight);

// A label's anchor (world coordinates) and the depth up to which it shows; none: at any depth.
struct LabelAnchor {
    AcGePoint3d point;
    std::optional<double> maxDistance;
};
std::vector<LabelAnchor> LabelAnchors(const HostState& state);
// As Fit, then nearer where that shows more of the labels: of the distances from the fitted one
// down to a tenth of it, the farthest at which the most anchors lie in the view within their
// display distance.
ViewCamera FitShowingLabels(const ViewCamera& camera, const SceneBox& box,
                            const std::vector<LabelAnchor>& labels, uint32_t viewWidth, uint32_t viewHeight);
// Looks at the label from the camera's present direction, from no farther than now and near
// enough that it shows: within its display distance (kWithinDisplayDistance of it), at most
// kLabelViewDistance away and at least kNearestLabelView.
inline constexpr double kLabelViewDistance = 150.0;
inline constexpr double kWithinDisplayDistance = 0.6;
inline constexpr double kNearestLabelView = 5.0;
ViewCamera LookAtLabel(const ViewCamera& camera, const LabelAnchor& label);
// The camera a flight from `from` to `to` shows at t (0 to 1 of its time): eased in and out.
ViewCamera Between(const ViewCamera& from, const ViewCamera& to, double t);
// Turns the camera about the target so that the view looks north (+y) with the same tilt and distance.
ViewCamera NorthUp(const ViewCamera& camera);

}  // namespace korax::host::viewer
