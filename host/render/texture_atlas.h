#pragma once
// Pages of small pictures packed side by side, so that many labels draw from one texture in one
// draw call. Pictures with the same pixels share one place. A picture keeps its place while it is
// used; pictures a frame did not use give their room back when the pages fill up (they are then
// packed again from the pictures in use).
//
// Pictures are stored premultiplied, with a one-pixel border that repeats their edge, so linear
// filtering at a picture's edge never reads its neighbour. Pages have no mipmaps: labels are drawn
// at about their own pixel size.

#include <GLES3/gl3.h>

#include <cstdint>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "host/render/gl_resources.h"
#include "host/render/texture_cache.h"

namespace korax::host {

struct AtlasPlace {
    GLuint texture = 0;
    // The picture's texture coordinates in the page: u0 + u × (u1 − u0) for u in 0..1.
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

class TextureAtlas {
  public:
    static constexpr int kPageSize = 2048;
    static constexpr int kLargestSide = 256;  // larger pictures keep a texture of their own
    static constexpr size_t kMostPages = 8;

    // The picture's place, uploaded when its pixels are new; none when it is too large or malformed.
    // The picture's pixels are taken to be the same while its stamp is (0: look at them each time).
    std::optional<AtlasPlace> Place(TextureSpace space, const GUID& id, uint64_t stamp,
                                    const RgbaImage& image);
    void EndFrame();
    size_t Pages() const { return pages_.size(); }

  private:
    struct Page {
        GlTexture texture;
        int shelfTop = 0;     // the current shelf's top row
        int shelfHeight = 0;  // its height
        int shelfX = 0;       // the first free column on it
    };
    struct Entry {
        size_t page = 0;
        int x = 0, y = 0, width = 0, height = 0;  // the picture, inside its border
        bool used = false;
    };
    // Pixels and size: what makes two pictures one.
    using ContentKey = std::tuple<uint64_t, uint32_t, uint32_t>;
    struct Known {
        uint64_t stamp = 0;
        ContentKey content{};
        bool used = false;
    };
    std::optional<Entry> Allocate(int width, int height);
    void Reset();

    std::vector<Page> pages_;
    std::map<std::pair<TextureSpace, GUID>, Known> known_;
    std::map<ContentKey, Entry> entries_;
    bool full_ = false;
};

}  // namespace korax::host
