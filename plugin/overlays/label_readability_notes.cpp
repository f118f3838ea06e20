#include "plugin/overlays/label_readability_notes.h"

#include <algorithm>

#include "plugin/overlays/label_screen_refresh.h"
#include "plugin/state/host_metrics.h"
#include "plugin/state/singletons.h"

namespace KORAXAppLabel {

LabelOnScreen ScreenLabelOnScreen(const PlacedLabelRecord& record, const AcGePoint3d& screen, double depth,
                                  bool hidden) {
    LabelOnScreen label;
    label.objectId = record.objectId;
    label.kind = record.kind;
    label.depth = depth;
    label.anchor = screen;
    label.width = record.width;
    label.height = record.height;
    label.mode = static_cast<uint32_t>(record.mode);
    label.limitDistance = record.limitDistance;
    label.maxDistance = record.maxDistance;
    // A label a scene-tree command or the fixed-label switch hid is not on screen either.
    label.shown = !hidden && !record.hidden &&
                  (record.kind == LabelKind::Signboard || GetLabelRegistry().fixedLabelsShown);
    return label;
}

LabelOnScreen ModelLabelOnScreen(const LabelModel& model, size_t index, const AcGePoint3d& screen,
                                 double depth, bool inReach) {
    LabelOnScreen label;
    label.objectId = model.objectId;
    label.kind = model.kind;
    label.depth = depth;
    label.anchor = screen;
    label.limitDistance = model.limitDistance;
    label.maxDistance = model.maxDistance;
    label.modelIndex = index;
    // The update scales a label to its picture height in pixels of the main window's client
    // height; the view shows it at that share of its own height, with the picture's proportions.
    double viewWidth = 1.0;
    double viewHeight = 1.0;
    LabelFrameViewPixels(viewWidth, viewHeight);
    const double clientHeight = std::max(1, GetHostWindowMetrics().clientHeight);
    label.height = model.pictureHeight / clientHeight;
    label.width = model.pictureWidth * (viewHeight / clientHeight) / viewWidth;
    label.shown = inReach && !model.hidden && depth > 0.0;
    return label;
}

void RefreshPlacedLabelsForReadability(bool labelsHidden) {
    if (!BeginLabelFrame(LabelFrameMode::Screen)) return;
    RefreshLabelPlacements(labelsHidden);
    FinishLabelFrame();
}

}  // namespace KORAXAppLabel
