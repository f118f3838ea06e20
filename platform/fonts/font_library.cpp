/*
 * Turns a request for a named face, size and style into a font that can measure, shape and draw
 * text through FreeType, HarfBuzz and fontconfig. FontLibrary::Acquire has fontconfig sort the
 * installed faces, picks a primary one as slot 0 and computes the cell metrics; Font adds further
 * slots from the same sorted list when a character is not covered. Opened faces are shared between
 * fonts, so a font keeps its own FreeType size per slot and must activate it before loading glyphs
 * or reading kerning. HarfBuzz takes its advances from Font::Glyph, so shaped positions agree with
 * the drawn bitmaps. Fonts, glyphs and shaped lines are cached, and a full cache is emptied as a
 * whole, which ends the pointers and references given out from it.
 */
#include "platform/fonts/font_library.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <hb-ft.h>
#include <hb-ot.h>
#include <hb.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/utf.h"

namespace fonts {

namespace {

// Limits at which Acquire, Glyph and Remember empty their whole cache before adding an entry;
// single entries are not evicted.
constexpr size_t kMaxFonts = 32;
constexpr size_t kMaxGlyphsPerFont = 8192;
constexpr size_t kMaxLinesPerFont = 1024;
// Bounds of the em size in pixels, applied to the height and to the stretched width separately.
constexpr double kMinPixels = 1.0;
constexpr double kMaxPixels = 1024.0;
// Cell height in pixels used when a request gives height 0.
constexpr int kDefaultCellHeight = 16;
// The shear of a synthesised italic: about 12 degrees, as FreeType's own oblique.
constexpr FT_Fixed kObliqueShear = 0x0366A;

// Pairs a requested face name in UTF-8 with the fontconfig generic family asked for in its place.
struct Alias {
    std::string_view name;
    const char* generic;
};

// Face names of Windows dialogs and of the Chinese system faces. They name nothing here, so
// they become a face of that style that covers simplified Chinese.
constexpr Alias kAliases[] = {
    {"MS Shell Dlg", "sans-serif"},
    {"MS Shell Dlg 2", "sans-serif"},
    {"MS Sans Serif", "sans-serif"},
    {"Microsoft Sans Serif", "sans-serif"},
    {"Tahoma", "sans-serif"},
    {"Segoe UI", "sans-serif"},
    {"System", "sans-serif"},
    {"\xE5\xAE\x8B\xE4\xBD\x93", "serif"},              // 宋体
    {"\xE6\x96\xB0\xE5\xAE\x8B\xE4\xBD\x93", "serif"},  // 新宋体
    {"SimSun", "serif"},
    {"NSimSun", "serif"},
    {"\xE4\xBB\xBF\xE5\xAE\x8B", "serif"},  // 仿宋
    {"FangSong", "serif"},
    {"\xE6\xA5\xB7\xE4\xBD\x93", "serif"},  // 楷体
    {"KaiTi", "serif"},
    {"\xE9\xBB\x91\xE4\xBD\x93", "sans-serif"},  // 黑体
    {"SimHei", "sans-serif"},
    {"\xE5\xBE\xAE\xE8\xBD\xAF\xE9\x9B\x85\xE9\xBB\x91", "sans-serif"},  // 微软雅黑
    {"Microsoft YaHei", "sans-serif"},
};

// Folds only A to Z, so the bytes of Chinese names in UTF-8 must match exactly while "simsun"
// still equals "SimSun".
bool SameAsciiFolded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

// Null means the name is no alias, and Acquire then looks for the family under the requested name
// itself.
const Alias* FindAlias(std::string_view name) {
    for (const Alias& alias : kAliases) {
        if (SameAsciiFolded(alias.name, name)) return &alias;
    }
    return nullptr;
}

// The language whose faces a character set asks for; null for none (symbol fonts).
const char* LanguageOf(uint8_t charSet) {
    switch (charSet) {
        case kShiftJisCharset:
            return "ja";
        case kHangulCharset:
        case 130:
            return "ko";
        case kGb2312Charset:
            return "zh-cn";
        case kChineseBig5Charset:
            return "zh-tw";
        case 161:
            return "el";
        case 162:
            return "tr";
        case 163:
            return "vi";
        case 177:
            return "he";
        case 178:
            return "ar";
        case 186:
            return "lt";
        case 204:
            return "ru";
        case 222:
            return "th";
        case 238:
            return "pl";
        case 2:
            return nullptr;
        default:
            return "en";  // ANSI, default, OEM and the rest read Latin
    }
}

int RoundToInt(double v) {
    return static_cast<int>(std::lround(v));
}

// No substitution features, and no positioning features but kerning (the tables may be there,
// empty).
bool FaceIsPlain(hb_face_t* face) {
    // Called without an output array, HarfBuzz returns just the total, so any substitution feature
    // at all ends the test here.
    if (hb_ot_layout_table_get_feature_tags(face, HB_OT_TAG_GSUB, 0, nullptr, nullptr) != 0) return false;
    hb_tag_t tags[16];
    unsigned offset = 0;
    // Reads the tags in pages of 16. With 20 tags the first pass leaves offset at 16, the second
    // returns 4 and reaches 20, which ends the loop. The test for a zero count ends it even if the
    // total were never reached.
    for (;;) {
        unsigned count = 16;
        const unsigned total =
            hb_ot_layout_table_get_feature_tags(face, HB_OT_TAG_GPOS, offset, &count, tags);
        for (unsigned i = 0; i < count; ++i) {
            if (tags[i] != HB_TAG('k', 'e', 'r', 'n')) return false;
        }
        offset += count;
        if (count == 0 || offset >= total) return true;
    }
}

// What HarfBuzz's advance callback needs to find a glyph.
struct AdvanceSource {
    // The font is not owned; face is the slot number in that font, not an index within a font
    // file.
    Font* font;
    uint16_t face;
};

// Goes through the glyph cache, so measuring a glyph for the first time also renders it. The
// advance is in 26.6 pixels, the scale ShapingFont sets, and includes the widening of synthesised
// bold.
hb_position_t AdvanceOf(hb_font_t*, void* source, hb_codepoint_t glyph, void*) {
    const auto* from = static_cast<const AdvanceSource*>(source);
    return from->font->Glyph(GlyphKey{from->face, glyph}).advance;
}

}  // namespace

// One opened face, shared by every size of it.
class FaceEntry {
  public:
    ~FaceEntry() {
        // HarfBuzz's face holds a reference to the FreeType face: let it go first.
        if (shaping) hb_face_destroy(shaping);
        if (face) FT_Done_Face(face);
    }
    // The entry keeps ownership of the returned face; a caller must not destroy it.
    hb_face_t* Shaping() {
        if (!shaping && face) shaping = hb_ft_face_create_referenced(face);
        return shaping;
    }
    // Whether the face's layout tables leave text as it is: no substitutions, and no positioning
    // but the kerning the layout takes from the classic table instead.
    bool Plain() {
        // Shaping() must run first because it fills the field that FaceIsPlain reads. A face
        // HarfBuzz cannot open counts as not plain, and either answer is kept for later calls.
        if (plain < 0) plain = Shaping() && FaceIsPlain(shaping) ? 1 : 0;
        return plain == 1;
    }
    FT_Face face = nullptr;
    hb_face_t* shaping = nullptr;  // made on first use
    int plain = -1;                // not known yet
    std::string family;
    // Weight and slant hold these defaults until FontLibrary::OpenFace copies the values from the
    // fontconfig pattern.
    int weight = FC_WEIGHT_REGULAR;  // fontconfig's scale
    int slant = FC_SLANT_ROMAN;
};

// ---- Font -------------------------------------------------------------------------------------

Font::~Font() {
    // Releases what each slot made for itself. The FaceEntry stays with the library and must still
    // be open here, since an FT_Size belongs to its face.
    for (Slot& slot : slots_) {
        if (slot.shaping) hb_font_destroy(slot.shaping);
        if (slot.size) FT_Done_Size(slot.size);
    }
    if (candidates_) FcFontSetDestroy(candidates_);
}

// Adds the face at this font's size. On false the slot list is unchanged and the new size has been
// released.
bool Font::AddSlot(FaceEntry* face, const FontRequest& request) {
    // Slot numbers are handed out as uint16_t, so the list stops growing before an index could
    // wrap.
    if (slots_.size() >= 0xFFFF) return false;
    FT_Size size = nullptr;
    if (FT_New_Size(face->face, &size) != 0) return false;
    // A new size is not active by itself, and FT_Set_Char_Size changes the active one; without the
    // activation it would resize another font's size. Sizes are 26.6 values, and at 72 dpi one
    // point is one pixel, so 1024 means 16 pixels.
    if (FT_Activate_Size(size) != 0 || FT_Set_Char_Size(face->face, xSize_, ySize_, 72, 72) != 0) {
        FT_Done_Size(size);
        return false;
    }
    Slot slot;
    slot.face = face;
    slot.size = size;
    int requested = request.weight <= 0 ? 400 : request.weight;
    // Bold is synthesised only when the face is not already bold: a request for 700 on a regular
    // face is emboldened, one for 500 is not.
    slot.embolden = requested >= 600 && face->weight < FC_WEIGHT_DEMIBOLD;
    // Likewise the shear is left out when the face is itself italic or oblique.
    slot.oblique = request.italic && face->slant == FC_SLANT_ROMAN;
    slots_.push_back(slot);
    return true;
}

// Several fonts may share one FT_Face with different sizes, so this must precede each glyph load
// or kerning query; otherwise the size activated last by another font would apply.
bool Font::Activate(uint16_t slot) {
    return slot < slots_.size() && FT_Activate_Size(slots_[slot].size) == 0;
}

// Finds one slot whose face has every given character, so that a cluster need not be split between
// faces. Open slots are tried first, in order, then the sorted candidates, whose first fit becomes
// a new slot. An empty string is covered by slot 0; nullopt means no usable face has them all.
std::optional<uint16_t> Font::FaceCovering(std::u32string_view characters) {
    auto hasAll = [&](FT_Face face) {
        return std::all_of(characters.begin(), characters.end(),
                           [&](char32_t c) { return FT_Get_Char_Index(face, c) != 0; });
    };
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (hasAll(slots_[i].face->face)) return static_cast<uint16_t>(i);
    }
    FontLibrary* library = FontLibrary::Instance();
    for (int i = 0; library && candidates_ && i < candidates_->nfont; ++i) {
        FcPattern* pattern = candidates_->fonts[i];
        FcCharSet* coverage = nullptr;
        // Fontconfig's stored coverage is tested first, which rules out most faces without opening
        // their files.
        if (FcPatternGetCharSet(pattern, FC_CHARSET, 0, &coverage) != FcResultMatch ||
            !std::all_of(characters.begin(), characters.end(),
                         [&](char32_t c) { return FcCharSetHasChar(coverage, c); })) {
            continue;
        }
        FaceEntry* face = library->OpenFace(pattern);
        if (!face) continue;
        bool inUse = std::any_of(slots_.begin(), slots_.end(), [&](const Slot& s) { return s.face == face; });
        // A face already in a slot failed the first loop, so adding it again would only make a
        // duplicate. The character map is checked once more because FreeType's view decides which
        // glyphs can be loaded.
        if (inUse || !hasAll(face->face) || !AddSlot(face, request_)) continue;
        return static_cast<uint16_t>(slots_.size() - 1);
    }
    return std::nullopt;
}

