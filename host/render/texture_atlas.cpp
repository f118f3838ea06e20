/*
 * Packs small pictures into shared texture pages and tells callers which part of a page to draw.
 * Place turns a picture's id and stamp into a key of pixel hash and size, and only for a new key
 * has Allocate find room and uploads the bordered pixels. Allocate fills a page in shelves, left
 * to right and then downwards, and frees no single place. When no page has room a flag is set and
 * EndFrame drops all pages, so a place must be drawn before EndFrame is called.
 */
#include "host/render/texture_atlas.h"

#include <algorithm>

namespace korax::host {

namespace {

constexpr int kBorder = 1;

// Premultiplied RGBA rows with the edge repeated around them.
std::vector<uint8_t> Bordered(const RgbaImage& image) {
    const int width = int(image.width), height = int(image.height);
    const int outWidth = width + 2 * kBorder;
    std::vector<uint8_t> out(size_t(outWidth) * (height + 2 * kBorder) * 4);
    for (int y = -kBorder; y < height + kBorder; ++y) {
        // Clamping fills the border: row -1 reads row 0 and row height reads row height - 1. An
        // empty image would have no row to read; Place rejects it first.
        const int sy = std::clamp(y, 0, height - 1);
        for (int x = -kBorder; x < width + kBorder; ++x) {
            const int sx = std::clamp(x, 0, width - 1);
            const uint32_t pixel = image.pixels[size_t(sy) * width + sx];
            const uint32_t alpha = pixel >> 24;
            uint8_t* p = &out[(size_t(y + kBorder) * outWidth + (x + kBorder)) * 4];
            // Adding 127 rounds to the nearest value: 200 at alpha 128 gives (25600 + 127) / 255 =
            // 100.
            for (int c = 0; c < 3; ++c) p[c] = uint8_t(((pixel >> (8 * c) & 0xff) * alpha + 127) / 255);
            p[3] = uint8_t(alpha);
        }
    }
    return out;
}

}  // namespace

// Entries name pages by index, so both go together. The known stamps and hashes stay, which spares
// hashing the pictures again when they are next placed.
void TextureAtlas::Reset() {
    pages_.clear();
    entries_.clear();
    full_ = false;
}

std::optional<TextureAtlas::Entry> TextureAtlas::Allocate(int width, int height) {
    const int w = width + 2 * kBorder, h = height + 2 * kBorder;
    for (size_t i = 0;; ++i) {
        if (i == pages_.size()) {
            if (pages_.size() == kMostPages) return std::nullopt;
            Page page;
            page.texture = MakeGlTexture();
            glBindTexture(GL_TEXTURE_2D, page.texture.get());
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kPageSize, kPageSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            pages_.push_back(std::move(page));
        }
        Page& page = pages_[i];
        // A 100 × 20 picture takes 102 × 22 with its border, so 20 of them fill a shelf up to
        // column 2040 and the next one starts a shelf at row 22.
        if (page.shelfX + w > kPageSize) {  // the next shelf
            page.shelfTop += page.shelfHeight;
            page.shelfX = 0;
            page.shelfHeight = 0;
        }
        // A fresh page cannot fail here, as a bordered picture is at most 258 on a side, so the
        // loop ends with a place or at the page limit.
        if (page.shelfTop + h > kPageSize) continue;
        Entry entry;
        entry.page = i;
        entry.x = page.shelfX + kBorder;
        entry.y = page.shelfTop + kBorder;
        entry.width = width;
        entry.height = height;
        page.shelfX += w;
        page.shelfHeight = std::max(page.shelfHeight, h);
        return entry;
    }
}

std::optional<AtlasPlace> TextureAtlas::Place(TextureSpace space, const GUID& id, uint64_t stamp,
                                              const RgbaImage& image) {
    if (image.width == 0 || image.height == 0 || image.width > kLargestSide || image.height > kLargestSide ||
        image.pixels.size() != size_t(image.width) * image.height)
        return std::nullopt;
    Known& known = known_[std::make_pair(space, id)];
    if (stamp == 0 || known.stamp != stamp || std::get<1>(known.content) != image.width ||
        std::get<2>(known.content) != image.height) {
        known.stamp = stamp;
        known.content = ContentKey{PixelHash(image), image.width, image.height};
    }
    known.used = true;
    auto found = entries_.find(known.content);
    if (found == entries_.end()) {
        std::optional<Entry> entry = Allocate(int(image.width), int(image.height));
        if (!entry) {
            // Full: the pages are packed again at the frame's end; until then the picture draws alone.
            full_ = true;
            return std::nullopt;
        }
        const std::vector<uint8_t> pixels = Bordered(image);
        glBindTexture(GL_TEXTURE_2D, pages_[entry->page].texture.get());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexSubImage2D(GL_TEXTURE_2D, 0, entry->x - kBorder, entry->y - kBorder, entry->width + 2 * kBorder,
                        entry->height + 2 * kBorder, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        found = entries_.emplace(known.content, *entry).first;
    }
    Entry& entry = found->second;
    entry.used = true;
    const float size = float(kPageSize);
    // A picture 30 wide placed first on a page has x = 1 and spans u from 1/2048 to 31/2048, which
    // leaves the border out.
    return AtlasPlace{pages_[entry.page].texture.get(), entry.x / size, entry.y / size,
                      (entry.x + entry.width) / size, (entry.y + entry.height) / size};
}

// Only the records of ids are dropped one by one. An unused picture's pixels stay on their page
// until a reset, so if it returns before that it is hashed again but not uploaded.
void TextureAtlas::EndFrame() {
    for (auto it = known_.begin(); it != known_.end();) {
        if (!it->second.used) {
            it = known_.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
    if (full_) {
        Reset();
        return;
    }
    for (auto& [key, entry] : entries_) entry.used = false;
}

}  // namespace korax::host
