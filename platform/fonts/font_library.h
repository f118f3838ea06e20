#pragma once
// FreeType faces chosen with fontconfig, sized as logical-font records ask, with a glyph cache.
//
// FontLibrary::Instance() is created on first use and released at process exit (FreeType and
// fontconfig included). Everything here belongs to the user-interface thread: nothing is locked.
// A Font handed out by Acquire stays valid until the next Acquire (the cache of sized fonts is
// bounded and may be emptied then).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/fonts/font_request.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;
struct FT_SizeRec_;
struct _FcFontSet;
struct _FcPattern;

namespace fonts {

// Pixel metrics of a sized font; distances from the baseline, positive downwards for the
// underline and upwards for the strike-out.
struct FontMetrics {
    int ascent = 0;   // baseline below the top of the cell
    int descent = 0;  // bottom of the cell below the baseline
    int lineHeight = 0;
    int averageCharWidth = 0;
    int underlineOffset = 0;  // first underline row below the baseline
    int underlineThickness = 1;
    int strikeOutOffset = 0;  // first strike-out row above the baseline
    int strikeOutThickness = 1;
};

// A glyph of one of the font's faces: `face` 0 is the primary face, others are fallbacks.
struct GlyphKey {
    uint16_t face = 0;
    uint32_t index = 0;  // 0: the face's missing-glyph box
    bool operator==(const GlyphKey&) const = default;
};

// A rendered glyph: 8-bit coverage rows, top-down. The bitmap's top-left pixel sits at
// (pen x + left, baseline - top).
struct GlyphImage {
    int32_t advance = 0;  // 26.6 pixels
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage;
};

class FaceEntry;

class Font {
  public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const FontMetrics& Metrics() const noexcept { return metrics_; }
    // The glyph that draws a character: from the primary face when it has one, else from the
    // first face of the fallback list that has it, else the primary face's box.
    GlyphKey Lookup(char32_t codePoint);
    // Loaded and rendered on first use. A glyph that cannot be loaded has no advance and no
    // pixels. The reference stays valid until the next call of Glyph.
    const GlyphImage& Glyph(GlyphKey key);
    // Kerning between neighbours of the same face, 26.6 pixels.
    int32_t Kerning(GlyphKey left, GlyphKey right);
    // Family name of one of the faces in use (for diagnostics and tests).
    std::string FamilyName(uint16_t face) const;

  private:
    friend class FontLibrary;
    struct Slot {
        FaceEntry* face = nullptr;
        FT_SizeRec_* size = nullptr;
        bool embolden = false;
        bool oblique = false;
    };
    Font() = default;
    bool AddSlot(FaceEntry* face, const FontRequest& request);
    bool Activate(uint16_t slot);

    FontMetrics metrics_;
    int64_t xSize_ = 0;  // 26.6 pixels per em
    int64_t ySize_ = 0;
    FontRequest request_;
    std::vector<Slot> slots_;
    _FcFontSet* candidates_ = nullptr;  // every face, best first, for per-glyph fallback
    std::unordered_map<char32_t, GlyphKey> lookups_;
    std::unordered_map<uint64_t, GlyphImage> glyphs_;
};

class FontLibrary {
  public:
    // Null when FreeType or fontconfig cannot start.
    static FontLibrary* Instance();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The sized font for a request; null when the machine has no usable face at all.
    Font* Acquire(const FontRequest& request);

  private:
    friend class Font;
    FontLibrary() = default;
    bool Start();
    FaceEntry* OpenFace(_FcPattern* pattern);
    FaceEntry* OpenFace(const std::string& file, int index);

    FT_LibraryRec_* library_ = nullptr;
    bool fontconfigStarted_ = false;
    std::map<std::pair<std::string, int>, std::unique_ptr<FaceEntry>> faces_;
    std::vector<std::pair<FontRequest, std::unique_ptr<Font>>> fonts_;
};

}  // namespace fonts
