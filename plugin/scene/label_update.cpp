/*
 * Turns each label model to face the camera and scales it so that its picture keeps a fixed height
 * in pixels at whatever distance it stands. For each model the update projects the anchor, applies
 * the display distance, measures the turned left edge on screen and hands the host one combined
 * transform. A signboard's own mesh copy is then rebuilt with the same transform. Host calls may
 * change the registry, so the loop works from a copied placement and checks its index again after
 * such calls.
 */
#include "plugin/scene/label_update.h"

#include <cmath>

#include "plugin/overlays/label_readability.h"
#include "plugin/overlays/label_readability_notes.h"
#include "plugin/records/scene_model.h"
#include "plugin/state/host_metrics.h"
#include "plugin/state/host_table.h"
#include "plugin/state/label_registry.h"

namespace KORAXAppLabel {

namespace {

// The camera record's defaults, with the field of view worked out once for the process.
ViewCamera DefaultCamera() {
    // acos(-1) is pi, so the default angle is pi/2 radians, or 90 degrees.
    static const double kDefaultAngle = 0.5 * std::acos(-1.0);
    ViewCamera camera;
    camera.eye = AcGePoint3d(0.0, 0.0, 0.0);
    camera.target = AcGePoint3d(100.0, 0.0, 0.0);
    camera.angle = kDefaultAngle;
    camera.flag = 0;
    camera.up = AcGeVector3d(0.0, 0.0, 1.0);
    return camera;
}

// What the update reads of a label model, copied out before any host call: a call may deliver
// messages that change the registry.
struct ModelPlacement {
    bool hidden = false;
    LabelKind kind = LabelKind::FixedLabel;
    AcGePoint3d position;
    GUID objectId{};
    double pictureHeight = 0.0;
    AcGePoint3d topLeft;
    AcGePoint3d bottomLeft;
    bool limitDistance = false;
    double maxDistance = 0.0;

