#pragma once
// HoverIndex: a signboard's hover entry found by its picture object, for callers that do not
// know the entry's slot, and moved to its place in depth order.
//
// What a caller may rely on:
// - After MoveToDepthOrder the hover list reads exactly what a stable sort of the whole list by
//   HoverDepthBefore gives: after every entry of smaller depth, before every entry of greater
//   depth, and among equal depths where it stood (HoverList works the order out lazily).
// - Find never returns an entry of a list that has been cleared since.

#include "platform/guid.h"
#include "plugin/state/label_registry.h"

namespace KORAXAppLabel {

class HoverIndex {
  public:
    // The entry of that object in the registry's hover list, or the list's end. With several
    // entries of one object, the one that stood first when the list was indexed.
    HoverList::iterator Find(LabelRegistry& registry, const GUID& objectId);

    // Moves entry, the one entry of the registry's hover list whose depth has just changed, to
    // its place in depth order (see above).
    void MoveToDepthOrder(LabelRegistry& registry, HoverList::iterator entry);
};

}  // namespace KORAXAppLabel
