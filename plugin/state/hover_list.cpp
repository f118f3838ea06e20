#include "plugin/state/hover_list.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace KORAXAppLabel {

bool HoverDepthBefore(double a, double b) {
    if (std::isnan(a)) return false;
    return std::isnan(b) || a < b;
}

HoverList::iterator HoverList::begin() {
    Settle();
    return iterator(this, 0);
}

HoverList::const_iterator HoverList::begin() const {
    Settle();
    return const_iterator(this, 0);
}

HoverEntry& HoverList::back() {
    Settle();
    return SlotAt(slots_.size() - 1);
}

const HoverEntry& HoverList::back() const {
    Settle();
    return SlotAt(slots_.size() - 1);
}

uint32_t HoverList::push_back(HoverEntry entry) {
    Settle();
    const uint64_t key = HoverList::DepthKey(entry.depth);
    if (!order_.empty() && rank_[order_.back()].key > key) sorted_ = false;
    const auto slot = static_cast<uint32_t>(slots_.size());
    slots_.push_back(std::move(entry));
    rank_.push_back(Rank{key, static_cast<int64_t>(order_.size())});
    order_.push_back(slot);
    objectsIndexed_ = false;
    positioned_ = false;
    return slot;
}

void HoverList::clear() {
    slots_.clear();
    order_.clear();
    rank_.clear();
    stamps_ = 0;
    byObject_.clear();
    objectsIndexed_ = false;
    positioned_ = false;
    sorted_ = true;
    ++generation_;
}

void HoverList::SortStably(bool (*before)(const HoverEntry&, const HoverEntry&, const void*),
                           const void* context) {
    Settle();
    std::stable_sort(order_.begin(), order_.end(),
                     [&](uint32_t a, uint32_t b) { return before(slots_[a], slots_[b], context); });
    positioned_ = false;
    Rekey();
}

namespace {

// A stable sort of (key, slot) pairs by key alone: least significant byte first, one counting
// pass per byte, bytes that every key shares skipped. Depths of one scene share their sign and
// most of their exponent, so a few passes do.
void RadixSortByKey(std::vector<std::pair<uint64_t, uint32_t>>& keyed,
                    std::vector<std::pair<uint64_t, uint32_t>>& spare) {
    constexpr int kBytes = 8;
    std::array<std::array<uint32_t, 256>, kBytes> counts{};
    for (const auto& [key, slot] : keyed) {
        for (int b = 0; b < kBytes; ++b) ++counts[b][(key >> (8 * b)) & 0xFF];
    }
    spare.resize(keyed.size());
    for (int b = 0; b < kBytes; ++b) {
        std::array<uint32_t, 256>& count = counts[b];
        if (count[(keyed.front().first >> (8 * b)) & 0xFF] == keyed.size()) continue;
        uint32_t sum = 0;
        for (uint32_t& c : count) sum += std::exchange(c, sum);
        for (const auto& pair : keyed) spare[count[(pair.first >> (8 * b)) & 0xFF]++] = pair;
        keyed.swap(spare);
    }
}

}  // namespace

void HoverList::SortByDepthKey(bool thenSlot) {
    Settle();
    // A stable sort by key of the entries in slot order (thenSlot) or in their present order.
    std::vector<std::pair<uint64_t, uint32_t>>& keyed = keyedScratch_;
    keyed.resize(order_.size());
    bool inOrder = true;
    for (size_t at = 0; at < order_.size(); ++at) {
        const uint32_t slot = thenSlot ? static_cast<uint32_t>(at) : order_[at];
        keyed[at] = {HoverList::DepthKey(slots_[slot].depth), slot};
        if (at > 0 && keyed[at].first < keyed[at - 1].first) inOrder = false;
    }
    if (!inOrder) RadixSortByKey(keyed, spareScratch_);
    // The keys and places are at hand in order: ranks are written from them rather than worked
    // out again from the entries (Rekey), which would read them in depth order, all over memory.
    bool changed = false;
    for (size_t at = 0; at < keyed.size(); ++at) {
        const auto [key, slot] = keyed[at];
        changed |= order_[at] != slot;
        order_[at] = slot;
        rank_[slot] = Rank{key, static_cast<int64_t>(at)};
    }
    if (changed) positioned_ = false;
    sorted_ = true;
    stamps_ = 0;
}