GlyphKey Font::Lookup(char32_t codePoint) {
    if (auto found = lookups_.find(codePoint); found != lookups_.end()) return found->second;
    GlyphKey key;
    if (std::optional<uint16_t> face = FaceCovering(std::u32string_view(&codePoint, 1))) {
        key = {*face, FT_Get_Char_Index(slots_[*face].face->face, codePoint)};
    }
    // Misses are stored as well, as a default key, so the search through all candidates runs once
    // for a code point no face covers.
    lookups_.emplace(codePoint, key);
    return key;
}

// Returns the slot's HarfBuzz font, made on first use and owned by the slot. Null for an unknown
// slot or when the face cannot be shaped.
hb_font_t* Font::ShapingFont(uint16_t face) {
    if (face >= slots_.size()) return nullptr;
    Slot& slot = slots_[face];
    if (slot.shaping) return slot.shaping;
    FontLibrary* library = FontLibrary::Instance();
    hb_face_t* shapingFace = slot.face->Shaping();
    if (!library || !library->advances_ || !shapingFace) return nullptr;
    // The parent reads the face's own tables (glyph classes, anchors, kerning) at the font's
    // scale, 26.6 pixels; the child answers the advances as the pixels are drawn.
    hb_font_t* parent = hb_font_create(shapingFace);
    hb_font_set_scale(parent, static_cast<int>(xSize_), static_cast<int>(ySize_));
    // Adding 32 before the shift rounds 26.6 to whole pixels: 1000 is 15.625 pixels and gives 16.
    hb_font_set_ppem(parent, static_cast<unsigned>((xSize_ + 32) >> 6),
                     static_cast<unsigned>((ySize_ + 32) >> 6));
    hb_font_t* child = hb_font_create_sub_font(parent);
    // The child holds its own reference to the parent, so this one can go. What the child does not
    // answer itself is passed to the parent.
    hb_font_destroy(parent);
    // The callback data points back at this Font, which must therefore stay at its address;
    // HarfBuzz deletes the data together with the child font.
    hb_font_set_funcs(child, library->advances_, new AdvanceSource{this, face},
                      [](void* source) { delete static_cast<AdvanceSource*>(source); });
    slot.shaping = child;
    return child;
}

