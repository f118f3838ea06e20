#include "plugin/overlays/label_screen_refresh.h"

#include "plugin/overlays/label_readability_notes.h"
#include "plugin/state/host_table.h"
#include "plugin/state/singletons.h"
#include "sdk/screen_records.h"

namespace KORAXAppLabel {

namespace {

// Where a hidden label's picture goes: outside the view in x and y.
constexpr double kOutsideView = -2.0;

bool InsideView(const AcGePoint3d& screen) {
    return screen.x >= 0.0 && screen.x <= 1.0 && screen.y >= 0.0 && screen.y <= 1.0;
}

// A visible signboard's hover entry: its rectangle keeps its size and gets the anchor as its
// bottom centre, and the entry takes its place in depth order.
void FollowAnchor(HoverList& list, uint32_t slot, const AcGePoint3d& screen, double depth) {
    HoverEntry& entry = list.Slot(slot);
    entry.hidden = false;
    const double width = entry.maxX - entry.minX;
    const double height = entry.maxY - entry.minY;
    entry.minX = screen.x - width / 2.0;
    entry.maxX = screen.x + width / 2.0;
    entry.minY = screen.y - height;
    entry.maxY = screen.y;
    entry.z = screen.z;
    entry.depth = depth;
    list.MoveToDepthOrder(slot);
}

// The slot of the signboard's hover entry: the record's own when it holds that object's entry,
// else looked up by the object; kNoHoverSlot when there is none.
uint32_t HoverSlotOf(HoverList& list, uint32_t slot, const GUID& objectId) {
    if (slot < list.size() && list.Slot(slot).objectId == objectId) return slot;
    const HoverList::iterator found = list.FindObject(objectId);
    return found == list.end() ? kNoHoverSlot : found.slot();
}

// One label's placement, with the host's pointers as the stored table holds them now.
inline bool PlaceLabel(LabelRegistry& registry, const PlacedLabel& record, bool labelsHidden) {
    const HostInterfaceTable& table = StoredHostInterfaceTable();
    IModelTreeService* const tree = table.p1;
    IScreenObjectService* const screens = table.p4;
    if (!tree || !screens) return false;
    // Everything is read before the first host call, which may deliver messages that rebuild the
    // placed labels (record may be one of them).
    const LabelKind kind = record.kind;
    const GUID objectId = record.objectId;
    const AcGePoint3d position = record.position;
    const bool limitDistance = record.limitDistance;
    const double maxDistance = record.maxDistance;
    const uint32_t mode = static_cast<uint32_t>(record.mode);
    const double width = record.width;
    const double height = record.height;
    const bool hasNode = record.hasNode;
    const uint32_t hoverSlot = record.hoverSlot;
    CString nodeName;
    if (hasNode) nodeName = record.nodeName;
    // The readability note, taken from the record now and completed after the projection.
    const bool collecting = LabelFrameCollecting();
    LabelOnScreen note;
    if (collecting) note = ScreenLabelOnScreen(record, AcGePoint3d(), 0.0, false);

    AcGeVector3d offset;
    tree->GetOriginOffset(offset);
    AcGePoint3d screen;
    double depth = 0.0;
    if (!screens->ProjectPoint(position + offset, screen, depth)) return false;

    const bool hidden = (limitDistance && depth > maxDistance) || labelsHidden || depth < 0.0;
    if (hasNode && (kind == LabelKind::Signboard || registry.fixedLabelsShown)) {
        tree->SetModelHidden(nodeName, hidden || !InsideView(screen), true);
    }

    PictureItem item;
    item.position = hidden ? AcGePoint3d(kOutsideView, kOutsideView, screen.z) : screen;
    item.height = height;
    item.width = width;
    item.mode = mode;
    if (kind != LabelKind::FixedLabel && kind != LabelKind::Signboard) return false;
    if (!screens->MovePicture(objectId, item)) return false;
    if (collecting) {
        note.anchor = screen;
        note.depth = depth;
        if (hidden) note.shown = false;
        NoteLabelOnScreen(note);
    }
    if (kind == LabelKind::FixedLabel) return true;

    // Looked up only now: the host calls above may have rebuilt the hover list.
    HoverList& list = registry.hoverList;
    const uint32_t slot = HoverSlotOf(list, hoverSlot, objectId);
    if (slot == kNoHoverSlot) return true;
    if (hidden) {
        list.Slot(slot).hidden = true;
        return true;
    }
    FollowAnchor(list, slot, screen, depth);
    return true;
}

}  // namespace

bool RefreshLabelPlacement(const PlacedLabel& record, bool labelsHidden) {
    return PlaceLabel(GetLabelRegistry(), record, labelsHidden);
}

void RefreshLabelPlacements(bool labelsHidden) {
    LabelRegistry& registry = GetLabelRegistry();
    // Indexed with the count re-read: a host call may deliver messages that rebuild the labels.
    for (size_t i = 0; i < registry.placedLabels.size(); ++i) {
        PlaceLabel(registry, registry.placedLabels[i], labelsHidden);
    }
}

}  // namespace KORAXAppLabel
