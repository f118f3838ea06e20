#pragma once
// The label screen refresh: a view-anchored label's picture object follows its anchor's screen
// position, is moved out of the view (to -2, -2) when the label is beyond its display distance,
// behind the camera or switched off by the other-labels option, and a signboard's hover rectangle
// follows it, keeping the hover list ordered by depth for the sweep label.
//
// What a caller may rely on:
// - Each label costs one projection and one move; the picture itself is never sent again.
// - The hover list stays in the order a stable sort by increasing depth would give after every
//   label (entries of equal depth keep their order), at a cost proportional to how far the
//   label's entry moves in that order, not to the length of the list.

#include <list>
#include <memory>

#include "plugin/core/label_registry.h"

namespace KORAXAppLabel {

// The placement of one placed label. True when its object was moved (a signboard without a
// hover entry included); false when host interface p1 or p4 is missing, the projection or the
// move failed, or the label is of neither kind 0 nor 1. Callers may ignore the result.
bool RefreshLabelPlacement(const PlacedLabel& record, bool labelsHidden);

// The hover entries of the registry by object id, for a pass over many labels: finding a
// signboard's entry then costs the same however long the list is. The index notices when the
// document reload or the host's scene start-up rebuilt the hover list and indexes it again.
class HoverIndex {
  public:
    HoverIndex();
    ~HoverIndex();
    HoverIndex(const HoverIndex&) = delete;
    HoverIndex& operator=(const HoverIndex&) = delete;

    // The entry of that object in the registry's hover list, or the list's end.
    std::list<HoverEntry>::iterator Find(LabelRegistry& registry, const GUID& objectId);

  private:
    struct Table;
    std::unique_ptr<Table> table_;
};

// As above, finding the hover entry through index.
bool RefreshLabelPlacement(const PlacedLabel& record, bool labelsHidden, HoverIndex& index);

// Moves entry, the one entry of list whose depth may have changed, to where a stable sort by
// increasing depth puts it: after every entry of smaller depth, before every entry of greater
// depth, and among equal depths where it stood. The other entries must be in depth order.
void MoveToDepthOrder(std::list<HoverEntry>& list, std::list<HoverEntry>::iterator entry);

// Counts the document reloads of the process; the hover index compares it to know that the hover
// list was rebuilt. Called by the reload after it has cleared the hover list.
void NoteHoverListRebuilt();

}  // namespace KORAXAppLabel
