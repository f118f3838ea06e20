#include "plugin/overlays/label_screen_refresh.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>

#include "plugin/core/host_table.h"
#include "plugin/core/singletons.h"
#include "sdk/screen_records.h"

namespace KORAXAppLabel {

namespace {

using HoverIterator = std::list<HoverEntry>::iterator;

// Where a hidden label's picture goes: outside the view in x and y.
constexpr double kOutsideView = -2.0;

uint64_t hoverListGeneration = 0;

bool InsideView(const AcGePoint3d& screen) {
    return screen.x >= 0.0 && screen.x <= 1.0 && screen.y >= 0.0 && screen.y <= 1.0;
}

// A visible signboard's hover entry: its rectangle keeps its size and gets the anchor as its
// bottom centre, and the entry takes its place in depth order.
void FollowAnchor(std::list<HoverEntry>& list, HoverIterator entry, const AcGePoint3d& screen, double depth) {
    entry->hidden = false;
    const double width = entry->maxX - entry->minX;
    const double height = entry->maxY - entry->minY;
    entry->minX = screen.x - width / 2.0;
    entry->maxX = screen.x + width / 2.0;
    entry->minY = screen.y - height;
    entry->maxY = screen.y;
    entry->z = screen.z;
    entry->depth = depth;
    MoveToDepthOrder(list, entry);
}

HoverIterator FindLinear(std::list<HoverEntry>& list, const GUID& objectId) {
    return std::find_if(list.begin(), list.end(),
                        [&](const HoverEntry& e) { return e.objectId == objectId; });
}

// The placement itself; findEntry looks up the hover entry of a signboard once its picture has
// been moved.
template <typename FindEntry>
bool RefreshPlacement(const PlacedLabel& record, bool labelsHidden, FindEntry&& findEntry) {
    const HostInterfaceTable host = GetHostInterfaceTable();
    if (!host.p1 || !host.p4) return false;
    // Everything is read before the first host call, which may deliver messages that rebuild the
    // placed labels (record may be one of them).
    const int32_t kind = record.kind;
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
    if (hasNode && (kind == 1 || GetLabelRegistry().fixedLabelsShown)) {
        host.p1->SetModelHidden(nodeName, hidden || !InsideView(screen), true);
    }

    PictureItem item;
    item.position = hidden ? AcGePoint3d(kOutsideView, kOutsideView, screen.z) : screen;
    item.height = height;
    item.width = width;
    item.mode = mode;
    if (kind != 0 && kind != 1) return false;
    if (!host.p4->MovePicture(objectId, item)) return false;
    if (kind == 0) return true;

    std::list<HoverEntry>& list = GetLabelRegistry().hoverList;
    const HoverIterator entry = findEntry(list, objectId);
    if (entry == list.end()) return true;
    if (hidden) {
        entry->hidden = true;
        return true;
    }
    FollowAnchor(list, entry, screen, depth);
    return true;
}

}  // namespace

struct HoverIndex::Table {
    std::unordered_map<GUID, HoverIterator, ::GuidHash> entries;
    const std::list<HoverEntry>* list = nullptr;
    size_t size = 0;
    uint64_t generation = 0;
    bool built = false;

    // Entries are only moved within the list (their iterators stay valid) until the list is
    // cleared, which happens only in a reload (a new generation) or at the host's scene start-up
    // (which leaves it shorter, as does every clear not followed by a reload).
    bool Current(const std::list<HoverEntry>& hoverList) const {
        return built && list == &hoverList && size == hoverList.size() && generation == hoverListGeneration;
    }

    void Build(std::list<HoverEntry>& hoverList) {
        entries.clear();
        entries.reserve(hoverList.size());
        for (auto it = hoverList.begin(); it != hoverList.end(); ++it) entries.emplace(it->objectId, it);
        list = &hoverList;
        size = hoverList.size();
        generation = hoverListGeneration;
        built = true;
    }
};

HoverIndex::HoverIndex() : table_(std::make_unique<Table>()) {}
HoverIndex::~HoverIndex() = default;

std::list<HoverEntry>::iterator HoverIndex::Find(LabelRegistry& registry, const GUID& objectId) {
    if (!table_->Current(registry.hoverList)) table_->Build(registry.hoverList);
    const auto found = table_->entries.find(objectId);
    return found == table_->entries.end() ? registry.hoverList.end() : found->second;
}

bool RefreshLabelPlacement(const PlacedLabel& record, bool labelsHidden) {
    return RefreshPlacement(record, labelsHidden, FindLinear);
}

bool RefreshLabelPlacement(const PlacedLabel& record, bool labelsHidden, HoverIndex& index) {
    return RefreshPlacement(record, labelsHidden, [&](std::list<HoverEntry>&, const GUID& objectId) {
        return index.Find(GetLabelRegistry(), objectId);
    });
}

void MoveToDepthOrder(std::list<HoverEntry>& list, std::list<HoverEntry>::iterator entry) {
    const double depth = entry->depth;
    if (entry != list.begin() && std::prev(entry)->depth > depth) {
        // Before every earlier entry that is farther; after the earlier ones of equal depth.
        auto before = std::prev(entry);
        while (before != list.begin() && std::prev(before)->depth > depth) --before;
        list.splice(before, list, entry);
        return;
    }
    auto after = std::next(entry);
    if (after == list.end() || !(after->depth < depth)) return;
    // After every later entry that is nearer; before the later ones of equal depth.
    while (after != list.end() && after->depth < depth) ++after;
    list.splice(after, list, entry);
}

void NoteHoverListRebuilt() {
    ++hoverListGeneration;
}

}  // namespace KORAXAppLabel
