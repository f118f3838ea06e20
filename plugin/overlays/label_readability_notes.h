#pragma once
// What the placing passes note for the readability pass (label_readability.h): a placed label or
// a label model as its pass left it.

#include "plugin/overlays/label_readability.h"
#include "plugin/overlays/model_hover.h"
#include "plugin/state/label_registry.h"

namespace KORAXAppLabel {

// A placed label after the screen refresh moved it; hidden: the refresh's own verdict.
LabelOnScreen ScreenLabelOnScreen(const PlacedLabelRecord& record, const AcGePoint3d& screen, double depth,
                                  bool hidden);

// Label model id after the three-dimensional update found its anchor where spot says. The
// rectangle has the model's picture size in pixels, as the update scales it to the main window's
// client height, centred above the anchor, in fractions of the view the frame measured.
LabelOnScreen ModelLabelOnScreen(const LabelModelRecord& model, size_t id, const ModelSpot& spot,
                                 const ModelFrameSizes& sizes);

}  // namespace KORAXAppLabel
