#include "plugin/placement/label_screen_refresh.h"

#include "plugin/overlays/label_readability_notes.h"
#include "plugin/state/host_call.h"
#include "plugin/state/host_table.h"
#include "plugin/state/singletons.h"
#include "sdk/label_rules.h"
#include "sdk/screen_records.h"

namespace KORAXAppLabel {

namespace {

// Where a hidden label's picture goes: outside the view in x and y.
constexpr double kOutsideView = LabelRules::kOutOfView;

bool InsideView(const AcGePoint3d& screen) {
    return screen.x >= 0.0 && screen.x <= 1.0 && screen.y >= 0.0 && screen.y <= 1.0;
}

// A visible signboard's hover entry, in that slot: its rectangle keeps its size and gets the
// anchor (x, y) as its bottom centre, and the entry takes its place in depth order.
[[gnu::always_inline]] inline void FollowAnchor(HoverList& list, HoverEntry& entry, uint32_t slot, double x,
                                                double y, double z, double depth) {
    const double halfWidth = (entry.maxX - entry.minX) / 2.0;
    const double height = entry.maxY - entry.minY;
    entry.depth = depth;
    entry.minX = x - halfWidth;
    entry.minY = y - height;
    entry.maxX = x + halfWidth;
    entry.maxY = y;
    entry.z = z;
    entry.hidden = false;
    list.MoveSlotToDepthOrder(slot);
}

// How many slots ahead of a signboard's hover entry the pass asks the memory for the entry that
// comes next (signboards' entries are mostly in the order of their labels).
constexpr uint32_t kHoverLookAhead = 6;

// What became of a label: moved; not moved (a service missing, the projection or the move
// failed, a kind of neither sort); or left alone because a host call rebuilt the labels.
enum class Placement { Moved, NotMoved, Rebuilt };

// One label's placement with the host's pointers as the stored table holds them now. Fields are
// read from the table in place; every host call goes through the pass's watch on the table, which
// tells whether the call delivered messages that rebuilt the labels: the label in hand is then
// gone with the objects of its build, and it is left alone. While the generation stays, the record stays
// where it is (PlacedLabels), so it is reached once. item is the one picture item of the pass: only its
// placement fields are set here, and its image stays empty. noting: the readability frame was
// collecting when the pass began (frames open and close in pairs inside host calls, so one that
// was closed then is closed still).
[[gnu::always_inline]] inline Placement PlaceLabel(LabelRegistry& registry, const HostInterfaceTable& table,
                                                   const PlacedLabels& labels, size_t id, bool labelsHidden,
                                                   bool noting, PictureItem& item) {
    IModelTreeService* const tree = table.modelTree;
    IScreenObjectService* const screens = table.screenObjects;
    if (!tree || !screens) return Placement::NotMoved;
    RebuildWatch host(labels);
    const PlacedLabelRecord& record = labels.Record(id);

    AcGeVector3d offset;
    if (!host.Call([&] { tree->GetOriginOffset(offset); })) return Placement::Rebuilt;
    // Projected straight into the item, which keeps the screen point unless the label is hidden.
    AcGePoint3d& screen = item.position;
    screen = AcGePoint3d();
    double depth = 0.0;
    bool projected = false;
    if (!host.Call([&] { projected = screens->ProjectPoint(record.position + offset, screen, depth); }))
        return Placement::Rebuilt;
    if (!projected) return Placement::NotMoved;

    // Worked out without branches: the depths vary from label to label.
    const bool hidden = (record.limitDistance & (depth > record.maxDistance)) | labelsHidden | (depth < 0.0);
    if (record.hasNode && (record.kind == LabelKind::Signboard || registry.fixedLabelsShown)) {
        if (!host.Call([&] {
                tree->SetModelHidden(labels.Strings(id).nodeName, hidden || !InsideView(screen), true);
            }))
            return Placement::Rebuilt;
    }

    const LabelKind kind = record.kind;
    if (kind != LabelKind::FixedLabel && kind != LabelKind::Signboard) return Placement::NotMoved;
    const double screenX = screen.x;
    const double screenY = screen.y;
    screen.x = hidden ? kOutsideView : screenX;
    screen.y = hidden ? kOutsideView : screenY;
    item.height = record.height;
    item.width = record.width;
    item.mode = static_cast<uint32_t>(record.mode);
    // The host reads these during the call, which may rebuild the labels.
    const GUID objectId = record.objectId;
    const uint32_t hoverSlot = record.hoverSlot;
    bool moved = false;
    if (!host.Call([&] { moved = screens->MovePicture(objectId, item); })) return Placement::Rebuilt;
    if (!moved) return Placement::NotMoved;
    // The readability note, from the record as the pass placed it.
    if (noting && LabelFrameCollecting()) {
        const AcGePoint3d onScreen(screenX, screenY, screen.z);
        NoteLabelOnScreen(ScreenLabelOnScreen(record, onScreen, depth, hidden));
    }
    if (kind == LabelKind::FixedLabel) return Placement::Moved;

    // The signboard's hover entry: the record's own slot when it holds that object's entry, else
    // looked up by the object.
    HoverList& list = registry.hoverList;
    uint32_t slot = hoverSlot;
    if (!list.SlotHolds(slot, objectId)) [[unlikely]] {
        slot = list.FindObjectSlot(objectId);
        if (slot == kNoHoverSlot) return Placement::Moved;
    }
    HoverEntry& entry = list.Slot(slot);
    list.Prefetch(slot + kHoverLookAhead);
    if (hidden) {
        entry.hidden = true;
        return Placement::Moved;
    }
    FollowAnchor(list, entry, slot, screenX, screenY, screen.z, depth);
    return Placement::Moved;
}

}  // namespace

bool RefreshLabelPlacement(const PlacedLabel& label, bool labelsHidden) {
    // The caller's label in a table of its own, which no host call rebuilds.
    PlacedLabels one;
    one.Append(label);
    PictureItem item;
    return PlaceLabel(GetLabelRegistry(), StoredHostInterfaceTable(), one, 0, labelsHidden,
                      LabelFrameCollecting(), item) == Placement::Moved;
}

void RefreshLabelPlacements(PluginContext& context, bool labelsHidden) {
    LabelRegistry& registry = GetLabelRegistry(context);
    const HostInterfaceTable& table = StoredHostInterfaceTable();
    PictureItem item;  // the defaults of a placement and an empty image
    const bool noting = LabelFrameCollecting();
    // Indexed with the count re-read after a host call rebuilt the labels (the count changes only
    // then): the pass goes on with the next id of the rebuilt table.
    const PlacedLabels& labels = registry.placedLabels;
    size_t count = labels.size();
    for (size_t id = 0; id < count; ++id) {
        const Placement placement = PlaceLabel(registry, table, labels, id, labelsHidden, noting, item);
        if (placement == Placement::Rebuilt) [[unlikely]] {
            count = labels.size();
        }
    }
}

void RefreshPlacedLabelsForReadability(PluginContext& context, bool labelsHidden) {
    if (!BeginLabelFrame(LabelFrameMode::Screen)) return;
    RefreshLabelPlacements(context, labelsHidden);
    FinishLabelFrame();
}

}  // namespace KORAXAppLabel
