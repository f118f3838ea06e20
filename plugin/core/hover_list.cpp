#include "plugin/core/hover_list.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace KORAXAppLabel {

namespace {

// The depth as an unsigned key in HoverDepthBefore order: one integer comparison per step.
uint64_t DepthKey(double depth) {
    if (std::isnan(depth)) return std::numeric_limits<uint64_t>::max();
    if (depth == 0.0) depth = 0.0;  // -0 and +0 are one depth
    const uint64_t bits = std::bit_cast<uint64_t>(depth);
    return bits >> 63 ? ~bits : bits | uint64_t{1} << 63;
}

// Noted moves are worked into the order at the latest when they outnumber the entries this many
// times over, which bounds their memory and keeps the work per move O(log n).
constexpr size_t kMovesPerEntry = 4;
constexpr size_t kMovesAlways = 1024;

}  // namespace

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

uint32_t HoverList::push_back(const HoverEntry& entry) {
    Settle();
    const uint64_t key = DepthKey(entry.depth);
    if (!order_.empty() && key_[order_.back()] > key) sorted_ = false;
    const auto slot = static_cast<uint32_t>(slots_.size());
    slots_.push_back(entry);
    order_.push_back(slot);
    baseKey_.push_back(key);
    key_.push_back(key);
    objectsIndexed_ = false;
    positioned_ = false;
    return slot;
}

