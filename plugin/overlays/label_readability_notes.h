#pragma once
// What the placing passes note for the readability pass (label_readability.h): a placed label or
// a label model as its pass left it.

#include "plugin/overlays/label_readability.h"
#include "plugin/state/label_registry.h"

namespace KORAXAppLabel {

// A placed label after the screen refresh moved it; hidden: the refresh's own verdict.
LabelOnScreen ScreenLabelOnScreen(const PlacedLabelRecord& record, const AcGePoint3d& screen, double depth,
                                  bool hidden);

// A label model after the three-dimensional update found its anchor at screen (depth in front of
// the camera); inReach: its distance rule shows it. The rectangle has the model's picture size in
// pixels, as the update scales it, centred above the anchor.
LabelOnScreen ModelLabelOnScreen(const LabelModel& model, size_t index, const AcGePoint3d& screen,
                                 double depth, bool inReach);

// Screen mode after a reload: when the readability pass has work, one refresh of every placed
// label inside a frame, so that a document opens decluttered.
void RefreshPlacedLabelsForReadability(bool labelsHidden);

}  // namespace KORAXAppLabel
