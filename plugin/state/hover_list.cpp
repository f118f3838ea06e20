#include "plugin/state/hover_list.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace KORAXAppLabel {

namespace {

// Noted moves are worked into the order at the latest when they outnumber the entries this many
// times over, which bounds their memory and keeps the work per move O(log n).
constexpr size_t kMovesPerEntry = 16;
constexpr size_t kMovesAlways = 1024;

size_t MovesBeforeSettle(size_t entries) {
    return kMovesPerEntry * entries + kMovesAlways;
}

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
    const uint64_t key = HoverList::DepthKey(entry.depth);
    if (!order_.empty() && key_[order_.back()] > key) sorted_ = false;
    const auto slot = static_cast<uint32_t>(slots_.size());
    slots_.push_back(entry);
    order_.push_back(slot);
    baseKey_.push_back(key);
    key_.push_back(key);
    objectsIndexed_ = false;
    positioned_ = false;
    movesBeforeSettle_ = MovesBeforeSettle(slots_.size());
    return slot;
}

void HoverList::clear() {
    slots_.clear();
    order_.clear();
    baseKey_.clear();
    key_.clear();
    moves_.clear();
    movedFlag_.clear();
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

void HoverList::SortByDepthThenSlot() {
    Settle();
    std::vector<std::pair<uint64_t, uint32_t>> keyed;
    keyed.reserve(order_.size());
    bool inOrder = true;
    for (const uint32_t slot : order_) {
        keyed.emplace_back(HoverList::DepthKey(slots_[slot].depth), slot);
        if (keyed.size() > 1 && keyed.back() < keyed[keyed.size() - 2]) inOrder = false;
    }
    if (!inOrder) {
        std::sort(keyed.begin(), keyed.end());
        for (size_t at = 0; at < keyed.size(); ++at) order_[at] = keyed[at].second;
        positioned_ = false;
    }
    Rekey();
}

void HoverList::Rekey() const {
    sorted_ = true;
    for (size_t at = 0; at < order_.size(); ++at) {
        const uint32_t slot = order_[at];
        baseKey_[slot] = key_[slot] = HoverList::DepthKey(slots_[slot].depth);
        if (at > 0 && key_[order_[at - 1]] > key_[slot]) sorted_ = false;
    }
}

void HoverList::MoveSlowly(uint32_t slot, uint64_t key) {
    if (!sorted_) {
        // Out of order already: what the stable sort of the whole list gives, at its price.
        sort([](const HoverEntry& a, const HoverEntry& b) { return HoverDepthBefore(a.depth, b.depth); });
        return;
    }
    key_[slot] = key;
    moves_.push_back(Move{slot, key});
    Settle();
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

    // Both sequences carry their keys and places in the order before the moves, so that merging
    // them reads memory in sequence.
    struct Placed {
        uint64_t key;
        uint32_t rank;
        uint32_t slot;
    };
    movedFlag_.resize(count, 0);
    for (const Move& move : moves_) movedFlag_[move.slot] = 1;
    std::vector<Placed> still;
    std::vector<Placed> moved;
    still.reserve(count);
    for (size_t at = 0; at < count; ++at) {
        const uint32_t slot = order_[at];
        (movedFlag_[slot] ? moved : still).push_back(Placed{key_[slot], static_cast<uint32_t>(at), slot});
    }
    for (const Move& move : moves_) movedFlag_[move.slot] = 0;
    // Stable: moved entries of equal keys stay in their order before the moves.
    std::stable_sort(moved.begin(), moved.end(), [](const Placed& a, const Placed& b) { return a.key < b.key; });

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

    // The common group, labels standing at one point: every moved member came from the same key
    // and moved once. Each of them then goes in turn to one end of the members already at the
    // group's key (moving farther: before them all, since it stood before them; nearer: after
    // them all), which orders them by the time of their moves, without playing the moves one by
    // one. False for any other group.
    std::vector<std::pair<uint32_t, uint32_t>> byTime;  // (move index, slot)
    const auto settleUniform = [&](size_t stillBegin, size_t stillEnd, size_t movedBegin, size_t movedEnd) {
        const uint64_t from = baseKey_[moved[movedBegin].slot];
        byTime.clear();
        for (size_t m = movedBegin; m < movedEnd; ++m) {
            const uint32_t slot = moved[m].slot;
            if (baseKey_[slot] != from || firstMove[slot + 1] - firstMove[slot] != 1) return false;
            byTime.emplace_back(movesBySlot[firstMove[slot]], slot);
        }
        std::sort(byTime.begin(), byTime.end());
        const uint64_t to = moved[movedBegin].key;
        if (from < to) {
            for (auto it = byTime.rbegin(); it != byTime.rend(); ++it) settled.push_back(it->second);
        }
        for (size_t m = stillBegin; m < stillEnd; ++m) settled.push_back(still[m].slot);
        if (from > to) {
            for (const auto& [index, slot] : byTime) settled.push_back(slot);
        }
        return true;
    };
    std::vector<Placed> group;
    std::vector<uint32_t> groupMoves;
    std::vector<uint32_t> members;
    std::vector<uint64_t> current;
    size_t i = 0, j = 0;
    while (i < still.size() || j < moved.size()) {
        if (j == moved.size() || (i < still.size() && still[i].key < moved[j].key)) {
            settled.push_back(still[i++].slot);
            continue;
        }
        const uint64_t key = moved[j].key;
        size_t stillEnd = i;
        while (stillEnd < still.size() && still[stillEnd].key == key) ++stillEnd;
        size_t movedEnd = j;
        while (movedEnd < moved.size() && moved[movedEnd].key == key) ++movedEnd;
        if (stillEnd - i + movedEnd - j == 1) {
            settled.push_back(moved[j++].slot);
            continue;
        }

        indexMoves();
        if (settleUniform(i, stillEnd, j, movedEnd)) {
            i = stillEnd;
            j = movedEnd;
            continue;
        }
        // Members in the order before the moves, with the keys they had then.
        group.clear();
        std::merge(still.begin() + static_cast<std::ptrdiff_t>(i), still.begin() + static_cast<std::ptrdiff_t>(stillEnd),
                   moved.begin() + static_cast<std::ptrdiff_t>(j), moved.begin() + static_cast<std::ptrdiff_t>(movedEnd),
                   std::back_inserter(group), [](const Placed& a, const Placed& b) { return a.rank < b.rank; });
        members.clear();
        current.clear();
        for (const Placed& member : group) {
            members.push_back(member.slot);
            current.push_back(baseKey_[member.slot]);
        }
        groupMoves.clear();
        for (size_t m = j; m < movedEnd; ++m) {
            const uint32_t slot = moved[m].slot;
            groupMoves.insert(groupMoves.end(), movesBySlot.begin() + firstMove[slot],
                              movesBySlot.begin() + firstMove[slot + 1]);
        }
        std::sort(groupMoves.begin(), groupMoves.end());
        for (uint32_t index : groupMoves) {
            const Move& move = moves_[index];
            const size_t from =
                static_cast<size_t>(std::find(members.begin(), members.end(), move.slot) - members.begin());
            // Before it: the members of smaller key, and those of equal key that stood before it.
            size_t to = 0;
            for (size_t g = 0; g < members.size(); ++g) {
                if (g == from) continue;
                if (current[g] < move.key || (current[g] == move.key && g < from)) ++to;
            }
            members.erase(members.begin() + static_cast<std::ptrdiff_t>(from));
            current.erase(current.begin() + static_cast<std::ptrdiff_t>(from));
            members.insert(members.begin() + static_cast<std::ptrdiff_t>(to), move.slot);
            current.insert(current.begin() + static_cast<std::ptrdiff_t>(to), move.key);
        }
        settled.insert(settled.end(), members.begin(), members.end());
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
