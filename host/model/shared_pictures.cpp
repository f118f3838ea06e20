#include "host/model/shared_pictures.h"

#include <string_view>
#include <unordered_map>

namespace korax::host {

namespace {

size_t HashPicture(const RgbaImage& picture) {
    const std::string_view bytes(reinterpret_cast<const char*>(picture.pixels.data()),
                                 picture.pixels.size() * sizeof(uint32_t));
    return std::hash<std::string_view>{}(bytes) ^ (size_t{picture.width} << 32 | picture.height);
}

// Copies by hash, held weakly: a picture no object holds any more goes, and its entry is swept
// once the pool has grown by as many entries as it held.
struct Pool {
    std::unordered_multimap<size_t, std::weak_ptr<const RgbaImage>> pictures;
    size_t sweepAt = 1024;

    void Sweep() {
        std::erase_if(pictures, [](const auto& entry) { return entry.second.expired(); });
        sweepAt = 2 * pictures.size() + 1024;
    }
};

}  // namespace

SharedPicture SharePicture(const RgbaImage& picture) {
    static Pool pool;
    static const SharedPicture empty = std::make_shared<const RgbaImage>();
    if (picture.pixels.empty() && picture.width == 0 && picture.height == 0) return empty;
    const size_t hash = HashPicture(picture);
    const auto [first, last] = pool.pictures.equal_range(hash);
    for (auto it = first; it != last; ++it) {
        if (SharedPicture held = it->second.lock(); held && *held == picture) return held;
    }
    SharedPicture made = std::make_shared<const RgbaImage>(picture);
    pool.pictures.emplace(hash, made);
    if (pool.pictures.size() >= pool.sweepAt) pool.Sweep();
    return made;
}

}  // namespace korax::host
