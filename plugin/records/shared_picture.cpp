#include "plugin/records/shared_picture.h"

#include <string_view>

namespace KORAXAppLabel {

namespace {

uint64_t HashPicture(const RgbaImage& picture) {
    const std::string_view bytes(reinterpret_cast<const char*>(picture.pixels.data()),
                                 picture.pixels.size() * sizeof(uint32_t));
    const uint64_t size = uint64_t{picture.width} << 32 | picture.height;
    return std::hash<std::string_view>{}(bytes) ^ (size * 0x9E3779B97F4A7C15ull);
}

}  // namespace

const SharedPicture* PictureStore::Find(const RgbaImage& picture, uint64_t hash) const {
    const auto [first, last] = pictures_.equal_range(hash);
    for (auto it = first; it != last; ++it) {
        if (*it->second == picture) return &it->second;
    }
    return nullptr;
}

SharedPicture PictureStore::Intern(const RgbaImage& picture) {
    const uint64_t hash = HashPicture(picture);
    if (const SharedPicture* found = Find(picture, hash)) return *found;
    return pictures_.emplace(hash, std::make_shared<const RgbaImage>(picture))->second;
}

SharedPicture PictureStore::Intern(RgbaImage&& picture) {
    const uint64_t hash = HashPicture(picture);
    if (const SharedPicture* found = Find(picture, hash)) return *found;
    return pictures_.emplace(hash, std::make_shared<const RgbaImage>(std::move(picture)))->second;
}

SharedPicture PictureStore::Intern(const SharedPicture& picture) {
    if (!picture) return picture;
    if (const auto known = byAddress_.find(picture.get()); known != byAddress_.end()) return known->second.second;
    const uint64_t hash = HashPicture(*picture);
    const SharedPicture* found = Find(*picture, hash);
    const SharedPicture interned = found ? *found : pictures_.emplace(hash, picture)->second;
    byAddress_.emplace(picture.get(), std::make_pair(picture, interned));
    return interned;
}

}  // namespace KORAXAppLabel
