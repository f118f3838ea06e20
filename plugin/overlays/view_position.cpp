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

CString PositionText(const AcGePoint3d& point) {
    CString text;
    text.Format(u"X:%.3f Y:%.3f Z:%.3f", point.x, point.y, point.z);
    return text;
}

}  // namespace

void AddViewPositionMark(ViewPositionState& state) {
    const HostInterfaceTable host = GetHostInterfaceTable();
    if (!state.placing || !host.p2 || !host.p4 || !host.p5) return;
    ViewPositionMark mark;
    if (!FindPointUnderPointer(host, mark.point, state.groupId)) return;
    if (!PrepareMarkerGroup(*host.p5, state.groupId)) return;
    if (!AddPointMarker(*host.p5, mark.point, true, mark.modelId)) return;

    mark.textId = NewGuid();
    mark.text = PositionText(mark.point);
    mark.textAnchor = mark.point + AcGeVector3d(0.0, 0.0, kViewPositionTextRise);
    PrepareOverlayLayer(*host.p4, kViewPositionLayer, kViewPositionLayerOrder);
    AcGePoint3d screenPoint;
    double depth = 0.0;
    // An anchor the view cannot project yet gives a hidden text, which the refresh pass places.
    ProjectMeasureAnchor(*host.p4, mark.textAnchor + ReadOriginOffset(host), screenPoint, depth);
    ShowMeasureText(*host.p4, MakeMeasureText(screenPoint, mark.text, kViewPositionTextMode), mark.textId,
                    depth);
    state.marks.push_back(std::move(mark));
}

void RefreshViewPositionTexts(ViewPositionState& state) {
    const HostInterfaceTable host = GetHostInterfaceTable();
    if ((!state.placing && !state.shown) || !host.p2 || !host.p4) return;
    PrepareOverlayLayer(*host.p4, kViewPositionLayer, kViewPositionLayerOrder);
    const AcGeVector3d offset = ReadOriginOffset(host);
    for (size_t i = 0; i < state.marks.size(); ++i) {
        const GUID textId = state.marks[i].textId;
        if (IsNullGuid(textId)) continue;
        AcGePoint3d screenPoint;
        double depth = 0.0;
        // A text whose anchor cannot be projected is hidden; the others move all the same.
        ProjectMeasureAnchor(*host.p4, state.marks[i].textAnchor + offset, screenPoint, depth);
        TextItem item;
        item.position = screenPoint;
        item.mode = kViewPositionTextMode;
        MoveMeasureText(*host.p4, item, textId, depth);
    }
}

void RemoveViewPositionMarks(ViewPositionState& state) {
    const HostInterfaceTable host = GetHostInterfaceTable();
    if (!host.p2 || !host.p4) return;
    host.p4->DeleteLayer(kViewPositionLayer);
    // The group was made through p5; without it there is nothing the plug-in can remove.
    if (host.p5 && !IsNullGuid(state.groupId)) {
        const GUID group = state.groupId;
        state.groupId = GUID_NULL;
        host.p5->DeleteGroup(group);
    }
    state.marks.clear();
}

ViewPositionState& GetViewPositionState() {
    return CurrentPluginContext().Get<ViewPositionState>();
}

}  // namespace KORAXAppLabel
