#pragma once
// HoverList: the hover rectangles of the placed signboards, nearest first.
//
// Entries live in slots (a contiguous array, one slot per appended entry, numbered from 0 in
// append order until the list is cleared); the depth order is a separate array of slot numbers.
// A refresh pass reaches an entry through its slot and reports its new depth with
// MoveToDepthOrder, which costs O(1) and reads no other entry: the order is worked out when it is
// next read (iteration, front/back, FindObject), in O(n + m log m) for m moved entries.
//
// Why that is exact: in a list sorted by depth, a stable sort after one entry's depth changed
// puts it after every entry of smaller depth, before every entry of greater depth, and among
// those of its new depth at the front when it came from a smaller depth (it stood before them
// all) and at the back when it came from a greater one. So each slot carries, beside its depth
// key, a tie rank: its place as of the last read, or a move's stamp that sorts before every rank
// and earlier stamp (moved farther) or after them (moved nearer). The order is that of (key,
// rank), whatever the number of moves in between.
//
// What a caller may rely on:
// - Iteration runs in depth order. After any sequence of appends, sorts and MoveToDepthOrder
//   calls, the order read is exactly the one obtained by applying them one by one, each move
//   being a stable sort of the whole list by HoverDepthBefore with the moved entry's new depth:
//   after every entry of smaller depth, before every entry of greater depth, and among equal
//   depths where it stood. A list that is out of that order when a move comes (sorted by
//   another rule, or appended out of order) is sorted whole, stably, at that move.
// - References to entries (Slot, *iterator) stay valid until the next append or clear.
//   Iterators are positions in the order and stay valid until the next append, clear, sort or
//   MoveToDepthOrder.
// - Slot numbers stay valid until the next clear; Generation() changes at every clear.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/cstring.h"
#include "platform/guid.h"

namespace KORAXAppLabel {

// The hover rectangle of a placed signboard, in fractions of the view (y from the top edge).
struct HoverEntry {
    CString name;  // the signboard's node name
    GUID objectId{};
    double depth = 0.0;
    double minX = 0.0;
    double minY = 0.0;
    double maxX = 0.0;
    double maxY = 0.0;
    double z = 0.0;  // the anchor's z
    CString hoverText;
    bool hidden = false;
};

// Nearer first: plain "<" on depths, except that a NaN depth (a projection that gave no
// distance) comes after every number, +infinity included, and NaNs keep their order among
// themselves. "<" alone would call a NaN equal to every depth, which orders nothing; for
// depths without NaN the two are the same.
bool HoverDepthBefore(double a, double b);

inline constexpr uint32_t kNoHoverSlot = 0xFFFFFFFFu;

class HoverList {
  public:
    template <bool Const>
    class Iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = HoverEntry;
        using difference_type = std::ptrdiff_t;
        using pointer = std::conditional_t<Const, const HoverEntry*, HoverEntry*>;
        using reference = std::conditional_t<Const, const HoverEntry&, HoverEntry&>;
        using List = std::conditional_t<Const, const HoverList, HoverList>;

        Iterator() = default;
        Iterator(List* list, size_t at) : list_(list), at_(at) {}
        operator Iterator<true>() const { return Iterator<true>(list_, at_); }

        reference operator*() const { return list_->SlotAt(at_); }
        pointer operator->() const { return &list_->SlotAt(at_); }
        Iterator& operator++() {
            ++at_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++at_;
            return before;
        }
        bool operator==(const Iterator& other) const { return at_ == other.at_; }
        // The slot of the entry this iterator stands on.
        uint32_t slot() const { return list_->order_[at_]; }

      private:
        List* list_ = nullptr;
        size_t at_ = 0;
    };
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;
    using value_type = HoverEntry;

    size_t size() const { return slots_.size(); }
    bool empty() const { return slots_.empty(); }
    iterator begin();
    iterator end() { return iterator(this, slots_.size()); }
    const_iterator begin() const;
    const_iterator end() const { return const_iterator(this, slots_.size()); }
    HoverEntry& front() { return *begin(); }
    const HoverEntry& front() const { return *begin(); }
    HoverEntry& back();
    const HoverEntry& back() const;

    // Appends at the back of the order; returns the entry's slot.
    uint32_t push_back(HoverEntry entry);
    void clear();
    // A stable sort of the whole list by before(a, b) on entries.
    template <typename Before>
    void sort(Before before);

    // Every entry in depth order (HoverDepthBefore), equal depths in their present order: the
    // stable sort by depth, on integer keys. O(n) when that order holds already.
    void SortByDepth() { SortByDepthKey(false); }
    // Every entry in depth order (HoverDepthBefore), equal depths in slot order: what a stable
    // sort of the list as appended gives. O(n) when that order holds already.
    void SortByDepthThenSlot() { SortByDepthKey(true); }