// Null when the text has not been remembered. The pointer must not be kept across a call to
// Remember, which may empty the cache.
const ShapedLine* Font::Shaped(std::u32string_view characters) const {
    auto found = lines_.find(characters);
    return found == lines_.end() ? nullptr : &found->second;
}

// An existing line for the same text is replaced. Emptying happens before the insertion, so the
// returned reference is to a live entry.
const ShapedLine& Font::Remember(std::u32string characters, ShapedLine line) {
    if (lines_.size() >= kMaxLinesPerFont) lines_.clear();
    return lines_.insert_or_assign(std::move(characters), std::move(line)).first->second;
}

// Loads, styles and renders a glyph on first use. The reference holds until a later miss finds the
// cache full, so a caller that needs two glyphs at once must not rely on the first after asking
// for the second.
const GlyphImage& Font::Glyph(GlyphKey key) {
    // Slot in the high half, glyph index in the low half: slot 1 with glyph 5 gives 0x100000005.
    const uint64_t cacheKey = (uint64_t{key.face} << 32) | key.index;
    if (auto found = glyphs_.find(cacheKey); found != glyphs_.end()) return found->second;
    if (glyphs_.size() >= kMaxGlyphsPerFont) glyphs_.clear();
    // The entry is made before loading, so a glyph that fails stays cached as a blank image and is
    // not tried again.
    GlyphImage& image = glyphs_[cacheKey];
    if (!Activate(key.face)) return image;
    const Slot& slot = slots_[key.face];
    FT_Face face = slot.face->face;
    // Outlines with light hinting are preferred, ignoring embedded bitmaps; the second attempt
    // allows whatever the face offers.
    if (FT_Load_Glyph(face, key.index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0 &&
        FT_Load_Glyph(face, key.index, FT_LOAD_DEFAULT) != 0) {
        return image;
    }
    FT_GlyphSlot glyph = face->glyph;
    int32_t extraAdvance = 0;
    if (glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        if (slot.oblique) {
            // The matrix is in 16.16 and moves x by about 0.21 of y, so a point 10 pixels above
            // the baseline shifts right by about 2 pixels. Heights and the advance stay as they
            // were.
            FT_Matrix shear{0x10000, kObliqueShear, 0, 0x10000};
            FT_Outline_Transform(&glyph->outline, &shear);
        }
        if (slot.embolden) {
            // A 24th of the em, as FreeType's own emboldening; the advance grows by whole pixels
            // so that emboldened text keeps an even rhythm.
            FT_Pos strength = FT_MulFix(face->units_per_EM, face->size->metrics.y_scale) / 24;
            FT_Outline_EmboldenXY(&glyph->outline, strength, strength);
            // Rounds to the nearest whole pixel, with one pixel as the least. A 48-pixel em has
            // strength 128 and grows by 128, two pixels; a 16-pixel em has strength 42 and grows
            // by 64.
            extraAdvance = std::max<int32_t>(64, static_cast<int32_t>((strength + 32) & ~63));
        }
    }
    if (glyph->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(glyph, FT_RENDER_MODE_NORMAL) != 0) {
        return image;
    }
    // Set before the bitmap is examined, because a space has no pixels but must still move the
    // pen.
    image.advance = static_cast<int32_t>(glyph->advance.x) + extraAdvance;
    const FT_Bitmap& bitmap = glyph->bitmap;
    const int width = static_cast<int>(bitmap.width);
    const int rows = static_cast<int>(bitmap.rows);
    if (width <= 0 || rows <= 0 || !bitmap.buffer) return image;
    // Other pixel formats, such as colour bitmaps, keep their advance but draw nothing.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return image;
    image.left = glyph->bitmap_left;
    image.top = glyph->bitmap_top;
    image.width = width;
    image.height = rows;
    image.coverage.resize(static_cast<size_t>(width) * rows);
    const int pitch = std::abs(bitmap.pitch);
    // The highest gray value of the bitmap, used to stretch it to 0..255. With 16 levels this is
    // 15, and a value of 7 becomes 7 * 255 / 15 = 119.
    const int grays = bitmap.num_grays > 1 ? bitmap.num_grays - 1 : 255;
    for (int y = 0; y < rows; ++y) {
        // A negative pitch means the rows are stored bottom row first.
        const uint8_t* row = bitmap.buffer + static_cast<size_t>(bitmap.pitch < 0 ? rows - 1 - y : y) * pitch;
        uint8_t* out = image.coverage.data() + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                // The leftmost pixel is the highest bit: x = 10 reads byte 1 with mask 0x20.
                out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            } else {
                out[x] = grays == 255 ? row[x] : static_cast<uint8_t>(row[x] * 255 / grays);
            }
        }
    }
    return image;
}