void HoverList::clear() {
    slots_.clear();
    order_.clear();
    baseKey_.clear();
    key_.clear();
    moves_.clear();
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

void HoverList::Rekey() const {
    sorted_ = true;
    for (size_t at = 0; at < order_.size(); ++at) {
        const uint32_t slot = order_[at];
        baseKey_[slot] = key_[slot] = DepthKey(slots_[slot].depth);
        if (at > 0 && key_[order_[at - 1]] > key_[slot]) sorted_ = false;
    }
}

void HoverList::MoveToDepthOrder(uint32_t slot) {
    if (slot >= slots_.size()) return;
    const uint64_t key = DepthKey(slots_[slot].depth);
    if (!sorted_) {
        // Out of order already: what the stable sort of the whole list gives, at its price.
        sort([](const HoverEntry& a, const HoverEntry& b) { return HoverDepthBefore(a.depth, b.depth); });
        return;
    }
    // A depth of the same key leaves the order as it is: ties keep their places.
    if (key == key_[slot]) return;
    key_[slot] = key;
    moves_.push_back(Move{slot, key});
    if (moves_.size() > kMovesPerEntry * slots_.size() + kMovesAlways) Settle();
}

HoverList::iterator HoverList::FindObject(const GUID& objectId) {
    Settle();
    if (!objectsIndexed_) {
        byObject_.clear();
        byObject_.reserve(order_.size());
        for (uint32_t slot : order_) byObject_.emplace(slots_[slot].objectId, slot);  // the first stays
        objectsIndexed_ = true;
    }
    const auto found = byObject_.find(objectId);
    if (found == byObject_.end()) return end();
    if (!positioned_) {
        position_.resize(order_.size());
        for (size_t at = 0; at < order_.size(); ++at) position_[order_[at]] = static_cast<uint32_t>(at);
        positioned_ = true;
    }
    return iterator(this, position_[found->second]);
}

// The order after the noted moves, from the order before them (sorted by key) and the keys:
// - entries not moved keep their order among themselves, and every entry ends up sorted by its
//   last key, so only entries whose last keys are equal need more;
// - the order of two entries changes only when one of them moves (it then goes by the keys, and
//   stays as it was when they are equal), so the order within a group of equal last keys is
//   found by playing only its members' moves, oldest first, on the group alone.
void HoverList::Settle() const {
    if (moves_.empty()) return;
    const size_t count = slots_.size();

    std::vector<uint32_t> rank(count);
    for (size_t at = 0; at < count; ++at) rank[order_[at]] = static_cast<uint32_t>(at);
    std::vector<uint8_t> moved(count, 0);
    std::vector<uint32_t> movedSlots;
    for (const Move& move : moves_) {
        if (!moved[move.slot]) movedSlots.push_back(move.slot);
        moved[move.slot] = 1;
    }
    std::vector<uint32_t> still;
    still.reserve(count - movedSlots.size());
    for (uint32_t slot : order_) {
        if (!moved[slot]) still.push_back(slot);
    }
    std::sort(movedSlots.begin(), movedSlots.end(), [&](uint32_t a, uint32_t b) {
        return key_[a] != key_[b] ? key_[a] < key_[b] : rank[a] < rank[b];
    });

    // The moves of each slot, oldest first, made only when a group needs them.
    std::vector<uint32_t> firstMove;
    std::vector<uint32_t> movesBySlot;
    const auto indexMoves = [&] {
        if (!firstMove.empty()) return;
        firstMove.assign(count + 1, 0);
        for (const Move& move : moves_) ++firstMove[move.slot + 1];
        for (size_t slot = 0; slot < count; ++slot) firstMove[slot + 1] += firstMove[slot];
        std::vector<uint32_t> fill(firstMove.begin(), firstMove.end() - 1);
        movesBySlot.resize(moves_.size());
        for (size_t i = 0; i < moves_.size(); ++i) movesBySlot[fill[moves_[i].slot]++] = static_cast<uint32_t>(i);
    };

    std::vector<uint32_t> settled;
    settled.reserve(count);
    std::vector<uint32_t> group;
    std::vector<uint32_t> groupMoves;
    std::vector<uint64_t> current;
    size_t i = 0, j = 0;
    while (i < still.size() || j < movedSlots.size()) {
        if (j == movedSlots.size() || (i < still.size() && key_[still[i]] < key_[movedSlots[j]])) {
            settled.push_back(still[i++]);
            continue;
        }
        const uint64_t key = key_[movedSlots[j]];
        size_t stillEnd = i;
        while (stillEnd < still.size() && key_[still[stillEnd]] == key) ++stillEnd;
        size_t movedEnd = j;
        while (movedEnd < movedSlots.size() && key_[movedSlots[movedEnd]] == key) ++movedEnd;
        if (stillEnd - i + movedEnd - j == 1) {
            settled.push_back(movedSlots[j++]);
            continue;
        }

        // Members in the order before the moves, with the keys they had then.
        group.assign(still.begin() + static_cast<std::ptrdiff_t>(i), still.begin() + static_cast<std::ptrdiff_t>(stillEnd));
        group.insert(group.end(), movedSlots.begin() + static_cast<std::ptrdiff_t>(j),
                     movedSlots.begin() + static_cast<std::ptrdiff_t>(movedEnd));
        std::sort(group.begin(), group.end(), [&](uint32_t a, uint32_t b) { return rank[a] < rank[b]; });
        current.resize(group.size());
        for (size_t g = 0; g < group.size(); ++g) current[g] = baseKey_[group[g]];
        indexMoves();
        groupMoves.clear();
        for (size_t m = j; m < movedEnd; ++m) {
            const uint32_t slot = movedSlots[m];
            groupMoves.insert(groupMoves.end(), movesBySlot.begin() + firstMove[slot],
                              movesBySlot.begin() + firstMove[slot + 1]);
        }
        std::sort(groupMoves.begin(), groupMoves.end());
        for (uint32_t index : groupMoves) {
            const Move& move = moves_[index];
            const size_t from = static_cast<size_t>(std::find(group.begin(), group.end(), move.slot) - group.begin());
            // Before it: the members of smaller key, and those of equal key that stood before it.
            size_t to = 0;
            for (size_t g = 0; g < group.size(); ++g) {
                if (g == from) continue;
                if (current[g] < move.key || (current[g] == move.key && g < from)) ++to;
            }
            group.erase(group.begin() + static_cast<std::ptrdiff_t>(from));
            current.erase(current.begin() + static_cast<std::ptrdiff_t>(from));
            group.insert(group.begin() + static_cast<std::ptrdiff_t>(to), move.slot);
            current.insert(current.begin() + static_cast<std::ptrdiff_t>(to), move.key);
        }
        settled.insert(settled.end(), group.begin(), group.end());
        i = stillEnd;
        j = movedEnd;
    }

    order_ = std::move(settled);
    positioned_ = false;
    baseKey_ = key_;
    moves_.clear();
    sorted_ = true;
}

}  // namespace KORAXAppLabel
