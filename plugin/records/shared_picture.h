#pragma once
// Pictures shared between the records that show them.
//
// What a caller may rely on:
// - A SharedPicture never changes once made: every record that holds it sees the same pixels, and
//   they stay alive while any record holds them.
// - PictureStore::Intern gives equal pictures (same size, same pixels) the same SharedPicture
//   until the store is cleared; clearing the store leaves the pictures already handed out alone.

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "sdk/scene_records.h"

namespace KORAXAppLabel {

using SharedPicture = std::shared_ptr<const RgbaImage>;

class PictureStore {
  public:
    SharedPicture Intern(const RgbaImage& picture);
    SharedPicture Intern(RgbaImage&& picture);
    // Shares picture itself when the store has no equal one yet.
    SharedPicture Intern(const SharedPicture& picture);
    void Clear() {
        pictures_.clear();
        byAddress_.clear();
        last_.reset();
    }
    size_t size() const { return pictures_.size(); }

  private:
    const SharedPicture* Find(const RgbaImage& picture, uint64_t hash) const;
    // The last picture interned: labels of one text come in runs, and comparing with it is cheaper
    // than hashing.
    const SharedPicture* Last(const RgbaImage& picture) const {
        return last_ && *last_ == picture ? &last_ : nullptr;
    }
    const SharedPicture& Remember(const SharedPicture& picture) {
        last_ = picture;
        return picture;
    }

    std::unordered_multimap<uint64_t, SharedPicture> pictures_;
    // Shared pictures already interned, by address: they never change, so they need no hashing
    // the second time. Each holds itself (so that its address is not reused while it is a key)
    // and what it was interned as.
    std::unordered_map<const RgbaImage*, std::pair<SharedPicture, SharedPicture>> byAddress_;
    SharedPicture last_;
};

}  // namespace KORAXAppLabel
