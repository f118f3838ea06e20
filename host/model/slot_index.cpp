#include "host/model/slot_index.h"

#include <utility>

namespace korax::host {

void SlotIndex::Insert(uint32_t hash, uint32_t slot) {
    if (2 * (size_ + 1) > table_.size()) Grow();
    Place(Entry{hash, slot});
    ++size_;
}

void SlotIndex::Erase(uint32_t hash, uint32_t slot) {
    if (table_.empty()) return;
    const size_t mask = table_.size() - 1;
    size_t gap = hash & mask;
    while (table_[gap].slot != slot) {
        if (table_[gap].slot == kNone) return;
        gap = (gap + 1) & mask;
    }
    // No tombstones: each entry after the gap moves back into it when the gap lies between the
    // entry's home and where it is now, which keeps every probe sequence unbroken.
    for (size_t at = (gap + 1) & mask; table_[at].slot != kNone; at = (at + 1) & mask) {
        const size_t home = table_[at].hash & mask;
        const bool homeInside = gap <= at ? (home > gap && home <= at) : (home > gap || home <= at);
        if (!homeInside) {
            table_[gap] = table_[at];
            gap = at;
        }
    }
    table_[gap] = Entry{};
    --size_;
}

void SlotIndex::Clear() {
    table_.clear();
    size_ = 0;
}

void SlotIndex::Place(Entry entry) {
    const size_t mask = table_.size() - 1;
    size_t at = entry.hash & mask;
    while (table_[at].slot != kNone) at = (at + 1) & mask;
    table_[at] = entry;
}

void SlotIndex::Grow() {
    std::vector<Entry> old = std::move(table_);
    table_.assign(old.empty() ? 16 : 2 * old.size(), Entry{});
    for (const Entry& entry : old) {
        if (entry.slot != kNone) Place(entry);
    }
}

}  // namespace korax::host
