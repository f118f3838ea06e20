/*
 * Keeps GL textures for pictures and rendered texts between frames. Picture compares a stamp first
 * and a pixel hash second, and uploads when the hash or size differs; Text looks up the text with
 * its height, colours and outline and renders it only on a miss. Both mark their entry as used,
 * and EndFrame erases unmarked entries and clears the marks, so it must come after the frame's
 * last draw. The returned texture names stay owned by the cache.
 */
#include "host/render/texture_cache.h"

#include <cmath>
#include <vector>

#include "host/runtime/text_rendering.h"
#include "sdk/image_outline.h"

namespace korax::host {

namespace {

constexpr uint8_t kChineseCharSet = 134;  // lets the font mapper pick a face for Chinese texts
constexpr double kLargestTextHeight = 512.0;

bool Wellformed(const RgbaImage& image) {
    return image.width > 0 && image.height > 0 &&
           image.pixels.size() == static_cast<size_t>(image.width) * image.height;
}

// Going on from the iterator that erase returns keeps the walk valid. Clearing the mark means an
// entry has to be used again before the next call to survive it.
template <typename Map>
void DropUnused(Map& map) {
    for (auto it = map.begin(); it != map.end();) {
        if (!it->second.used) {
            it = map.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

}  // namespace

uint64_t PixelHash(const RgbaImage& image) {
    // Mixing in the size keeps a 2 × 8 picture apart from a 4 × 4 one with the same sequence of
    // pixels.
    uint64_t hash = 1469598103934665603ull ^ (uint64_t{image.width} << 32 | image.height);
    for (uint32_t pixel : image.pixels) hash = (hash ^ pixel) * 1099511628211ull;
    return hash;
}

// The pixel count must equal width × height, since GL reads that many pixels from the buffer;
// Picture and Text check this with Wellformed first. The texture stays bound afterwards.
void UploadPicture(GLuint texture, const RgbaImage& image) {
    std::vector<uint8_t> premultiplied(image.pixels.size() * 4);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        const uint32_t pixel = image.pixels[i];
        const uint32_t alpha = pixel >> 24;
        // Pixel 0x804020FF has alpha 128 and becomes red 128, green 16, blue 32.
        for (int c = 0; c < 3; ++c)
            premultiplied[i * 4 + c] = static_cast<uint8_t>(((pixel >> (8 * c) & 0xff) * alpha + 127) / 255);
        premultiplied[i * 4 + 3] = static_cast<uint8_t>(alpha);
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(image.width),
                 static_cast<GLsizei>(image.height), 0, GL_RGBA, GL_UNSIGNED_BYTE, premultiplied.data());
    // The smaller levels are computed from the level just uploaded, so this must follow each
    // upload.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GLuint TextureCache::Picture(TextureSpace space, const GUID& id, const RgbaImage& image, uint64_t stamp) {
    if (!Wellformed(image)) return 0;
    PictureEntry& entry = pictures_[{space, id}];
    const bool same = stamp != 0 && entry.stamp == stamp && entry.texture.get() &&
                      entry.width == image.width && entry.height == image.height;
    const uint64_t hash = same ? entry.hash : PixelHash(image);
    // Stored even when the hash shows the same pixels, so the next call with this stamp skips the
    // hashing.
    entry.stamp = stamp;
    if (!entry.texture.get() || entry.hash != hash || entry.width != image.width ||
        entry.height != image.height) {
        if (!entry.texture.get()) entry.texture = MakeGlTexture();
        UploadPicture(entry.texture.get(), image);
        entry.hash = hash;
        entry.width = image.width;
        entry.height = image.height;
    }
    entry.used = true;
    return entry.texture.get();
}

TextTexture TextureCache::Text(const TextItem& item, uint32_t backgroundColor,
                               const TextRenderFunction& render, int outlineWidth, uint32_t outlineColor) {
    // The negated comparisons also turn away a height that is NaN.
    if (item.text.IsEmpty() || !(item.height >= 1.0) || !(item.height <= kLargestTextHeight)) return {};
    // Heights of 12.3 and 12.4 both become 12 and share one texture.
    const double height = std::round(item.height);
    TextKey key{
        std::u16string(item.text.View()), height, item.color, backgroundColor, outlineWidth, outlineColor};
    auto found = texts_.find(key);
    if (found == texts_.end()) {
        LOGFONTA font;
        // A negative height asks for the character height rather than the cell height, as in the
        // Windows LOGFONT.
        font.lfHeight = -static_cast<int32_t>(height);
        font.lfWeight = 400;
        font.lfCharSet = kChineseCharSet;
        RgbaImage image;
        const bool rendered =
            render ? render(item.text, font, item.color, backgroundColor, image)
                   : RenderTextWithPlatformFonts(item.text, font, item.color, backgroundColor, image);
        TextEntry entry;
        // A text that cannot be rendered is remembered as nothing, so it is not retried each frame.
        if (rendered && Wellformed(image)) {
            OutlineRgbaImage(image, outlineWidth, outlineColor);
            entry.texture = MakeGlTexture();
            UploadPicture(entry.texture.get(), image);
            entry.width = image.width;
            entry.height = image.height;
        }
        found = texts_.emplace(std::move(key), std::move(entry)).first;
    }
    found->second.used = true;
    return TextTexture{found->second.texture.get(), found->second.width, found->second.height};
}

GLuint TextureCache::White() {
    // Made on first use and left alone by EndFrame, so it lasts as long as the cache.
    if (!white_.get()) {
        white_ = MakeGlTexture();
        RgbaImage white;
        white.width = white.height = 1;
        white.pixels.push_back(0xFFFFFFFF);
        UploadPicture(white_.get(), white);
    }
    return white_.get();
}

void TextureCache::EndFrame() {
    DropUnused(pictures_);
    DropUnused(texts_);
}

}  // namespace korax::host