bool Font::Plain(uint16_t face) {
    return face < slots_.size() && slots_[face].face->Plain();
}

// Reads the pair from the face's classic kerning data, in 26.6 pixels. Glyphs of different slots
// have no common table, and index 0 is the missing glyph, so both give 0.
int32_t Font::Kerning(GlyphKey left, GlyphKey right) {
    if (left.face != right.face || left.index == 0 || right.index == 0 || left.face >= slots_.size())
        return 0;
    FT_Face face = slots_[left.face].face->face;
    // The distance is scaled by the active size, hence the activation first.
    if (!FT_HAS_KERNING(face) || !Activate(left.face)) return 0;
    FT_Vector delta{0, 0};
    if (FT_Get_Kerning(face, left.index, right.index, FT_KERNING_DEFAULT, &delta) != 0) return 0;
    return static_cast<int32_t>(delta.x);
}

std::string Font::FamilyName(uint16_t face) const {
    return face < slots_.size() ? slots_[face].face->family : std::string();
}

// ---- FontLibrary ------------------------------------------------------------------------------

FontLibrary* FontLibrary::Instance() {
    // Start runs once, on the first call; if it fails, this and later calls return null without
    // trying again.
    static FontLibrary library;
    static const bool started = library.Start();
    return started ? &library : nullptr;
}

