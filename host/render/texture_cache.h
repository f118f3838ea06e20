#pragma once
// GL textures of the pictures and texts the view shows, kept from frame to frame while the
// picture stays the same: a picture is uploaded again only when its pixels change, and textures
// not used in a frame are dropped at its end.
//
// Textures hold premultiplied colours (the pictures' straight alpha is multiplied in on upload),
// so filtering never bleeds the colour of transparent pixels into the edges.

#include <GLES3/gl3.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "host/render/gl_resources.h"
#include "host/services/host_state.h"

namespace korax::host {

enum class TextureSpace { SceneTexture, ScreenPicture };

struct TextTexture {
    GLuint texture = 0;  // 0: nothing to show
    uint32_t width = 0;
    uint32_t height = 0;
};

class TextureCache {
  public:
    // 0 for a picture without pixels or whose pixel count does not match its size. The pixels are
    // taken to be unchanged while `stamp` is (0: they are compared each time).
    GLuint Picture(TextureSpace space, const GUID& id, const RgbaImage& image, uint64_t stamp = 0);
    // The text rendered as the host renders label texts, at the item's height in pixels.
    // An outline of outlineWidth pixels (0: none) in outlineColor surrounds the glyphs.
    TextTexture Text(const TextItem& item, uint32_t backgroundColor, const TextRenderFunction& render,
                     int outlineWidth = 0, uint32_t outlineColor = 0);
    // A 1 × 1 white texture for untextured geometry.
    GLuint White();

    void EndFrame();  // drops what the frame did not use

  private:
    struct PictureEntry {
        GlTexture texture;
        uint64_t hash = 0;
        uint64_t stamp = 0;
        uint32_t width = 0;
        uint32_t height = 0;
        bool used = false;
    };
    struct TextEntry {
        GlTexture texture;
        uint32_t width = 0;
        uint32_t height = 0;
        bool used = false;
    };
    using TextKey = std::tuple<std::u16string, double, uint32_t, uint32_t, int, uint32_t>;

    std::map<std::pair<TextureSpace, GUID>, PictureEntry> pictures_;
    std::map<TextKey, TextEntry> texts_;
    GlTexture white_;
};

// A hash of the picture's size and pixels.
uint64_t PixelHash(const RgbaImage& image);

// Uploads straight-alpha pixels (rows from the top) as a premultiplied, mipmapped texture whose
// first row is at t = 0.
void UploadPicture(GLuint texture, const RgbaImage& image);

}  // namespace korax::host