void HoverList::Rekey() const {
    sorted_ = true;
    for (size_t at = 0; at < order_.size(); ++at) {
        const uint32_t slot = order_[at];
        rank_[slot] = Rank{HoverList::DepthKey(slots_[slot].depth), static_cast<int64_t>(at)};
        if (at > 0 && rank_[order_[at - 1]].key > rank_[slot].key) sorted_ = false;
    }
    stamps_ = 0;
}

void HoverList::MoveSlowly() {
    // Out of order already: what the stable sort of the whole list gives.
    SortByDepth();
}

void HoverList::IndexObjects() {
    if (objectsIndexed_) return;
    byObject_.clear();
    byObject_.reserve(order_.size());
    for (uint32_t slot : order_) byObject_.emplace(slots_[slot].objectId, slot);  // the first stays
    objectsIndexed_ = true;
}

uint32_t HoverList::FindObjectSlot(const GUID& objectId) {
    IndexObjects();
    const auto found = byObject_.find(objectId);
    return found == byObject_.end() ? kNoHoverSlot : found->second;
}

HoverList::iterator HoverList::FindObject(const GUID& objectId) {
    Settle();
    IndexObjects();
    const auto found = byObject_.find(objectId);
    if (found == byObject_.end()) return end();
    if (!positioned_) {
        position_.resize(order_.size());
        for (size_t at = 0; at < order_.size(); ++at) position_[order_[at]] = static_cast<uint32_t>(at);
        positioned_ = true;
    }
    return iterator(this, position_[found->second]);
}

// The entries not moved since the last settle keep their ranks, so they are still in (key, rank)
// order among themselves; only the moved ones are sorted, then both are merged.
void HoverList::Settle() const {
    if (stamps_ == 0) return;
    const auto count = static_cast<int64_t>(slots_.size());
    std::vector<Moved>& moved = movedScratch_;
    std::vector<uint32_t>& still = stillScratch_;
    moved.clear();
    still.clear();
    still.reserve(order_.size());
    // The entries that stayed, in order, go to still for now.
    for (const uint32_t slot : order_) {
        const Rank rank = rank_[slot];
        if (rank.tie >= 0 && rank.tie < count) {
            still.push_back(slot);
        } else {
            moved.push_back(Moved{rank.key, rank.tie, slot});
        }
    }
    // Ties are unique, so (key, tie) orders every pair. The moved entries stand in their order
    // before the moves, which a camera step changes little: sorted by insertion while that stays
    // cheap, else sorted whole.
    const auto before = [](const Moved& a, const Moved& b) {
        return a.key != b.key ? a.key < b.key : a.tie < b.tie;
    };
    size_t shiftsLeft = 4 * moved.size() + 64;
    for (size_t at = 1; at < moved.size() && shiftsLeft > 0; ++at) {
        const Moved next = moved[at];
        size_t to = at;
        for (; to > 0 && shiftsLeft > 0 && before(next, moved[to - 1]); --to, --shiftsLeft)
            moved[to] = moved[to - 1];
        moved[to] = next;
    }
    if (shiftsLeft == 0) std::sort(moved.begin(), moved.end(), before);
    order_.clear();
    size_t i = 0;
    for (const Moved& next : moved) {
        while (i < still.size()) {
            const Rank rank = rank_[still[i]];
            if (rank.key > next.key || (rank.key == next.key && rank.tie > next.tie)) break;
            const uint32_t slot = still[i];
            order_.push_back(slot);
            ++i;
        }
        order_.push_back(next.slot);
    }
    order_.insert(order_.end(), still.begin() + static_cast<std::ptrdiff_t>(i), still.end());
    for (size_t at = 0; at < order_.size(); ++at) rank_[order_[at]].tie = static_cast<int64_t>(at);
    stamps_ = 0;
    positioned_ = false;
}

}  // namespace KORAXAppLabel
