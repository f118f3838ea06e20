#include "plugin/overlays/hover_order.h"

#include "plugin/base/singleton_set.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory_resource>
#include <set>
#include <vector>

namespace KORAXAppLabel {

namespace {

using HoverIterator = std::list<HoverEntry>::iterator;

// The count of document reloads of the process.
struct HoverListGeneration {
    uint64_t value = 0;
};

uint64_t& Generation() {
    return Singleton<HoverListGeneration>().value;
}

// The index holds a slot for every entry of the list, ordered by (depth, order label). Labels
// increase along the list, so while the list is in depth order the slots run as the list does.
// Only the moved entry is ever out of place, so it belongs just before the first slot greater
// than (its new depth, its old label): after the equal depths that stood before it, before those
// that stood after it.
//
// Labels are 64-bit. 0 and the largest value are never given: they stand for "before the first"
// and "after the last". A new label goes midway between its neighbours'; when they are adjacent,
// the smallest aligned label range around the gap that is sparse enough is spread out evenly.
// A range of 2^k labels counts as sparse enough with at most (4/3)^k entries, which keeps the
// relabelling at O(log n) entries per move over a run of moves.
constexpr uint64_t kNoLabelAfter = std::numeric_limits<uint64_t>::max();
constexpr double kRangeGrowth = 4.0 / 3.0;

// A move shorter than this is found by stepping along the slots, which touches fewer nodes than
// a search from the root; a longer one is searched.
constexpr int kStepLimit = 8;

// The depth as an unsigned key in HoverDepthBefore order: one integer comparison per step.
uint64_t DepthKey(double depth) {
    if (std::isnan(depth)) return std::numeric_limits<uint64_t>::max();
    if (depth == 0.0) depth = 0.0;  // -0 and +0 are one depth
    const uint64_t bits = std::bit_cast<uint64_t>(depth);
    return bits >> 63 ? ~bits : bits | uint64_t{1} << 63;
}

struct Slot {
    // Both parts of the key may change in place where that keeps the order of the set: an entry
    // whose new depth leaves it where it is, and relabelling.
    mutable uint64_t key = 0;
    mutable uint64_t label = 0;
    HoverIterator entry;
};

struct SlotBefore {
    bool operator()(const Slot& a, const Slot& b) const {
        return a.key != b.key ? a.key < b.key : a.label < b.label;
    }
};

using Order = std::pmr::set<Slot, SlotBefore>;

bool EntryBefore(const HoverEntry& a, const HoverEntry& b) {
    return HoverDepthBefore(a.depth, b.depth);
}

// Relabels the slots around the gap before next and returns the label for a slot placed in
// that gap.
uint64_t MakeRoom(Order& order, Order::iterator next) {
    const uint64_t low = next == order.begin() ? 0 : std::prev(next)->label;
    Order::iterator first = next;  // the range's slots are [first, last) and the new one
    Order::iterator last = next;
    uint64_t count = 1;
    double sparse = 1.0;
    for (int bits = 1;; ++bits) {
        sparse *= kRangeGrowth;
        uint64_t base = 0;
        uint64_t top = kNoLabelAfter;
        uint64_t size = 0;  // 0: the whole label space
        if (bits < 64) {
            size = uint64_t{1} << bits;
            base = low & ~(size - 1);
            top = base + (size - 1);
        }
        while (first != order.begin() && std::prev(first)->label >= base) {
            --first;
            ++count;
        }
        while (last != order.end() && last->label <= top) {
            ++last;
            ++count;
        }
        if (bits < 64 && (count + 2 > size || static_cast<double>(count) > sparse)) continue;

        // Labels base + step, base + 2 step, ...: none is base's 0 or the largest value.
        const uint64_t step = (bits < 64 ? size - 1 : kNoLabelAfter) / (count + 1);
        uint64_t label = base;
        for (Order::iterator it = first; it != next; ++it) it->label = label += step;
        const uint64_t placed = label += step;
        for (Order::iterator it = next; it != last; ++it) it->label = label += step;
        return placed;
    }
}

// The slot before which probe belongs, probe's own slot (at) left out: found by stepping from at
// when that is near, else searched.
Order::iterator PlaceOf(Order& order, Order::iterator at, const Slot& probe) {
    const SlotBefore before;
    Order::iterator next = std::next(at);
    if (next != order.end() && before(*next, probe)) {
        for (int step = 0; step < kStepLimit; ++step) {
            if (++next == order.end() || !before(*next, probe)) return next;
        }
        return order.upper_bound(probe);
    }
    // Every slot from place on, at left out, comes after probe.
    Order::iterator place = at;
    for (int step = 0; step < kStepLimit; ++step) {
        if (place == order.begin() || before(*std::prev(place), probe)) return place == at ? next : place;
        --place;
    }
    return order.upper_bound(probe);
}

// Object id to slot, open addressing: one probe into one array, usually one cache line.
class SlotTable {
  public:
    void Reset(size_t count) {
        size_t capacity = 16;
        while (capacity < 2 * count) capacity *= 2;
        buckets_.assign(capacity, Bucket{});
        mask_ = capacity - 1;
    }

    // Keeps the first slot of an object.
    void Put(const GUID& id, Order::iterator slot) {
        for (size_t at = Home(id);; at = (at + 1) & mask_) {
            Bucket& bucket = buckets_[at];
            if (!bucket.used) {
                bucket = Bucket{id, slot, true};
                return;
            }
            if (bucket.id == id) return;
        }
    }

