/*
 * Keeps one shared copy of each distinct picture, found by hash and confirmed by a full
 * comparison. The two overloads that take plain pixels try the last picture first, then hash,
 * search and insert on a miss. The overload that takes an already shared picture looks up its
 * address instead, and neither reads nor updates the last picture.
 */
#include "plugin/records/shared_picture.h"

#include <cstring>

namespace KORAXAppLabel {

namespace {

// Four independent multiply-xorshift lanes over the pixels, two pixels a word: a few times faster
// than a byte-wise hash. Only this process sees the values; equal hashes are compared in full.
uint64_t HashPicture(const RgbaImage& picture) {
    constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    const uint32_t* pixels = picture.pixels.data();
    const size_t count = picture.pixels.size();
    uint64_t lanes[4] = {0x243F6A8885A308D3ull, 0x13198A2E03707344ull, 0xA4093822299F31D0ull,
                         0x082EFA98EC4E6C89ull};
    const auto mix = [](uint64_t lane, uint64_t word) {
        lane = (lane ^ word) * kMultiplier;
        return lane ^ (lane >> 29);
    };
    size_t at = 0;
    for (; at + 8 <= count; at += 8) {
        for (size_t lane = 0; lane < 4; ++lane) {
            uint64_t word;
            std::memcpy(&word, pixels + at + 2 * lane, sizeof word);
            lanes[lane] = mix(lanes[lane], word);
        }
    }
    // With 11 pixels the loop above takes 0 to 7, and pixels 8, 9 and 10 go singly into lanes 0, 1
    // and 2.
    for (; at < count; ++at) lanes[at % 4] = mix(lanes[at % 4], pixels[at]);
    // Seeding with the size gives 2 × 8 and 8 × 2 pictures of the same pixels different starting
    // values.
    uint64_t hash = uint64_t{picture.width} << 32 | picture.height;
    for (const uint64_t lane : lanes) hash = mix(hash, lane);
    return mix(hash, count);
}

}  // namespace

// The result points into the map's own element: inserting leaves it valid, Clear does not.
const SharedPicture* PictureStore::Find(const RgbaImage& picture, uint64_t hash) const {
    const auto [first, last] = pictures_.equal_range(hash);
    for (auto it = first; it != last; ++it) {
        if (*it->second == picture) return &it->second;
    }
    return nullptr;
}

SharedPicture PictureStore::Intern(const RgbaImage& picture) {
    if (const SharedPicture* last = Last(picture)) return *last;
    const uint64_t hash = HashPicture(picture);
    if (const SharedPicture* found = Find(picture, hash)) return Remember(*found);
    return Remember(pictures_.emplace(hash, std::make_shared<const RgbaImage>(picture))->second);
}

SharedPicture PictureStore::Intern(RgbaImage&& picture) {
    if (const SharedPicture* last = Last(picture)) return *last;
    const uint64_t hash = HashPicture(picture);
    if (const SharedPicture* found = Find(picture, hash)) return Remember(*found);
    // The pixels are moved only on a miss; when an equal picture is found, the caller's picture
    // keeps its pixels.
    return Remember(pictures_.emplace(hash, std::make_shared<const RgbaImage>(std::move(picture)))->second);
}

SharedPicture PictureStore::Intern(const SharedPicture& picture) {
    if (!picture) return picture;
    if (const auto known = byAddress_.find(picture.get()); known != byAddress_.end())
        return known->second.second;
    const uint64_t hash = HashPicture(*picture);
    const SharedPicture* found = Find(*picture, hash);
    // On a miss the map takes a reference to the caller's picture, so no pixels are copied.
    const SharedPicture interned = found ? *found : pictures_.emplace(hash, picture)->second;
    byAddress_.emplace(picture.get(), std::make_pair(picture, interned));
    return interned;
}

}  // namespace KORAXAppLabel