// Succeeds only when both FreeType and fontconfig start. After a partial start the fields record
// what exists, so the destructor releases just that.
bool FontLibrary::Start() {
    if (FT_Init_FreeType(&library_) != 0) {
        library_ = nullptr;
        return false;
    }
    fontconfigStarted_ = FcInit() == FcTrue;
    advances_ = hb_font_funcs_create();
    // One function table serves every font; the data attached to each HarfBuzz font tells
    // AdvanceOf which Font and slot to ask.
    hb_font_funcs_set_glyph_h_advance_func(advances_, AdvanceOf, nullptr, nullptr);
    hb_font_funcs_make_immutable(advances_);
    return fontconfigStarted_;
}

FontLibrary::~FontLibrary() {
    // Sizes belong to faces, faces to the library: release in that order.
    fonts_.clear();
    faces_.clear();
    if (advances_) hb_font_funcs_destroy(advances_);
    if (library_) FT_Done_FreeType(library_);
    // The candidate sets owned by the fonts were freed with fonts_, as they must be before
    // fontconfig shuts down.
    if (fontconfigStarted_) FcFini();
}

// Opens each file and index pair at most once, the index choosing a face within a collection. Null
// results are cached too, so an unusable file is not opened again. The library owns the entry.
FaceEntry* FontLibrary::OpenFace(const std::string& file, int index) {
    auto key = std::make_pair(file, index);
    if (auto found = faces_.find(key); found != faces_.end()) return found->second.get();
    auto entry = std::make_unique<FaceEntry>();
    if (FT_New_Face(library_, file.c_str(), index, &entry->face) != 0) {
        entry->face = nullptr;
    } else if (!FT_IS_SCALABLE(entry->face) || entry->face->units_per_EM == 0) {
        // A bitmap-only face cannot be set to an arbitrary size, and Acquire divides by
        // units_per_EM, so neither kind is accepted.
        FT_Done_Face(entry->face);
        entry->face = nullptr;
    }
    if (!entry->face) entry.reset();  // remembered as unusable
    // Taken before the move below; the entry itself stays in place when its unique_ptr moves into
    // the map.
    FaceEntry* result = entry.get();
    faces_.emplace(std::move(key), std::move(entry));
    return result;
}

