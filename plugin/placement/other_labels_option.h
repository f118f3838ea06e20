#pragma once
// The other-labels option (ShowOtherLabel "0": labels hidden) in three-dimensional mode: while it
// hides the labels, every label model's scene object and a fixed label's named model stay hidden,
// and the three-dimensional update, which would show the labels within their distance again,
// does not run.

namespace KORAXAppLabel {

class LabelRegistry;

// Hides every label model (its scene object; for a fixed label also its named model) and empties
// the hover list of the signboard models. Does nothing without host interface p5; the named models
// need p1.
void HideLabelModelsByOption(LabelRegistry& registry);

// The three-dimensional update when the option shows the labels (otherLabelsHidden false, as the
// listener keeps it); else HideLabelModelsByOption.
void UpdateLabelModelsByOption(bool otherLabelsHidden, LabelRegistry& registry);

}  // namespace KORAXAppLabel