    // The bucket's slot may be replaced by the caller; null when the object has none.
    Order::iterator* Find(const GUID& id) {
        for (size_t at = Home(id);; at = (at + 1) & mask_) {
            Bucket& bucket = buckets_[at];
            if (!bucket.used) return nullptr;
            if (bucket.id == id) return &bucket.slot;
        }
    }

  private:
    struct Bucket {
        GUID id{};
        Order::iterator slot{};
        bool used = false;
    };

    size_t Home(const GUID& id) const { return ::GuidHash{}(id)&mask_; }

    std::vector<Bucket> buckets_;
    size_t mask_ = 0;
};

}  // namespace

bool HoverDepthBefore(double a, double b) {
    if (std::isnan(a)) return false;
    return std::isnan(b) || a < b;
}

struct HoverIndex::Table {
    // The slots live in one arena for the life of the index: indexing allocates once, and a
    // move takes its slot out of the set and puts the same node back.
    std::pmr::monotonic_buffer_resource arena;
    Order order{&arena};
    SlotTable byId;
    // The slot of the entry the last Find returned, which the pass moves next.
    Order::iterator* lastFound = nullptr;
    const std::list<HoverEntry>* list = nullptr;
    size_t size = 0;
    uint64_t generation = 0;
    bool built = false;
    bool sorted = false;  // the list was in depth order when indexed

    // Entries are only moved within the list (their iterators stay valid) until the list is
    // cleared, which happens only in a reload (a new generation) or at the host's scene start-up
    // (which leaves it shorter, as does every clear not followed by a reload).
    bool Current(const std::list<HoverEntry>& hoverList) const {
        return built && list == &hoverList && size == hoverList.size() && generation == Generation();
    }

    void Build(std::list<HoverEntry>& hoverList) {
        order.clear();
        arena.release();
        byId.Reset(hoverList.size());
        lastFound = nullptr;
        sorted = true;
        const uint64_t step = kNoLabelAfter / (hoverList.size() + 1);
        uint64_t label = 0;
        uint64_t previousKey = 0;
        for (auto it = hoverList.begin(); it != hoverList.end(); ++it) {
            const uint64_t key = DepthKey(it->depth);
            if (key < previousKey) sorted = false;
            previousKey = key;
            // In list order: a list in depth order is indexed in linear time.
            const Order::iterator slot = order.emplace_hint(order.end(), Slot{key, label += step, it});
            byId.Put(it->objectId, slot);
        }
        list = &hoverList;
        size = hoverList.size();
        generation = Generation();
        built = true;
    }

    void Refresh(std::list<HoverEntry>& hoverList) {
        if (!Current(hoverList)) Build(hoverList);
    }

    // The slot of entry, or null when the index has none for it.
    Order::iterator* SlotOf(HoverIterator entry) {
        if (lastFound && (*lastFound)->entry == entry) return lastFound;
        Order::iterator* found = byId.Find(entry->objectId);
        return found && (*found)->entry == entry ? found : nullptr;
    }

    // What the stable sort of the whole list gives, at its price: for a list that was out of
    // order when indexed, or an entry the index cannot find by its object.
    void SortWhole(std::list<HoverEntry>& hoverList) {
        hoverList.sort(EntryBefore);  // a stable merge sort
        Build(hoverList);
    }

    void Move(std::list<HoverEntry>& hoverList, Order::iterator& slot) {
        const HoverIterator entry = slot->entry;
        const Slot probe{DepthKey(entry->depth), slot->label, {}};
        const Order::iterator next = PlaceOf(order, slot, probe);
        if (next == std::next(slot)) {
            slot->key = probe.key;  // its neighbours stay on either side
            return;
        }
        auto node = order.extract(slot);
        node.value().key = probe.key;
        const uint64_t low = next == order.begin() ? 0 : std::prev(next)->label;
        const uint64_t high = next == order.end() ? kNoLabelAfter : next->label;
        node.value().label = high - low >= 2 ? low + (high - low) / 2 : MakeRoom(order, next);

        hoverList.splice(next == order.end() ? hoverList.end() : next->entry, hoverList, entry);
        slot = order.insert(next, std::move(node));
    }
};

HoverIndex::HoverIndex() : table_(std::make_unique<Table>()) {}
HoverIndex::~HoverIndex() = default;

std::list<HoverEntry>::iterator HoverIndex::Find(LabelRegistry& registry, const GUID& objectId) {
    Table& table = *table_;
    table.Refresh(registry.hoverList);
    table.lastFound = table.byId.Find(objectId);
    return table.lastFound ? (*table.lastFound)->entry : registry.hoverList.end();
}

void HoverIndex::MoveToDepthOrder(LabelRegistry& registry, std::list<HoverEntry>::iterator entry) {
    Table& table = *table_;
    std::list<HoverEntry>& list = registry.hoverList;
    table.Refresh(list);
    Order::iterator* slot = table.sorted ? table.SlotOf(entry) : nullptr;
    if (slot) {
        table.Move(list, *slot);
    } else {
        table.SortWhole(list);
    }
}

void NoteHoverListRebuilt() {
    ++Generation();
}

}  // namespace KORAXAppLabel
