#include "plugin/overlays/label_screen_refresh.h"

#include "plugin/overlays/label_readability_notes.h"
#include "plugin/state/host_table.h"
#include "plugin/state/singletons.h"
#include "sdk/screen_records.h"

namespace KORAXAppLabel {

namespace {

using HoverIterator = std::list<HoverEntry>::iterator;

// Where a hidden label's picture goes: outside the view in x and y.
constexpr double kOutsideView = -2.0;

bool InsideView(const AcGePoint3d& screen) {
    return screen.x >= 0.0 && screen.x <= 1.0 && screen.y >= 0.0 && screen.y <= 1.0;
}

// A visible signboard's hover entry: its rectangle keeps its size and gets the anchor as its
// bottom centre, and the entry takes its place in depth order.
void FollowAnchor(LabelRegistry& registry, HoverIndex& index, HoverIterator entry, const AcGePoint3d& screen,
                  double depth) {
    entry->hidden = false;
    const double width = entry->maxX - entry->minX;
    const double height = entry->maxY - entry->minY;
    entry->minX = screen.x - width / 2.0;
    entry->maxX = screen.x + width / 2.0;
    entry->minY = screen.y - height;
    entry->maxY = screen.y;
    entry->z = screen.z;
    entry->depth = depth;
    index.MoveToDepthOrder(registry, entry);
}

}  // namespace

bool RefreshLabelPlacement(const PlacedLabel& record, bool labelsHidden) {
    HoverIndex index;
    return RefreshLabelPlacement(record, labelsHidden, index);
}

bool RefreshLabelPlacement(const PlacedLabel& record, bool labelsHidden, HoverIndex& index) {
    const HostInterfaceTable host = GetHostInterfaceTable();
    if (!host.p1 || !host.p4) return false;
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
    const CString nodeName = hasNode ? record.nodeName : CString();

    AcGeVector3d offset;
    host.p1->GetOriginOffset(offset);
    AcGePoint3d screen;
    double depth = 0.0;
    if (!host.p4->ProjectPoint(position + offset, screen, depth)) return false;

    const bool hidden = (limitDistance && depth > maxDistance) || labelsHidden || depth < 0.0;
    if (hasNode && (kind == LabelKind::Signboard || GetLabelRegistry().fixedLabelsShown)) {
        host.p1->SetModelHidden(nodeName, hidden || !InsideView(screen), true);
    }

    PictureItem item;
    item.position = hidden ? AcGePoint3d(kOutsideView, kOutsideView, screen.z) : screen;
    item.height = height;
    item.width = width;
    item.mode = mode;
    if (kind != LabelKind::FixedLabel && kind != LabelKind::Signboard) return false;
    if (!host.p4->MovePicture(objectId, item)) return false;
    if (LabelFrameCollecting()) NoteLabelOnScreen(ScreenLabelOnScreen(record, screen, depth, hidden));
    if (kind == LabelKind::FixedLabel) return true;

    // Looked up only now: the host calls above may have rebuilt the hover list.
    LabelRegistry& registry = GetLabelRegistry();
    const HoverIterator entry = index.Find(registry, objectId);
    if (entry == registry.hoverList.end()) return true;
    if (hidden) {
        entry->hidden = true;
        return true;
    }
    FollowAnchor(registry, index, entry, screen, depth);
    return true;
}

}  // namespace KORAXAppLabel
