#pragma once
// The label screen refresh: a view-anchored label's picture object follows its anchor's screen
// position, is moved out of the view (to -2, -2) when the label is beyond its display distance,
// behind the camera or switched off by the other-labels option, and a signboard's hover rectangle
// follows it, keeping the hover list ordered by depth for the sweep label.
//
// What a caller may rely on:
// - Each label costs one projection and one move; the picture itself is never sent again.
// - The hover list stays in the order a stable sort by increasing depth would give after every
//   label (entries of equal depth keep their order; see HoverDepthBefore for NaN depths). With a
//   HoverIndex for the pass, finding and moving a signboard's entry cost O(log n) in the length
//   of the list.

#include "plugin/overlays/hover_order.h"
#include "plugin/state/label_registry.h"

namespace KORAXAppLabel {

// The placement of one placed label. True when its object was moved (a signboard without a
// hover entry included); false when host interface p1 or p4 is missing, the projection or the
// move failed, or the label is of neither kind 0 nor 1. Callers may ignore the result.
bool RefreshLabelPlacement(const PlacedLabel& record, bool labelsHidden);

// As above, finding and moving the hover entry through index, which the caller keeps for the
// whole pass.
bool RefreshLabelPlacement(const PlacedLabel& record, bool labelsHidden, HoverIndex& index);

}  // namespace KORAXAppLabel
