#include "plugin/placement/label_update.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "plugin/overlays/label_readability.h"
#include "plugin/overlays/label_readability_notes.h"
#include "plugin/overlays/model_hover.h"
#include "plugin/state/host_call.h"
#include "plugin/state/host_metrics.h"
#include "plugin/state/host_table.h"
#include "plugin/state/label_registry.h"

namespace KORAXAppLabel {

namespace {

// The camera record's defaults, with the field of view worked out once for the process.
ViewCamera DefaultCamera() {
    static const double kDefaultAngle = 0.5 * std::acos(-1.0);
    ViewCamera camera;
    camera.eye = AcGePoint3d(0.0, 0.0, 0.0);
    camera.target = AcGePoint3d(100.0, 0.0, 0.0);
    camera.angle = kDefaultAngle;
    camera.flag = 0;
    camera.up = AcGeVector3d(0.0, 0.0, 1.0);
    return camera;
}

// Shows or hides a label by its display distance; inReach is false when the label is out of reach
// (or hidden by the scene tree) and must not be placed. False when a host call rebuilt the models.
// The record is a copy: a host call may deliver messages that change the registry.
bool ApplyDistanceRule(const HostInterfaceTable& host, RebuildWatch<LabelModelList>& models,
                       const LabelModelRecord& model, LabelRegistry& registry, size_t id, double depth,
                       bool& inReach) {
    inReach = true;
    if (!model.limitDistance || (model.kind != LabelKind::FixedLabel && model.kind != LabelKind::Signboard))
        return true;
    const bool shown = depth <= model.maxDistance && !model.hidden;
    inReach = shown;
    if (!models.Call([&] { host.sceneObjects->SetObjectHidden(model.objectId, !shown); })) return false;
    if (model.kind != LabelKind::FixedLabel) return true;
    return models.Call(
        [&] { host.modelTree->SetModelHidden(registry.labelModels.Strings(id).nodeName, !shown, true); });
}

// Writes a label's spot when the label's turn of the loop ends, however it ends.
struct KeepSpot {
    std::vector<ModelSpot>& spots;
    size_t id;
    const ModelSpot& spot;
    ~KeepSpot() {
        if (spots.size() <= id) spots.resize(id + 1);
        spots[id] = spot;
    }
};

}  // namespace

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
    if (!host.modelTree || !host.view || !host.screenObjects || !host.sceneObjects) return false;
    AcGeVector3d offset;
    host.modelTree->GetOriginOffset(offset);
    const bool collecting = BeginLabelFrame(LabelFrameMode::Model);
    ModelFrameSizes sizes;
    LabelFrameViewPixels(sizes.viewWidth, sizes.viewHeight);
    sizes.clientHeight = std::max(1, GetHostWindowMetrics().clientHeight);
    // The vector stays; its elements move when a host call starts another update or models are
    // added, so they are reached by index after every call.
    std::vector<ModelSpot>& spots = BeginModelSpots(registry.labelModels.size(), sizes);

    // A label whose points cannot be projected (one in the plane through the eye) is left as it
    // was, as one whose camera cannot be read, and the pass goes on with the next.
    bool everyProjected = true;
    // Indexed with the count re-read on every pass: a host call may deliver messages that rebuild
    // the models. The label in hand then went with its build; the pass goes on with the next id.
    for (size_t i = 0; i < registry.labelModels.size(); ++i) {
        RebuildWatch models(registry.labelModels);
        // A rebuilt table's label at this id is not this one: it gets no spot from this frame.
        const auto dropSpot = [&spots, i] {
            if (i < spots.size()) spots[i] = ModelSpot{};
        };
        const LabelModelRecord model = registry.labelModels[i];
        const AcGePoint3d anchor = model.position + offset;

        ViewCamera camera = DefaultCamera();
        bool cameraRead = false;
        if (!models.Call([&] { cameraRead = host.view->GetViewCamera(camera); })) {
            dropSpot();
            continue;
        }
        if (spots.size() <= i) spots.resize(i + 1);
        if (!cameraRead) {
            spots[i] = ModelSpot{};
            continue;
        }

        // The spots are written once per frame, in order, well after the last frame: asked for
        // ahead, their lines are there when the spot is written.
        if (i + 8 < spots.size()) __builtin_prefetch(&spots[i + 8], 1);
        // The signboard entries lie where the reload allocated them: asked for ahead as well.
        if (const SignboardModelEntry* ahead = registry.ResolvedSignboardModelOf(i + 4))
            ahead->PrefetchPlacement();
        ModelSpot spot;
        spot.noted = true;
        bool projected = false;
        if (!models.Call(
                [&] { projected = host.screenObjects->ProjectPoint(anchor, spot.screen, spot.depth); })) {
            dropSpot();
            continue;
        }
        if (!projected) {
            everyProjected = false;
            spots[i] = ModelSpot{};
            continue;
        }
        bool inReach = true;
        if (!ApplyDistanceRule(host, models, model, registry, i, spot.depth, inReach)) {
            dropSpot();
            continue;
        }
        spot.shown = inReach && !model.hidden && spot.depth > 0.0;
        // Kept when the label is done: copied right after the host wrote it, the point would
        // wait for the host's stores to land.
        const KeepSpot keep{spots, i, spot};
        if (!inReach) continue;

        AcGeMatrix3d rotation;
        const bool turned = BillboardRotation(camera, rotation);
        const AcGeMatrix3d turn = AcGeMatrix3d::translation(anchor.asVector()) * rotation;
        AcGePoint3d bottomOnScreen;
        AcGePoint3d topOnScreen;
        double depth = 0.0;
        bool cornersProjected = false;
        if (!models.Call([&] {
                cornersProjected =
                    host.screenObjects->ProjectPoint(turn * model.bottomLeft, bottomOnScreen, depth) &&
                    host.screenObjects->ProjectPoint(turn * model.topLeft, topOnScreen, depth);
            })) {
            dropSpot();
            continue;
        }
        if (!cornersProjected) {
            everyProjected = false;  // shown or hidden as decided, placed where it was
            continue;
        }
        const double edge = (bottomOnScreen.y - topOnScreen.y) * GetHostWindowMetrics().clientHeight;
        const double scale = model.pictureHeight / edge;
        if (!turned || !std::isfinite(scale)) continue;

        const AcGeMatrix3d placement = turn * AcGeMatrix3d::scaling(scale);
        // The entry of the model placed, unless the host's call rebuilt the models.
        if (!models.Call([&] { host.sceneObjects->SetNodeTransform(model.objectId, placement); })) {
            dropSpot();
            continue;
        }
        if (SignboardModelEntry* entry = registry.SignboardModelOf(i)) entry->Place(placement);
    }
    // Every model the pass ended with has its spot.
    if (spots.size() > registry.labelModels.size()) spots.resize(registry.labelModels.size());
    if (collecting) {
        for (size_t i = 0; i < spots.size(); ++i) {
            if (spots[i].noted)
                NoteLabelOnScreen(ModelLabelOnScreen(registry.labelModels[i], i, spots[i], sizes));
        }
    }
    FinishLabelFrame();
    FinishModelSpots(registry);
    return everyProjected;
}

}  // namespace KORAXAppLabel