    // The entry in a slot, without working out the order.
    HoverEntry& Slot(uint32_t slot) { return slots_[slot]; }
    const HoverEntry& Slot(uint32_t slot) const { return slots_[slot]; }
    // The entry in this slot has a new depth: it takes its place in depth order (see above).
    void MoveToDepthOrder(uint32_t slot) {
        if (slot < rank_.size()) MoveSlotToDepthOrder(slot);
    }
    // MoveToDepthOrder for a slot that exists.
    void MoveSlotToDepthOrder(uint32_t slot) {
        Rank& rank = rank_[slot];
        const uint64_t key = DepthKey(slots_[slot].depth);
        // A depth of the same key leaves the order as it is: ties keep their places. The rank is
        // written only when the key changes.
        if (sorted_ && key == rank.key) return;
        if (!sorted_) return MoveSlowly();
        ++stamps_;
        rank.tie =
            key > rank.key ? -static_cast<int64_t>(stamps_) : kNearerStamps + static_cast<int64_t>(stamps_);
        rank.key = key;
    }
    // Asks the memory for what MoveSlotToDepthOrder after a refresh of that slot's entry reads
    // and writes; nothing when there is no such slot.
    void Prefetch(uint32_t slot) const {
        if (slot >= rank_.size()) return;
        __builtin_prefetch(&slots_[slot].objectId, 1);
        __builtin_prefetch(&slots_[slot].hidden, 1);
        __builtin_prefetch(&rank_[slot], 1);
    }
    // Whether that slot exists and holds that object's entry. (rank_ has one element per slot,
    // and its size is the cheaper to work out.)
    bool SlotHolds(uint32_t slot, const GUID& objectId) const {
        return slot < rank_.size() && slots_[slot].objectId == objectId;
    }

    // The depth as an unsigned key in HoverDepthBefore order: one integer comparison per step.
    static uint64_t DepthKey(double depth) {
        // -0 + 0 is +0: -0 and +0 are one depth. Negative numbers have every bit turned, the
        // others their sign bit set; a NaN comes after them all.
        const uint64_t bits = std::bit_cast<uint64_t>(depth + 0.0);
        const uint64_t key =
            bits ^ (static_cast<uint64_t>(static_cast<int64_t>(bits) >> 63) | uint64_t{1} << 63);
        return depth != depth ? ~uint64_t{0} : key;
    }
    // The first entry in depth order of that object, or end(). Indexed once per list (again
    // after an append or a clear).
    iterator FindObject(const GUID& objectId);
    // The slot of that object's entry as FindObject finds it, or kNoHoverSlot; through the same
    // index, without working out the order.
    uint32_t FindObjectSlot(const GUID& objectId);
    uint64_t Generation() const { return generation_; }

  private:
    // Tie ranks of moves towards the camera start here, above every place in the order.
    static constexpr int64_t kNearerStamps = int64_t{1} << 32;
    // By slot: its depth key, and its tie rank (its place in order_, or its move's stamp).
    struct Rank {
        uint64_t key;
        int64_t tie;
    };
    struct Moved {
        uint64_t key;
        int64_t tie;
        uint32_t slot;
    };

    HoverEntry& SlotAt(size_t at) { return slots_[order_[at]]; }
    const HoverEntry& SlotAt(size_t at) const { return slots_[order_[at]]; }
    // Works out the order from the moves since the last read.
    void Settle() const;
    // After the order changed by other means than moves: keys, ranks and the sorted flag anew.
    void Rekey() const;
    void MoveSlowly();
    void IndexObjects();
    void SortStably(bool (*before)(const HoverEntry&, const HoverEntry&, const void*), const void* context);
    // Sorts by depth key, ties by slot (thenSlot) or by present place.
    void SortByDepthKey(bool thenSlot);

    std::vector<HoverEntry> slots_;
    mutable std::vector<uint32_t> order_;     // slots in depth order, as of the last settle
    mutable std::vector<Rank> rank_;          // by slot, side by side: a move reads and writes both
    mutable uint64_t stamps_ = 0;             // moves since the last settle (none: order_ is up to date)
    mutable bool sorted_ = true;              // order_ runs in depth-key order
    mutable std::vector<uint32_t> position_;  // by slot: its place in order_, when positioned_
    mutable bool positioned_ = false;
    mutable std::vector<Moved> movedScratch_;                  // Settle's, kept for the next one
    mutable std::vector<uint32_t> stillScratch_;               // Settle's, kept for the next one
    std::vector<std::pair<uint64_t, uint32_t>> keyedScratch_;  // SortByDepthKey's, kept for the next one
    std::vector<std::pair<uint64_t, uint32_t>> spareScratch_;
    std::unordered_map<GUID, uint32_t, GuidHash> byObject_;
    bool objectsIndexed_ = false;
    uint64_t generation_ = 0;
};

template <typename Before>
void HoverList::sort(Before before) {
    SortStably([](const HoverEntry& a, const HoverEntry& b,
                  const void* context) { return (*static_cast<const Before*>(context))(a, b); },
               &before);
}

}  // namespace KORAXAppLabel
