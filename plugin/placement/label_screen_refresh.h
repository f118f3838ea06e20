#pragma once
// The label screen refresh: a view-anchored label's picture object follows its anchor's screen
// position, is moved out of the view (to -2, -2) when the label is beyond its display distance,
// behind the camera or switched off by the other-labels option, and a signboard's hover rectangle
// follows it, keeping the hover list ordered by depth for the hover text.
//
// What a caller may rely on:
// - Each label costs one projection and one move; the picture itself is never sent again.
// - A host call that rebuilds the labels (PlacedLabels::Generation changes) ends the work on
//   the label in hand: no further host call names it, since its picture and node went with its
//   build. The pass goes on with the next id of the rebuilt table.
// - The hover list stays in the order a stable sort by increasing depth would give after every
//   label (entries of equal depth keep their order; see HoverDepthBefore for NaN depths). A
//   signboard reaches its hover entry through the record's hoverSlot, checked against the
//   object id (else by the object id), and its move in depth order costs O(1) (HoverList).
// - The pass reads each label's record in place, watching the table (RebuildWatch) through every
//   host call instead of copying the record, and moves every picture with one item of its own,
//   into which the host projects the anchor.

#include "plugin/state/label_registry.h"

namespace KORAXAppLabel {

class PluginContext;

// The placement of one placed label. True when its object was moved (a signboard without a
// hover entry included); false when host interface p1 or p4 is missing, the projection or the
// move failed, or the label is of neither kind 0 nor 1. Callers may ignore the result. label is
// the caller's (PlacedLabels::Label gives one of the registry's).
bool RefreshLabelPlacement(const PlacedLabel& label, bool labelsHidden);

// RefreshLabelPlacement for every placed label of the registry, in stored order (the count is
// re-read whenever a host call delivered messages that rebuilt the labels).
void RefreshLabelPlacements(PluginContext& context, bool labelsHidden);

// Screen mode after a reload: when the readability pass has work, one refresh of every placed
// label inside a frame, so that a document opens decluttered.
void RefreshPlacedLabelsForReadability(PluginContext& context, bool labelsHidden);

}  // namespace KORAXAppLabel
