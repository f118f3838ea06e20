#pragma once
// An open-addressing index from keys to dense slots, for the host's lookups on every call of the
// plug-in: entries are small (32 bits of the key's hash and the slot), probed linearly in a table
// kept at most half full, so a lookup is one probe sequence in contiguous memory and one check of
// the key at the slot it names. The index holds no keys: callers keep them by slot and say
// whether a slot's key matches.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korax::host {

class SlotIndex {
  public:
    static constexpr uint32_t kNone = UINT32_MAX;

    // The slot whose key matches (matches(slot) is true), among those inserted with this hash;
    // kNone when there is none.
    template <typename Matches>
    uint32_t Find(uint32_t hash, Matches&& matches) const {
        if (table_.empty()) return kNone;
        const size_t mask = table_.size() - 1;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            const Entry& entry = table_[at];
            if (entry.slot == kNone) return kNone;
            if (entry.hash == hash && matches(entry.slot)) return entry.slot;
        }
    }

    // The slot must not be in the index yet.
    void Insert(uint32_t hash, uint32_t slot);
    // Removes the slot inserted with this hash; nothing when it is not there.
    void Erase(uint32_t hash, uint32_t slot);
    void Clear();
    size_t Size() const { return size_; }

  private:
    struct Entry {
        uint32_t hash = 0;
        uint32_t slot = kNone;
    };

    void Place(Entry entry);
    void Grow();

    std::vector<Entry> table_;  // a power of two long, at most half full
    size_t size_ = 0;
};

}  // namespace korax::host