FaceEntry* FontLibrary::OpenFace(FcPattern* pattern) {
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch || !file) return nullptr;
    // The result is not needed: without an index in the pattern, 0 remains and selects the file's
    // first face.
    FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
    FaceEntry* face = OpenFace(reinterpret_cast<const char*>(file), index);
    // An empty family marks an entry not yet described, so name, weight and slant are filled in
    // from the pattern that first opened the face.
    if (face && face->family.empty()) {
        FcChar8* family = nullptr;
        if (FcPatternGetString(pattern, FC_FAMILY, 0, &family) == FcResultMatch && family) {
            face->family = reinterpret_cast<const char*>(family);
        } else if (face->face->family_name) {
            face->family = face->face->family_name;
        }
        FcPatternGetInteger(pattern, FC_WEIGHT, 0, &face->weight);
        FcPatternGetInteger(pattern, FC_SLANT, 0, &face->slant);
    }
    return face;
}

// The library owns the returned font. The pointer is valid until a request not in the cache finds
// kMaxFonts fonts there and clears them all, so callers should acquire again rather than keep it.
Font* FontLibrary::Acquire(const FontRequest& asked) {
    // Decorations are drawn by the caller; they do not change the font.
    FontRequest request = asked;
    request.underline = false;
    request.strikeOut = false;
    for (auto& [cached, font] : fonts_) {
        if (cached == request) return font.get();
    }
    if (fonts_.size() >= kMaxFonts) fonts_.clear();

    const std::string faceName = Utf16ToUtf8(request.faceName);
    const Alias* alias = FindAlias(faceName);
    // An alias asks for simplified Chinese whatever the character set says. Without an alias the
    // character set decides.
    const char* language = alias ? "zh-cn" : LanguageOf(request.charSet);
    const char* family = alias ? alias->generic : (faceName.empty() ? nullptr : faceName.c_str());
    // Zero or a negative weight means 400, as in AddSlot.
    const int weight = std::clamp(request.weight <= 0 ? 400 : request.weight, 1, 1000);

    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return nullptr;
    if (family) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    if (language) FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(language));
    // Fontconfig has its own weight scale: 400 becomes 80 and 700 becomes 200.
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions must be applied before sorting, the configuration's rules first and then
    // the defaults for what is still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // FcFalse keeps faces that add no new characters. Trimming them could drop the very family
    // that was named, and would shorten the list FaceCovering falls back on.
    FcFontSet* candidates = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    if (!candidates) return nullptr;

    // The primary face: the named family when the machine has it, else the best face for the
    // character set's language (same territory first), else the best face at all.
    FaceEntry* primary = nullptr;
    // Takes the first accepted candidate that actually opens. Once a primary face is set, later
    // picks do nothing, so the calls below run from strictest to loosest.
    auto pick = [&](auto&& accepts) {
        for (int i = 0; !primary && i < candidates->nfont; ++i) {
            if (accepts(candidates->fonts[i])) primary = OpenFace(candidates->fonts[i]);
        }
    };
    // The sorted list begins with fontconfig's best substitute even if the family is absent, so
    // the name is checked. A pattern may carry several family names, for instance in different
    // languages, and each is compared.
    if (family && !alias) {
        pick([&](FcPattern* p) {
            FcChar8* name = nullptr;
            for (int n = 0; FcPatternGetString(p, FC_FAMILY, n, &name) == FcResultMatch; ++n) {
                if (SameAsciiFolded(reinterpret_cast<const char*>(name), faceName)) return true;
            }
            return false;
        });
    }
    for (FcLangResult wanted : {FcLangEqual, FcLangDifferentTerritory}) {
        if (!language) break;
        pick([&](FcPattern* p) {
            FcLangSet* languages = nullptr;
            return FcPatternGetLangSet(p, FC_LANG, 0, &languages) == FcResultMatch &&
                   FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>(language)) == wanted;
        });
    }
    pick([](FcPattern*) { return true; });
    if (!primary) {
        // No Font owns the candidates yet, so they are freed by hand; once candidates_ is set, the
        // destructor does it.
        FcFontSetDestroy(candidates);
        return nullptr;
    }

    std::unique_ptr<Font> font(new Font());
    font->request_ = request;
    font->candidates_ = candidates;

    // Windows measures the cell by the OS/2 table's win metrics, so the sizes do too.
    FT_Face face = primary->face;
    const double unitsPerEm = face->units_per_EM;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    double ascentUnits = face->ascender;
    // FreeType's descender is negative below the baseline; the sign is turned so that both values
    // are positive distances.
    double descentUnits = -static_cast<double>(face->descender);
    // Version 0xFFFF marks a missing table. Zero win metrics are passed over as well, since the
    // cell height is a divisor below.
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        ascentUnits = os2->usWinAscent;
        descentUnits = os2->usWinDescent;
    }
    if (ascentUnits + descentUnits <= 0) {
        ascentUnits = unitsPerEm * 0.8;
        descentUnits = unitsPerEm * 0.2;
    }
    // Held in 64 bits so that negating the smallest 32-bit height cannot overflow.
    const int64_t requestedHeight = request.height == 0 ? kDefaultCellHeight : request.height;
    // A negative height is the em itself, a positive one the whole cell. With 1000 units per em,
    // ascent 900 and descent 300, a height of 24 gives an em of 24 * 1000 / 1200 = 20 pixels,
    // while -24 gives 24.
    double emPixels = requestedHeight < 0 ? static_cast<double>(-requestedHeight)
                                          : requestedHeight * unitsPerEm / (ascentUnits + descentUnits);
    emPixels = std::clamp(emPixels, kMinPixels, kMaxPixels);
    double averageUnits =
        os2 && os2->version != 0xFFFF && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : unitsPerEm / 2;
    double xEmPixels = emPixels;
    if (request.width != 0) {
        const double averageWidth = std::abs(static_cast<double>(request.width));
        // The width asks for an average character width and stretches only horizontally: 8 pixels
        // with an average of 500 units in 1000 gives a horizontal em of 16.
        xEmPixels = std::clamp(averageWidth * unitsPerEm / averageUnits, kMinPixels, kMaxPixels);
    }
    // Conversion to 26.6, with one pixel as the least.
    font->xSize_ = std::max<int64_t>(64, std::llround(xEmPixels * 64));
    font->ySize_ = std::max<int64_t>(64, std::llround(emPixels * 64));
    if (!font->AddSlot(primary, request)) return nullptr;  // destroys the candidates with the font

    const double yScale = emPixels / unitsPerEm;
    FontMetrics& m = font->metrics_;
    m.ascent = RoundToInt(ascentUnits * yScale);
    // For a cell height the descent is what the ascent leaves, so rounding cannot change the
    // total: ascent 18 of 24 leaves 6. If the em was clamped, the requested height no longer fits
    // and the descent is scaled from the face.
    m.descent = requestedHeight > 0 && emPixels > kMinPixels && emPixels < kMaxPixels
                    ? static_cast<int>(requestedHeight) - m.ascent
                    : RoundToInt(descentUnits * yScale);
    m.descent = std::max(m.descent, 0);
    m.lineHeight = std::max(m.ascent + m.descent, 1);
    m.averageCharWidth = std::max(1, RoundToInt(averageUnits * xEmPixels / unitsPerEm));
    if (face->underline_thickness > 0) {
        m.underlineThickness = std::max(1, RoundToInt(face->underline_thickness * yScale));
        // FreeType gives the middle of the line with y upwards; the offset is its top edge
        // measured down from the baseline. Position -100 and thickness 50 at a scale of 0.02 give
        // thickness 1 and 2 - 0.5, rounded to 2.
        m.underlineOffset = RoundToInt(-face->underline_position * yScale - m.underlineThickness / 2.0);
    } else {
        m.underlineThickness = std::max(1, RoundToInt(emPixels / 14));
        m.underlineOffset = RoundToInt(emPixels / 10);
    }
    // Keep the underline below the baseline and inside the cell.
    m.underlineOffset = std::clamp(m.underlineOffset, 1, std::max(1, m.descent - m.underlineThickness));
    if (os2 && os2->version != 0xFFFF && os2->yStrikeoutSize > 0) {
        m.strikeOutThickness = std::max(1, RoundToInt(os2->yStrikeoutSize * yScale));
        // Measured upwards from the baseline to the top of the line, the opposite direction to the
        // underline offset.
        m.strikeOutOffset = RoundToInt(os2->yStrikeoutPosition * yScale);
    } else {
        m.strikeOutThickness = m.underlineThickness;
        m.strikeOutOffset = RoundToInt(emPixels * 0.3) + m.strikeOutThickness;
    }
    // Keeps the top of the line within the ascent and its lower edge no lower than the baseline.
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    m.strikeOutOffset =
        std::clamp(m.strikeOutOffset, m.strikeOutThickness, std::max(m.strikeOutThickness, m.ascent));

    // Stored under the request without decorations, so underlined and plain text share one font.
    // Growth of the list moves only the unique_ptrs, so pointers to earlier fonts stay valid.
    fonts_.emplace_back(request, std::move(font));
    return fonts_.back().second.get();
}

}  // namespace fonts
