/*
 * Keeps a list of marked points, each shown as a crossed marker in the scene and a coordinate text
 * on an overlay layer. Adding a mark finds the point under the pointer, places the marker and then
 * the text. The texts live in screen space, so a refresh pass projects their anchors again, while
 * the markers need no such pass. Removal drops the layer and the marker group as a whole, then
 * empties the list.
 */
#include "plugin/overlays/view_position.h"

#include <cstddef>

#include "plugin/base/plugin_context.h"
#include "plugin/overlays/picture_objects.h"
#include "plugin/overlays/pointer_ground.h"
#include "plugin/overlays/view_position_markers.h"
#include "plugin/state/host_table.h"
#include "sdk/interfaces.h"

namespace KORAXAppLabel {

namespace {

constexpr uint32_t kViewPositionTextMode = 6;

// Three decimals, so x = 1.23456 reads "X:1.235".
CString PositionText(const AcGePoint3d& point) {
    CString text;
    text.Format(u"X:%.3f Y:%.3f Z:%.3f", point.x, point.y, point.z);
    return text;
}

}  // namespace

// The steps that can fail come first, and the mark joins the list last; a failure on the way
// leaves the list as it was.
void AddViewPositionMark(ViewPositionState& state) {
    const HostInterfaceTable host = GetHostInterfaceTable();
    if (!state.placing || !host.view || !host.screenObjects || !host.sceneObjects) return;
    ViewPositionMark mark;
    // Passing the group's id keeps the search from hitting the cubes of earlier marks.
    if (!FindPointUnderPointer(host, mark.point, state.groupId)) return;
    if (!PrepareMarkerGroup(*host.sceneObjects, state.groupId)) return;
    if (!AddPointMarker(*host.sceneObjects, mark.point, true, mark.modelId)) return;

    mark.textId = NewGuid();
    mark.text = PositionText(mark.point);
    // The anchor sits above the point, but the text shows the point's own z. It is stored in
    // document coordinates and the origin offset is added only for projection: x = 100 with an
    // offset of 5000 is projected at 5100.
    mark.textAnchor = mark.point + AcGeVector3d(0.0, 0.0, kViewPositionTextRise);
    PrepareOverlayLayer(*host.screenObjects, kViewPositionLayer, kViewPositionLayerOrder);
    AcGePoint3d screenPoint;
    double depth = 0.0;
    // An anchor the view cannot project yet gives a hidden text, which the refresh pass places.
    ProjectMeasureAnchor(*host.screenObjects, mark.textAnchor + ReadOriginOffset(host), screenPoint, depth);
    ShowMeasureText(*host.screenObjects, MakeMeasureText(screenPoint, mark.text, kViewPositionTextMode),
                    mark.textId, depth);
    state.marks.push_back(std::move(mark));
}

void RefreshViewPositionTexts(ViewPositionState& state) {
    const HostInterfaceTable host = GetHostInterfaceTable();
    if ((!state.placing && !state.shown) || !host.view || !host.screenObjects) return;
    PrepareOverlayLayer(*host.screenObjects, kViewPositionLayer, kViewPositionLayerOrder);
    // Read once per pass, so that all texts of the pass are placed with the same offset.
    const AcGeVector3d offset = ReadOriginOffset(host);
    for (size_t i = 0; i < state.marks.size(); ++i) {
        const GUID textId = state.marks[i].textId;
        if (IsNullGuid(textId)) continue;
        AcGePoint3d screenPoint;
        double depth = 0.0;
        // A text whose anchor cannot be projected is hidden; the others move all the same.
        ProjectMeasureAnchor(*host.screenObjects, state.marks[i].textAnchor + offset, screenPoint, depth);
        TextItem item;
        item.position = screenPoint;
        item.mode = kViewPositionTextMode;
        MoveMeasureText(*host.screenObjects, item, textId, depth);
    }
}

void RemoveViewPositionMarks(ViewPositionState& state) {
    const HostInterfaceTable host = GetHostInterfaceTable();
    // Leaving here keeps the list and the group id, so a later call can still remove everything.
    if (!host.view || !host.screenObjects) return;
    host.screenObjects->DeleteLayer(kViewPositionLayer);
    // The group was made through p5; without it there is nothing the plug-in can remove.
    if (host.sceneObjects && !IsNullGuid(state.groupId)) {
        const GUID group = state.groupId;
        // The state forgets the group before the host is asked to delete it, so it does not name a
        // group that is being removed.
        state.groupId = GUID_NULL;
        host.sceneObjects->DeleteGroup(group);
    }
    state.marks.clear();
}

ViewPositionState& GetViewPositionState() {
    return CurrentPluginContext().Get<ViewPositionState>();
}

}  // namespace KORAXAppLabel
