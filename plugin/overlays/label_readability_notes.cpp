#include "plugin/overlays/label_readability_notes.h"

#include <algorithm>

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

LabelOnScreen ModelLabelOnScreen(const LabelModelRecord& model, size_t id, const ModelSpot& spot,
                                 const ModelFrameSizes& sizes) {
    LabelOnScreen label;
    label.objectId = model.objectId;
    label.kind = model.kind;
    label.depth = spot.depth;
    label.anchor = spot.screen;
    label.limitDistance = model.limitDistance;
    label.maxDistance = model.maxDistance;
    label.modelIndex = id;
    // The view shows the picture at its share of the client height, with its proportions.
    label.height = model.pictureHeight / sizes.clientHeight;
    // Picture pixels are first scaled from client height to view height, then divided by the
    // view's width. A 200 x 50 picture with client height 1000 and an 800 x 500 view gives height
    // 0.05 and width 0.125, which is 100 x 25 view pixels, still 4:1.
    label.width = model.pictureWidth * (sizes.viewHeight / sizes.clientHeight) / sizes.viewWidth;
    label.shown = spot.shown;
    return label;
}

}  // namespace KORAXAppLabel
