/*
 * Turns clicks and pointer moves into measurements kept in one DistanceState, whose measuring flag
 * decides whether a click starts a measurement or finishes the last one. Between the two clicks,
 * each successful move shifts the second marker and replaces the rubber band; the finishing click
 * swaps both for a final marker and line and adds the text. Because host calls can re-enter these
 * handlers, they work on copies, write results back, and first check that the last measurement is
 * still theirs. RefreshDistanceTexts later projects the stored anchors again as the view changes.
 */
#include "plugin/overlays/distance_readout.h"

#include <cstddef>
#include <utility>

#include "plugin/base/plugin_context.h"
#include "plugin/overlays/picture_objects.h"
#include "plugin/overlays/pointer_ground.h"
#include "plugin/overlays/view_position_markers.h"
#include "plugin/state/host_table.h"
#include "sdk/interfaces.h"

namespace KORAXAppLabel {

namespace {

// A corner closer than this to either end is not marked.
constexpr AcGeTol kCornerTolerance{0.6, 0.6};

// An all-zero id means the object was never created, so the host is not called for it.
void RemoveSceneObject(ISceneObjectService& scene, const GUID& id) {
    if (!IsNullGuid(id)) scene.DeleteObject(id);
}

void RemoveRubberBand(ISceneObjectService& scene, DistanceState& state) {
    // The ids leave the state before the first host call, so a handler that runs during a delete
    // does not find and delete the same lines again.
    const std::vector<GUID> lines = std::move(state.rubberBandLineIds);
    state.rubberBandLineIds.clear();
    for (const GUID& line : lines) scene.DeleteObject(line);
}

// Whether the state's last measurement is still the one a handler started working on: a host
// call may have delivered a message that removed or replaced it.
bool IsLastMeasurement(const DistanceState& state, size_t count, const GUID& firstMarkerId) {
    // Callers pass a count of at least one, so equal sizes also guarantee that back() has an
    // element. The marker id tells apart a measurement that was removed and replaced by another,
    // where the count alone would match.
    return state.measurements.size() == count && state.measurements.back().firstMarkerId == firstMarkerId;
}

// The second click: the second point, the final line, the corner marker and the text.
void FinishMeasurement(const HostInterfaceTable& host, DistanceState& state, const GUID& markerId,
                       const AcGePoint3d& point) {
    const size_t count = state.measurements.size();
    DistanceMeasurement m = state.measurements.back();
    // This is the marker that followed the pointer. The click made its own marker at the final
    // point, so the old one is deleted; it is null when no move came between the clicks.
    const GUID previousSecond = m.secondMarkerId;
    m.secondMarkerId = markerId;
    m.secondPoint = point;
    state.measurements.back() = m;
    RemoveSceneObject(*host.sceneObjects, previousSecond);
    RemoveRubberBand(*host.sceneObjects, state);

    AcGePoint3d anchor;
    CString text;
    uint32_t textMode = m.textItem.mode;
    // Passing false keeps the line out of the rubber-band list, so later redraws do not remove it.
    // On failure the text stays empty and the anchor is the second point.
    const bool drawn = DrawDistance(state, m, false, anchor, text, textMode);
    if (!IsLastMeasurement(state, count, m.firstMarkerId)) return;
    state.measurements.back().cornerPoint = m.cornerPoint;

    // In height mode, P1 (0,0,0) and P2 (3,4,0.5) give the corner (0,0,0.5), which is 0.5 from P1
    // and gets no marker. With P2 at height 2 the corner is 2 from P1 and 5 from P2, so it is
    // marked.
    if (drawn && state.mode != kDistanceModeStraight &&
        !m.cornerPoint.isEqualTo(m.firstPoint, kCornerTolerance) &&
        !m.cornerPoint.isEqualTo(m.secondPoint, kCornerTolerance)) {
        const bool added = AddPointMarker(*host.sceneObjects, m.cornerPoint, false, m.cornerMarkerId);
        if (!IsLastMeasurement(state, count, m.firstMarkerId)) return;
        state.measurements.back().cornerMarkerId = m.cornerMarkerId;
        if (!added) return;
    }

    const GUID textId = NewGuid();
    PrepareOverlayLayer(*host.screenObjects, kDistancePositionLayer, kDistancePositionLayerOrder);
    AcGePoint3d screenPoint;
    double depth = 0.0;
    // An anchor the view cannot project yet gives a hidden text, which the refresh pass places.
    ProjectMeasureAnchor(*host.screenObjects, anchor, screenPoint, depth);
    const TextItem item = MakeMeasureText(screenPoint, text, textMode);
    ShowMeasureText(*host.screenObjects, item, textId, depth);
    if (!IsLastMeasurement(state, count, m.firstMarkerId)) return;
    // The reference is taken only after the last host call and check. The anchor is stored along
    // with the text because the refresh pass needs it to find the new screen position.
    DistanceMeasurement& stored = state.measurements.back();
    stored.textId = textId;
    stored.textItem = item;
    stored.textAnchor = anchor;
}

}  // namespace

void DistanceClick(DistanceState& state) {
    const HostInterfaceTable host = GetHostInterfaceTable();
    if (!state.active || !host.view || !host.screenObjects || !host.sceneObjects) return;
    AcGePoint3d point;
    if (!FindPointUnderPointer(host, point, state.groupId)) return;
    // The group has to exist before the marker is added. A failure here or in the marker leaves
    // the measurement list and the measuring flag as they were.
    if (!PrepareMarkerGroup(*host.sceneObjects, state.groupId)) return;
    GUID markerId;
    if (!AddPointMarker(*host.sceneObjects, point, true, markerId)) return;

    // The empty test also covers a measuring flag left set with no measurement behind it: the
    // click then starts a new one instead of reading back() of an empty list.
    if (!state.measuring || state.measurements.empty()) {
        DistanceMeasurement m;
        m.firstMarkerId = markerId;
        m.firstPoint = point;
        state.measurements.push_back(std::move(m));
        state.measuring = true;
        return;
    }
    // Cleared before the host calls that finish the measurement, so a pointer move delivered
    // meanwhile returns early and draws no new rubber band.
    state.measuring = false;
    FinishMeasurement(host, state, markerId, point);
}

void DistancePointerMove(DistanceState& state) {
    const HostInterfaceTable host = GetHostInterfaceTable();
    if (!state.active || !state.measuring || state.measurements.empty() || !host.view ||
        !host.screenObjects || !host.sceneObjects) {
        return;
    }
    AcGePoint3d point;
    if (!FindPointUnderPointer(host, point, state.groupId)) return;
    // The list is tested again because preparing the group calls the host, which may have led to
    // its being emptied.
    if (!PrepareMarkerGroup(*host.sceneObjects, state.groupId) || state.measurements.empty()) return;

    const size_t count = state.measurements.size();
    DistanceMeasurement m = state.measurements.back();
    m.secondPoint = point;
    state.measurements.back().secondPoint = point;
    // Only the first move creates the second marker; later moves find its id and just shift it.
    if (IsNullGuid(m.secondMarkerId)) {
        const bool added = AddPointMarker(*host.sceneObjects, m.firstPoint, true, m.secondMarkerId);
        if (!IsLastMeasurement(state, count, m.firstMarkerId)) return;
        state.measurements.back().secondMarkerId = m.secondMarkerId;
        if (!added) return;
    }

    // The second marker was built at the first point: it follows the pointer by a translation.
    const AcGeMatrix3d follow = AcGeMatrix3d::translation(m.secondPoint - m.firstPoint);
    // The translation spans the whole way from the first point, not the step since the last move:
    // from (10,0,0) to (13,4,0) it is (3,4,0). If the host refuses it, the old rubber band stays.
    if (!host.sceneObjects->SetObjectTransform(m.secondMarkerId, follow, 0)) return;
    RemoveRubberBand(*host.sceneObjects, state);
    AcGePoint3d anchor;
    CString text;
    uint32_t textMode = 0;
    // Passing true lists the new line for removal at the next move. Of the results only the corner
    // point is kept, as the text appears with the second click.
    DrawDistance(state, m, true, anchor, text, textMode);
    if (IsLastMeasurement(state, count, m.firstMarkerId))
        state.measurements.back().cornerPoint = m.cornerPoint;
}

void CancelDistanceMeasurement(DistanceState& state) {
    const HostInterfaceTable host = GetHostInterfaceTable();
    if (!state.active || state.shown || !host.view || !host.sceneObjects || !state.measuring ||
        state.measurements.empty()) {
        return;
    }
    // The measurement is taken out of the state and the flag cleared before any delete, so a
    // handler that runs during those calls no longer sees it.
    const DistanceMeasurement m = std::move(state.measurements.back());
    state.measurements.pop_back();
    state.measuring = false;
    RemoveSceneObject(*host.sceneObjects, m.firstMarkerId);
    RemoveSceneObject(*host.sceneObjects, m.secondMarkerId);
    RemoveSceneObject(*host.sceneObjects, m.cornerMarkerId);
    RemoveRubberBand(*host.sceneObjects, state);
}

void RefreshDistanceTexts(DistanceState& state) {
    const HostInterfaceTable host = GetHostInterfaceTable();
    if ((!state.active && !state.shown) || !host.view || !host.screenObjects) return;
    PrepareOverlayLayer(*host.screenObjects, kDistancePositionLayer, kDistancePositionLayerOrder);
    for (size_t i = 0; i < state.measurements.size(); ++i) {
        // A measurement without a text, such as the one still in progress, has nothing to move.
        if (IsNullGuid(state.measurements[i].textId)) continue;
        AcGePoint3d screenPoint;
        double depth = 0.0;
        // A text whose anchor cannot be projected is hidden; the others move all the same.
        ProjectMeasureAnchor(*host.screenObjects, state.measurements[i].textAnchor, screenPoint, depth);
        // The projection is a host call and may have shortened the list, so the index is checked
        // again before it is used.
        if (i >= state.measurements.size()) break;
        DistanceMeasurement& m = state.measurements[i];
        m.textItem.position = screenPoint;
        // Item and id are copied so that the host call below does not depend on an element that
        // may be moved or erased.
        const TextItem item = m.textItem;
        const GUID textId = m.textId;
        MoveMeasureText(*host.screenObjects, item, textId, depth);
    }
}

void RemoveDistanceMeasurements(DistanceState& state) {
    const HostInterfaceTable host = GetHostInterfaceTable();
    if (!host.view || !host.screenObjects) return;
    host.screenObjects->DeleteLayer(kDistancePositionLayer);
    // The group and the style were made through p5; without it the plug-in can remove neither.
    if (host.sceneObjects) {
        if (!IsNullGuid(state.groupId)) {
            // The id is reset before the host call, so a nested removal does not delete the group
            // twice. The markers and lines go with the group.
            const GUID group = std::exchange(state.groupId, GUID_NULL);
            host.sceneObjects->DeleteGroup(group);
        }
        if (!IsNullGuid(state.lineStyleId)) {
            const GUID style = std::exchange(state.lineStyleId, GUID_NULL);
            host.sceneObjects->DeleteMaterial(style);
        }
    }
    // The records are dropped even without p5, so no text is refreshed on the deleted layer.
    state.measurements.clear();
    // The rubber band went with the group, and nothing is being measured any more.
    state.rubberBandLineIds.clear();
    state.measuring = false;
}

DistanceState& GetDistanceState() {
    return CurrentPluginContext().Get<DistanceState>();
}

}  // namespace KORAXAppLabel
