/*
 * Passes lookups and moves on to the registry's hover list, keeping no state of its own.
 */
#include "plugin/placement/hover_order.h"

namespace KORAXAppLabel {

HoverList::iterator HoverIndex::Find(LabelRegistry& registry, const GUID& objectId) {
    return registry.hoverList.FindObject(objectId);
}

void HoverIndex::MoveToDepthOrder(LabelRegistry& registry, HoverList::iterator entry) {
    // The list's end has no slot, so a failed Find may be passed straight in.
    if (entry == registry.hoverList.end()) return;
    registry.hoverList.MoveToDepthOrder(entry.slot());
}

}  // namespace KORAXAppLabel
