#include "host/model/shared_pictures.h"

#include <unordered_map>

namespace korax::host {

namespace {

// Copies by the hash of their packed form, held weakly: a picture no object holds any more goes,
// and its entry is swept once the pool has grown by as many entries as it held.
struct Pool {
    std::unordered_multimap<uint64_t, std::weak_ptr<const StoredPicture>> pictures;
    size_t sweepAt = 1024;

    void Sweep() {
        std::erase_if(pictures, [](const auto& entry) { return entry.second.expired(); });
        sweepAt = 2 * pictures.size() + 1024;
    }
};

}  // namespace

const RgbaImage& StoredPicture::Image() const {
    if (!unpacked_) unpacked_ = packed_.Unpack();
    return *unpacked_;
}

SharedPicture SharePicture(const RgbaImage& picture) {
    static Pool pool;
    static const SharedPicture empty = std::make_shared<const StoredPicture>(RgbaImage());
    if (picture.pixels.empty() && picture.width == 0 && picture.height == 0) return empty;
    auto made = std::make_shared<const StoredPicture>(picture);
    const uint64_t hash = made->Packed().Hash();
    const auto [first, last] = pool.pictures.equal_range(hash);
    for (auto it = first; it != last; ++it) {
        if (SharedPicture held = it->second.lock(); held && held->Packed() == made->Packed()) return held;
    }
    pool.pictures.emplace(hash, made);
    if (pool.pictures.size() >= pool.sweepAt) pool.Sweep();
    return made;
}

}  // namespace korax::host
