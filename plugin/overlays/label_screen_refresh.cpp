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

// A visible signboard's hover entry: its rectangle keeps its size and gets the anchor (x, y) as
// its bottom centre, and the entry takes its place in depth order.
[[gnu::always_inline]] inline void FollowAnchor(HoverList& list, uint32_t slot, double x, double y, double z,
                                                double depth) {
    HoverEntry& entry = list.Slot(slot);
    entry.hidden = false;
    const double width = entry.maxX - entry.minX;
    const double height = entry.maxY - entry.minY;
    entry.minX = x - width / 2.0;
    entry.maxX = x + width / 2.0;
    entry.minY = y - height;
    entry.maxY = y;
    entry.z = z;
    entry.depth = depth;
    list.MoveToDepthOrder(slot);
}

// The slot of the signboard's hover entry: the record's own when it holds that object's entry,
// else looked up by the object; kNoHoverSlot when there is none.
uint32_t HoverSlotOf(HoverList& list, uint32_t slot, const GUID& objectId) {
    if (slot < list.size() && list.Slot(slot).objectId == objectId) return slot;
    return list.FindObjectSlot(objectId);
}

// One label's placement with the host's pointers as the stored table holds them now. Fields are
// read from the table in place; after every host call the table's generation tells whether the
// call delivered messages that rebuilt the labels: the label in hand is then gone with the
// objects of its build, and it is left alone. item is the one picture item of the pass: only its
// placement fields are set here, and its image stays empty. noting: the readability frame was
// collecting when the pass began (frames open and close in pairs inside host calls, so one that
// was closed then is closed still).
[[gnu::always_inline]] inline bool PlaceLabel(LabelRegistry& registry, const HostInterfaceTable& table,
                                              const PlacedLabels& labels, size_t id, bool labelsHidden,
                                              bool noting, PictureItem& item) {
    IModelTreeService* const tree = table.p1;
    IScreenObjectService* const screens = table.p4;
    if (!tree || !screens) return false;
    const uint64_t generation = labels.Generation();
    const auto rebuilt = [&] { return labels.Generation() != generation; };

    AcGeVector3d offset;
    tree->GetOriginOffset(offset);
    if (rebuilt()) return false;
    // Projected straight into the item, which keeps the screen point unless the label is hidden.
    AcGePoint3d& screen = item.position;
    screen = AcGePoint3d();
    double depth = 0.0;
    if (!screens->ProjectPoint(labels.Record(id).position + offset, screen, depth) || rebuilt()) return false;

    const PlacedLabelRecord* record = &labels.Record(id);
    const bool hidden = (record->limitDistance && depth > record->maxDistance) || labelsHidden || depth < 0.0;
    if (record->hasNode && (record->kind == LabelKind::Signboard || registry.fixedLabelsShown)) {
        tree->SetModelHidden(labels.Strings(id).nodeName, hidden || !InsideView(screen), true);
        if (rebuilt()) return false;
        record = &labels.Record(id);
    }

    const double screenX = screen.x;
    const double screenY = screen.y;
    if (hidden) {
        screen.x = kOutsideView;
        screen.y = kOutsideView;
    }
    item.height = record->height;
    item.width = record->width;
    item.mode = static_cast<uint32_t>(record->mode);
    const LabelKind kind = record->kind;
    if (kind != LabelKind::FixedLabel && kind != LabelKind::Signboard) return false;
    // The host reads these during the call, which may rebuild the labels.
    const GUID objectId = record->objectId;
    const uint32_t hoverSlot = record->hoverSlot;
    if (!screens->MovePicture(objectId, item) || rebuilt()) return false;
    // The readability note, from the record as the pass placed it.
    if (noting && LabelFrameCollecting()) {
        const AcGePoint3d projected(screenX, screenY, screen.z);
        NoteLabelOnScreen(ScreenLabelOnScreen(labels.Record(id), projected, depth, hidden));
    }
    if (kind == LabelKind::FixedLabel) return true;

    HoverList& list = registry.hoverList;
    const uint32_t slot = HoverSlotOf(list, hoverSlot, objectId);
    if (slot == kNoHoverSlot) return true;
    if (hidden) {
        list.Slot(slot).hidden = true;
        return true;
    }
    FollowAnchor(list, slot, screenX, screenY, screen.z, depth);
    return true;
}

}  // namespace

bool RefreshLabelPlacement(const PlacedLabel& label, bool labelsHidden) {
    // The caller's label in a table of its own, which no host call rebuilds.
    PlacedLabels one;
    one.Append(label);
    PictureItem item;
    return PlaceLabel(GetLabelRegistry(), StoredHostInterfaceTable(), one, 0, labelsHidden, LabelFrameCollecting(),
                      item);
}

void RefreshLabelPlacements(bool labelsHidden) {
    LabelRegistry& registry = GetLabelRegistry();
    const HostInterfaceTable& table = StoredHostInterfaceTable();
    PictureItem item;  // the defaults of a placement and an empty image
    const bool noting = LabelFrameCollecting();
    // Indexed with the count re-read: a host call may deliver messages that rebuild the labels,
    // and the pass then goes on with the next id of the rebuilt table.
    for (size_t id = 0; id < registry.placedLabels.size(); ++id) {
        PlaceLabel(registry, table, registry.placedLabels, id, labelsHidden, noting, item);
    }
}

}  // namespace KORAXAppLabel
