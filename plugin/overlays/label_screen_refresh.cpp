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
    return list.FindObjectSlot(objectId);
}

// One label's placement with the host's pointers as the stored table holds them now. record is
// the caller's copy; nodeName() gives the label's node name, or null when the label is no longer
// there (a host call rebuilt the labels: its node is then the rebuilt label's to show or hide).
// item is the one picture item of the pass: only its placement fields are set here, and its
// image stays empty.
template <typename NodeName>
bool PlaceLabel(LabelRegistry& registry, const HostInterfaceTable& table, const PlacedLabelRecord& record,
                NodeName nodeName, bool labelsHidden, PictureItem& item) {
    IModelTreeService* const tree = table.p1;
    IScreenObjectService* const screens = table.p4;
    if (!tree || !screens) return false;
    // The readability note, taken from the record now and completed after the projection.
    const bool collecting = LabelFrameCollecting();
    LabelOnScreen note;
    if (collecting) note = ScreenLabelOnScreen(record, AcGePoint3d(), 0.0, false);

    AcGeVector3d offset;
    tree->GetOriginOffset(offset);
    AcGePoint3d screen;
    double depth = 0.0;
    if (!screens->ProjectPoint(record.position + offset, screen, depth)) return false;

    const bool hidden = (record.limitDistance && depth > record.maxDistance) || labelsHidden || depth < 0.0;
    if (record.hasNode && (record.kind == LabelKind::Signboard || registry.fixedLabelsShown)) {
        if (const CString* name = nodeName()) tree->SetModelHidden(*name, hidden || !InsideView(screen), true);
    }

    item.position = hidden ? AcGePoint3d(kOutsideView, kOutsideView, screen.z) : screen;
    item.height = record.height;
    item.width = record.width;
    item.mode = static_cast<uint32_t>(record.mode);
    if (record.kind != LabelKind::FixedLabel && record.kind != LabelKind::Signboard) return false;
    if (!screens->MovePicture(record.objectId, item)) return false;
    if (collecting) {
        note.anchor = screen;
        note.depth = depth;
        if (hidden) note.shown = false;
        NoteLabelOnScreen(note);
    }
    if (record.kind == LabelKind::FixedLabel) return true;

    // Looked up only now: the host calls above may have rebuilt the hover list.
    HoverList& list = registry.hoverList;
    const uint32_t slot = HoverSlotOf(list, record.hoverSlot, record.objectId);
    if (slot == kNoHoverSlot) return true;
    if (hidden) {
        list.Slot(slot).hidden = true;
        return true;
    }
    FollowAnchor(list, slot, screen, depth);
    return true;
}

}  // namespace

bool RefreshLabelPlacement(const PlacedLabel& label, bool labelsHidden) {
    PlacedLabelRecord record;
    record.kind = label.kind;
    record.mode = label.mode;
    record.objectId = label.objectId;
    record.position = label.position;
    record.maxDistance = label.maxDistance;
    record.width = label.width;
    record.height = label.height;
    record.hoverSlot = label.hoverSlot;
    record.limitDistance = label.limitDistance;
    record.hasNode = label.hasNode;
    record.hidden = label.hidden;
    // The registry keeps no PlacedLabel, so no host call can take label's name away.
    PictureItem item;
    return PlaceLabel(
        GetLabelRegistry(), StoredHostInterfaceTable(), record, [&] { return &label.nodeName; }, labelsHidden, item);
}

void RefreshLabelPlacements(bool labelsHidden) {
    LabelRegistry& registry = GetLabelRegistry();
    PlacedLabels& labels = registry.placedLabels;
    const HostInterfaceTable& table = StoredHostInterfaceTable();
    PictureItem item;  // the defaults of a placement and an empty image
    // Indexed with the count re-read: a host call may deliver messages that rebuild the labels.
    // The record is copied (it holds no string); the node name is read in place, and only while
    // the table's generation shows that no host call has rebuilt the labels since.
    for (size_t id = 0; id < labels.size(); ++id) {
        const uint64_t generation = labels.Generation();
        const PlacedLabelRecord record = labels.Record(id);
        const auto nodeName = [&]() -> const CString* {
            return labels.Generation() == generation ? &labels.Strings(id).nodeName : nullptr;
        };
        PlaceLabel(registry, table, record, nodeName, labelsHidden, item);
    }
}

}  // namespace KORAXAppLabel
