/*
 * Carries one mark of a measuring tool through its steps: ready the scene group, add the marker,
 * then build a text, project its anchor and add or move the text. The depth that
 * ProjectMeasureAnchor gives is handed on to ShowMeasureText or MoveMeasureText, where its sign
 * alone decides hiding. Nothing is kept here between calls; the ids belong to the caller, and text
 * height and colours are read again at each use.
 */
#include "plugin/overlays/view_position_markers.h"

#include "plugin/overlays/position_model.h"
#include "plugin/settings/cached_settings.h"
#include "sdk/interfaces.h"
#include "sdk/label_rules.h"
#include "sdk/scene_records.h"

namespace KORAXAppLabel {

namespace {

// The value CreateGroup is given; its meaning is the host's.
constexpr bool kCreateGroupValue = true;

}  // namespace

bool PrepareMarkerGroup(ISceneObjectService& scene, GUID& groupId) {
    if (IsNullGuid(groupId)) {
        // Stored before the host is asked, so after a refused creation the next call finds an id,
        // fails to make it current and creates the group under that same id.
        groupId = NewGuid();
    } else if (scene.SetCurrentGroup(groupId)) {
        return true;
    }
    return scene.CreateGroup(groupId, kCreateGroupValue);
}

bool AddPointMarker(ISceneObjectService& scene, const AcGePoint3d& point, bool withCross, GUID& id) {
    id = NewGuid();
    SceneModelNode node;
    BuildPositionModel(node, point.x, point.y, point.z, kMarkerSize, withCross);
    // The id keeps the names of markers built from one template apart.
    node.name += u"_";
    node.name += GuidToString(id);
    return scene.AddModel(node, id);
}

AcGeVector3d ReadOriginOffset(const HostInterfaceTable& host) {
    AcGeVector3d offset;
    if (host.modelTree) host.modelTree->GetOriginOffset(offset);
    return offset;
}

TextItem MakeMeasureText(const AcGePoint3d& screenPoint, const CString& text, uint32_t mode) {
    TextItem item;
    item.position = screenPoint;
    item.text = text;
    item.height = ReadSweepTextHeight();
    item.color = ReadTextColors().text;
    item.mode = mode;
    return item;
}

bool ProjectMeasureAnchor(IScreenObjectService& screen, const AcGePoint3d& world, AcGePoint3d& screenPoint,
                          double& depth) {
    if (screen.ProjectPoint(world, screenPoint, depth)) return true;
    screenPoint = AcGePoint3d(LabelRules::kOutOfView, LabelRules::kOutOfView, 0.0);
    depth = -1.0;
    return false;
}

void ShowMeasureText(IScreenObjectService& screen, const TextItem& item, const GUID& id, double depth) {
    screen.AddText(item, ReadTextColors().background, id);
    screen.SetObjectHidden(id, depth < 0.0);
}

bool MoveMeasureText(IScreenObjectService& screen, const TextItem& item, const GUID& id, double depth) {
    if (!screen.MoveText(id, item, ReadTextColors().background)) return false;
    // Set both ways: a depth of 0 or more shows a text that an earlier pass hid.
    screen.SetObjectHidden(id, depth < 0.0);
    return true;
}

}  // namespace KORAXAppLabel
