#pragma once
// Objects kept by id in slots, for the host's stores that the plug-in reaches by id on every call
// (scene objects, screen objects).
//
// What a caller may rely on:
// - An object stays at its address until it is erased: Find's pointers survive adding others.
// - Find is O(1): the slot after the one found last, and that one again, are looked at first
//   (where a caller walking its objects in the order it added them finds the next one, and where
//   a second call about the same object finds it); else one lookup in a SlotIndex.
// - A slot freed by Erase is reused by a later Insert, so slot order is not insertion order;
//   callers that need the order keep a sequence of their own.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/model/slot_index.h"
#include "platform/guid.h"

namespace korax::host {

template <typename Object>
class ObjectSlots {
  public:
    ObjectSlots() = default;
    ObjectSlots(const ObjectSlots&) = delete;
    ObjectSlots& operator=(const ObjectSlots&) = delete;

    size_t Size() const { return index_.Size(); }
    bool Contains(const GUID& id) const { return SlotOf(id) != kNone; }

    Object* Find(const GUID& id) {
        const uint32_t slot = SlotOf(id);
        return slot == kNone ? nullptr : &At(slot);
    }
    const Object* Find(const GUID& id) const {
        const uint32_t slot = SlotOf(id);
        return slot == kNone ? nullptr : &At(slot);
    }

    // False, with nothing kept, when the id is taken.
    bool Insert(const GUID& id, Object object) {
        if (Contains(id)) return false;
        uint32_t slot;
        if (!free_.empty()) {
            slot = free_.back();
            free_.pop_back();
        } else {
            slot = static_cast<uint32_t>(keys_.size());
            if (slot % kChunk == 0) chunks_.push_back(std::make_unique<Object[]>(kChunk));
            keys_.emplace_back();
        }
        At(slot) = std::move(object);
        keys_[slot] = Key{id, true};
        index_.Insert(HashOf(id), slot);
        last_ = slot;
        return true;
    }

    bool Erase(const GUID& id) {
        const uint32_t slot = SlotOf(id);
        if (slot == kNone) return false;
        index_.Erase(HashOf(id), slot);
        At(slot) = Object();  // what it held goes now
        keys_[slot].live = false;
        free_.push_back(slot);
        return true;
    }

    // Calls f(object) for every object, in slot order.
    template <typename F>
    void ForEach(F&& f) const {
        for (uint32_t slot = 0; slot < keys_.size(); ++slot) {
            if (keys_[slot].live) f(At(slot));
        }
    }

    // Erases every object for which erase(object) is true.
    template <typename F>
    void EraseIf(F&& erase) {
        for (uint32_t slot = 0; slot < keys_.size(); ++slot) {
            if (keys_[slot].live && erase(At(slot))) Erase(keys_[slot].id);
        }
    }

  private:
    static constexpr uint32_t kNone = SlotIndex::kNone;
    static constexpr uint32_t kChunk = 1024;

    struct Key {
        GUID id{};
        bool live = false;
    };

    static uint32_t HashOf(const GUID& id) {
        const uint64_t hash = GuidHash{}(id);
        return static_cast<uint32_t>(hash ^ (hash >> 32));
    }

    Object& At(uint32_t slot) { return chunks_[slot / kChunk][slot % kChunk]; }
    const Object& At(uint32_t slot) const { return chunks_[slot / kChunk][slot % kChunk]; }

    bool Holds(uint32_t slot, const GUID& id) const {
        return slot < keys_.size() && keys_[slot].live && keys_[slot].id == id;
    }

    uint32_t SlotOf(const GUID& id) const {
        const uint32_t next = last_ + 1;  // 0 while nothing was found
        if (Holds(next, id)) return last_ = next;
        if (Holds(last_, id)) return last_;
        const uint32_t slot = index_.Find(HashOf(id), [&](uint32_t at) { return keys_[at].id == id; });
        if (slot != kNone) last_ = slot;
        return slot;
    }

    std::vector<std::unique_ptr<Object[]>> chunks_;  // kChunk objects each, never moved
    std::vector<Key> keys_;                          // by slot
    std::vector<uint32_t> free_;                     // slots to reuse
    SlotIndex index_;
    mutable uint32_t last_ = kNone;  // the slot found or added last
};

}  // namespace korax::host
