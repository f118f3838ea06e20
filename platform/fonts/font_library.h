#pragma once
// FreeType faces chosen with fontconfig, sized as logical-font records ask, with a glyph cache, the
// faces' HarfBuzz fonts for shaping and a cache of shaped lines.
//
// FontLibrary::Instance() is created on first use and released at process exit (FreeType and
// fontconfig included). Everything here belongs to the user-interface thread: nothing is locked.
// A Font handed out by Acquire stays valid until the next Acquire (the cache of sized fonts is
// bounded and may be emptied then).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/fonts/font_request.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;
struct FT_SizeRec_;
struct _FcFontSet;
struct _FcPattern;
struct hb_face_t;
struct hb_font_t;
struct hb_font_funcs_t;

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

// A glyph of a shaped line: `x` is its pen position plus its offset from shaping, pixels from the
// line's left edge; `y` its offset below the baseline (negative: raised, as marks above a letter);
// `cluster` the index, in the line's characters, of the first character it draws.
struct ShapedGlyph {
    GlyphKey key;
    int x = 0;
    int y = 0;
    uint32_t cluster = 0;
};

// One line shaped with a font: its glyphs from left to right and its advance in pixels.
struct ShapedLine {
    std::vector<ShapedGlyph> glyphs;
    int width = 0;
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
    // Whether shaping with one of the faces in use changes nothing for text of simple characters
    // (no marks, joiners or right-to-left): it has no substitutions and no positioning but kerning.
    bool Plain(uint16_t face);
    // Kerning between neighbours of the same face from its classic kerning table, 26.6 pixels, as
    // FreeType grid-fits it.
    int32_t Kerning(GlyphKey left, GlyphKey right);
    // The face that draws every one of the characters: the first face in use that has them all,
    // else the first of fontconfig's candidates that has them all (opened at this size). None when
    // no face has them all.
    std::optional<uint16_t> FaceCovering(std::u32string_view characters);
    // HarfBuzz's view of one of the faces in use at this font's size, with the advances of Glyph
    // (hinted, emboldened and stretched as the pixels are). Null when HarfBuzz cannot read the face.
    hb_font_t* ShapingFont(uint16_t face);
    // Lines already shaped with this font, by their characters; a line handed to Remember stays
    // until the cache is full. Null when the line is not known.
    const ShapedLine* Shaped(std::u32string_view characters) const;
    const ShapedLine& Remember(std::u32string characters, ShapedLine line);
    // Family name of one of the faces in use (for diagnostics and tests).
    std::string FamilyName(uint16_t face) const;

  private:
    friend class FontLibrary;
    struct Slot {
        FaceEntry* face = nullptr;
        FT_SizeRec_* size = nullptr;
        hb_font_t* shaping = nullptr;  // made on first use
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
    struct LineHash {
        using is_transparent = void;
        size_t operator()(std::u32string_view text) const noexcept {
            return std::hash<std::u32string_view>{}(text);
        }
    };
    std::unordered_map<std::u32string, ShapedLine, LineHash, std::equal_to<>> lines_;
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
    hb_font_funcs_t* advances_ = nullptr;  // the glyph advances HarfBuzz takes from Font::Glyph
    std::map<std::pair<std::string, int>, std::unique_ptr<FaceEntry>> faces_;
    std::vector<std::pair<FontRequest, std::unique_ptr<Font>>> fonts_;
};

}  // namespace fonts