    explicit ModelPlacement(const LabelModel& model)
        : hidden(model.hidden),
          kind(model.kind),
          position(model.position),
          objectId(model.objectId),
          pictureHeight(model.pictureHeight),
          topLeft(model.topLeft),
          bottomLeft(model.bottomLeft),
          limitDistance(model.limitDistance),
          maxDistance(model.maxDistance) {}
};

// Shows or hides a label by its display distance. False when the label is out of reach (or
// hidden by the scene tree) and must not be placed.
bool ApplyDistanceRule(const HostInterfaceTable& host, const ModelPlacement& model, const CString& nodeName,
                       double depth) {
    // Labels without a limit, and models of other kinds, go on to placement with their visibility
    // in the host left untouched.
    if (!model.limitDistance || (model.kind != LabelKind::FixedLabel && model.kind != LabelKind::Signboard))
        return true;
    // The limit itself is still in reach: with a maximum of 50, depth 50 is shown and 50.1 is
    // hidden.
    const bool shown = depth <= model.maxDistance && !model.hidden;
    host.p5->SetObjectHidden(model.objectId, !shown);
    if (model.kind == LabelKind::FixedLabel) host.p1->SetModelHidden(nodeName, !shown, true);
    return shown;
}

// Starts from the untransformed template on each pass, because placement is the complete
// transform; applying it to the current node would pile one frame's turn and scale on the last.
// Only the first mesh is moved.
void RebuildSignboardNode(SignboardModelEntry& entry, const AcGeMatrix3d& placement) {
    SceneModelNode node = entry.templateNode;
    if (!node.meshes.empty()) {
        SceneMesh& mesh = node.meshes[0];
        const uint32_t count = GetVertexCount(mesh);
        for (uint32_t i = 0; i < count; ++i) GetVertex(mesh, i).position.transformBy(placement);
    }
    entry.currentNode = std::move(node);
}

}  // namespace

// Builds the axes that turn a flat label to the viewer: local x becomes right, y up, and z points
// from the target back to the eye. For an eye at the origin, a target at (100, 0, 0) and up (0, 0,
// 1), back is (-1, 0, 0) and right is (0, -1, 0). Looking along the up vector leaves no right
// axis; the result is then false and rotation is not written.
bool BillboardRotation(const ViewCamera& camera, AcGeMatrix3d& rotation) {
    const AcGeVector3d up = camera.up.normal(AcGeContext::gTol);
    const AcGeVector3d back = (camera.eye - camera.target).normal(AcGeContext::gTol);
    const AcGeVector3d right = up.crossProduct(back).normal(AcGeContext::gTol);
    if (right.isZeroLength(AcGeContext::gTol)) return false;
    rotation.setCoordSystem(AcGePoint3d::kOrigin, right, up, back);
    return true;
}

bool UpdateLabelModels(LabelRegistry& registry) {
    const HostInterfaceTable host = GetHostInterfaceTable();
    if (!host.p1 || !host.p2 || !host.p4 || !host.p5) return false;
    AcGeVector3d offset;
    host.p1->GetOriginOffset(offset);
    BeginLabelFrame(LabelFrameMode::Model);

    // Indexed with the count re-read on every pass: a host call may deliver messages that change
    // the models.
    for (size_t i = 0; i < registry.labelModels.size(); ++i) {
        const ModelPlacement model(registry.labelModels[i]);
        const AcGePoint3d anchor = model.position + offset;

        ViewCamera camera = DefaultCamera();
        // A camera the host cannot give skips just this label, while a failed projection below
        // ends the whole pass with false.
        if (!host.p2->GetViewCamera(camera)) continue;

        AcGePoint3d screen;
        double depth = 0.0;
        if (!host.p4->ProjectPoint(anchor, screen, depth)) return false;
        if (i >= registry.labelModels.size()) break;
        const bool inReach = ApplyDistanceRule(host, model, registry.labelModels[i].nodeName, depth);
        // Noted before the skip, so that labels out of reach are reported too.
        NoteLabelOnScreen(ModelLabelOnScreen(registry.labelModels[i], i, screen, depth, inReach));
        if (!inReach) continue;

        AcGeMatrix3d rotation;
        const bool turned = BillboardRotation(camera, rotation);
        // Rotates about the origin first and then moves to the anchor, so the model's corners must
        // be relative to its anchor.
        const AcGeMatrix3d turn = AcGeMatrix3d::translation(anchor.asVector()) * rotation;
        AcGePoint3d bottomOnScreen;
        AcGePoint3d topOnScreen;
        if (!host.p4->ProjectPoint(turn * model.bottomLeft, bottomOnScreen, depth)) return false;
        if (!host.p4->ProjectPoint(turn * model.topLeft, topOnScreen, depth)) return false;
        // Screen y is a fraction of the view and grows downwards, so bottom minus top is positive
        // for an upright label. With y 0.55 and 0.50 in a client height of 1000, the edge is 50
        // pixels; a picture height of 40 then gives scale 0.8.
        const double edge = (bottomOnScreen.y - topOnScreen.y) * GetHostWindowMetrics().clientHeight;
        const double scale = model.pictureHeight / edge;
        // An edge of zero length makes the scale infinite or NaN, which must not reach the host;
        // the label keeps its previous transform.
        if (!turned || !std::isfinite(scale)) continue;

        // The scaling applies first, about the local origin, so the anchor point stays where it
        // is.
        const AcGeMatrix3d placement = turn * AcGeMatrix3d::scaling(scale);
        host.p5->SetNodeTransform(model.objectId, placement);
        if (i >= registry.labelModels.size()) break;
        if (SignboardModelEntry* entry = registry.FindSignboardModel(registry.labelModels[i].groupName)) {
            RebuildSignboardNode(*entry, placement);
        }
    }
    FinishLabelFrame();
    return true;
}

}  // namespace KORAXAppLabel
