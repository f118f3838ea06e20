#include "platform/fonts/text_layout.h"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <new>
#include <numeric>

namespace fonts {

namespace {

// Pixels from 26.6, held far from overflow whatever the length of the text.
int Pixels(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>((value + 32) >> 6, -(int64_t{1} << 30), int64_t{1} << 30));
}

// Unicode's default ignorable characters: they draw nothing, so no face needs to have them.
bool IsDefaultIgnorable(char32_t c) {
    if (c < 0x00AD) return false;
    return c == 0x00AD || c == 0x034F || c == 0x061C || c == 0x115F || c == 0x1160 || c == 0x17B4 ||
           c == 0x17B5 || (c >= 0x180B && c <= 0x180F) || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0x3164 ||
           (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || c == 0xFFA0 || (c >= 0xFFF0 && c <= 0xFFF8) ||
           (c >= 0x1BCA0 && c <= 0x1BCA3) || (c >= 0x1D173 && c <= 0x1D17A) || (c >= 0xE0000 && c <= 0xE0FFF);
}

// Whether a character belongs with the one before it when a face is chosen: combining marks,
// joiners and selectors are drawn from the face of their base.
bool ExtendsCluster(hb_unicode_funcs_t* unicode, char32_t c) {
    switch (hb_unicode_general_category(unicode, c)) {
        case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
            return true;
        default:
            return IsDefaultIgnorable(c);
    }
}

struct Cluster {
    size_t start = 0;
    size_t end = 0;
    bool primary = true;
};

// A stretch of a line of one level, script and face, and its glyphs in visual order.
struct Run {
    size_t start = 0;
    size_t end = 0;
    FriBidiLevel level = 0;
    hb_script_t script = HB_SCRIPT_COMMON;
    uint16_t face = 0;
    struct Glyph {
        uint32_t index = 0;
        uint32_t cluster = 0;
        int32_t advance = 0;  // 26.6 pixels, as the offsets
        int32_t xOffset = 0;
        int32_t yOffset = 0;  // upwards
    };
    std::vector<Glyph> glyphs;
};

// What shaping a line works in, kept from line to line so that a line costs no allocations once
// the lines before it were as long.
struct Scratch {
    Scratch() = default;
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    ~Scratch() {
        if (buffer) hb_buffer_destroy(buffer);
    }
    std::vector<FriBidiCharType> types;
    std::vector<FriBidiBracketType> brackets;
    std::vector<FriBidiLevel> levels;
    std::vector<hb_script_t> scripts;
    std::vector<Cluster> clusters;
    std::vector<uint16_t> faces;
    std::u32string needed;
    std::vector<Run> runs;  // the first `runCount` are the line's
    size_t runCount = 0;
    std::vector<size_t> order;
    hb_buffer_t* buffer = nullptr;
};

// Embedding levels of a line's characters, the line being a paragraph whose direction comes from
// its first strong character. All zero, left to right, and false when nothing in it runs right to
// left.
bool Levels(const std::u32string& chars, Scratch& work) {
    std::vector<FriBidiLevel>& levels = work.levels;
    levels.assign(chars.size(), 0);
    if (chars.size() > static_cast<size_t>(INT_MAX)) return false;
    const auto count = static_cast<FriBidiStrIndex>(chars.size());
    const auto* text = reinterpret_cast<const FriBidiChar*>(chars.data());
    work.types.resize(chars.size());
    fribidi_get_bidi_types(text, count, work.types.data());
    if (std::none_of(work.types.begin(), work.types.end(),
                     [](FriBidiCharType t) { return FRIBIDI_IS_RTL(t) || t == FRIBIDI_TYPE_FSI; })) {
        return false;
    }
    work.brackets.resize(chars.size());
    fribidi_get_bracket_types(text, count, work.types.data(), work.brackets.data());
    FriBidiParType direction = FRIBIDI_PAR_ON;
    if (fribidi_get_par_embedding_levels_ex(work.types.data(), work.brackets.data(), count, &direction,
                                            levels.data()) == 0) {
        std::fill(levels.begin(), levels.end(), FriBidiLevel{0});
        return false;
    }
    // Trailing white space goes back to the paragraph's level (the line's part of rule L1).
    if (fribidi_reorder_line(0, work.types.data(), count, 0, direction, levels.data(), nullptr, nullptr) ==
        0) {
        std::fill(levels.begin(), levels.end(), FriBidiLevel{0});
        return false;
    }
    return true;
}

// Each character's script; common and inherited characters (spaces, digits, punctuation, marks)
// take the script of the text before them, or at the start of the line the first script after.
void Scripts(hb_unicode_funcs_t* unicode, const std::u32string& chars, Scratch& work) {
    std::vector<hb_script_t>& scripts = work.scripts;
    scripts.assign(chars.size(), HB_SCRIPT_COMMON);
    hb_script_t current = HB_SCRIPT_COMMON;
    for (size_t i = 0; i < chars.size(); ++i) {
        const hb_script_t script = hb_unicode_script(unicode, chars[i]);
        const bool neutral =
            script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
        if (!neutral && current == HB_SCRIPT_COMMON) std::fill(scripts.begin(), scripts.begin() + i, script);
        if (!neutral) current = script;
        scripts[i] = current;
    }
}

// The face each character is drawn from. A cluster (a character with the marks and joiners after
// it) the primary face has whole stays with it; a stretch of clusters it lacks goes to one face
// that has them all, else cluster by cluster to a face that has each; where no face has a cluster
// the primary face draws its missing-glyph boxes.
// True when every character is a cluster of its own drawn by the primary face.
bool Faces(Font& font, hb_unicode_funcs_t* unicode, const std::u32string& chars, Scratch& work) {
    std::vector<Cluster>& clusters = work.clusters;
    clusters.clear();
    bool allPrimary = true;
    bool allAlone = true;
    for (size_t i = 0; i < chars.size(); ++i) {
        const bool extends = ExtendsCluster(unicode, chars[i]);
        allAlone = allAlone && !extends;
        if (clusters.empty() || !extends) clusters.push_back({i, i, true});
        Cluster& cluster = clusters.back();
        cluster.end = i + 1;
        if (IsDefaultIgnorable(chars[i])) continue;
        const GlyphKey key = font.Lookup(chars[i]);
        if (key.face != 0 || key.index == 0) cluster.primary = allPrimary = false;
    }
    std::vector<uint16_t>& faces = work.faces;
    faces.assign(chars.size(), 0);
    if (allPrimary) return allAlone;
    auto faceFor = [&](size_t from, size_t to) {
        work.needed.clear();
        for (size_t i = from; i < to; ++i) {
            if (!IsDefaultIgnorable(chars[i])) work.needed += chars[i];
        }
        return font.FaceCovering(work.needed);
    };
    for (size_t c = 0; c < clusters.size();) {
        if (clusters[c].primary) {
            ++c;
            continue;
        }
        size_t end = c;
        while (end < clusters.size() && !clusters[end].primary) ++end;
        if (std::optional<uint16_t> face = faceFor(clusters[c].start, clusters[end - 1].end)) {
            std::fill(faces.begin() + clusters[c].start, faces.begin() + clusters[end - 1].end, *face);
        } else {
            for (size_t k = c; k < end; ++k) {
                const uint16_t face = faceFor(clusters[k].start, clusters[k].end).value_or(0);
                std::fill(faces.begin() + clusters[k].start, faces.begin() + clusters[k].end, face);
            }
        }
        c = end;
    }
    return false;
}

void Shape(Font& font, hb_buffer_t* buffer, const std::u32string& chars, Run& run) {
    run.glyphs.clear();
    hb_font_t* shaping = font.ShapingFont(run.face);
    if (!shaping) return;
    hb_buffer_clear_contents(buffer);
    hb_buffer_set_direction(buffer, run.level & 1 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, run.script);
    unsigned flags = HB_BUFFER_FLAG_REMOVE_DEFAULT_IGNORABLES;
    if (run.start == 0) flags |= HB_BUFFER_FLAG_BOT;
    if (run.end == chars.size()) flags |= HB_BUFFER_FLAG_EOT;
    hb_buffer_set_flags(buffer, static_cast<hb_buffer_flags_t>(flags));
    // The whole line goes in as context, so letters join across a change of face.
    hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(chars.data()),
                        static_cast<int>(chars.size()), static_cast<unsigned>(run.start),
                        static_cast<int>(run.end - run.start));
    // Kerning stays what the platform has always applied (the face's classic table, added by the
    // caller), so text that shaping leaves alone keeps its pixels.
    const hb_feature_t noKerning{HB_TAG('k', 'e', 'r', 'n'), 0, HB_FEATURE_GLOBAL_START,
                                 HB_FEATURE_GLOBAL_END};
    hb_shape(shaping, buffer, &noKerning, 1);
    if (!hb_buffer_allocation_successful(buffer)) throw std::bad_alloc();
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    run.glyphs.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        run.glyphs.push_back({infos[i].codepoint, infos[i].cluster, positions[i].x_advance,
                              positions[i].x_offset, positions[i].y_offset});
    }
}

// The runs of a line in visual order: from the highest level to the lowest odd one, every
// sequence of runs at that level or above is reversed (rule L2). A run's own glyphs are in visual
// order already.
void VisualOrder(Scratch& work) {
    std::vector<size_t>& order = work.order;
    order.resize(work.runCount);
    std::iota(order.begin(), order.end(), size_t{0});
    if (order.empty()) return;
    const std::vector<Run>& runs = work.runs;
    FriBidiLevel highest = 0, lowest = runs.front().level;
    for (size_t r = 0; r < work.runCount; ++r) {
        highest = std::max(highest, runs[r].level);
        lowest = std::min(lowest, runs[r].level);
    }
    for (int level = highest; level >= (lowest | 1); --level) {
        for (size_t i = 0; i < order.size();) {
            if (runs[order[i]].level < level) {
                ++i;
                continue;
            }
            size_t end = i;
            while (end < order.size() && runs[order[end]].level >= level) ++end;
            std::reverse(order.begin() + static_cast<ptrdiff_t>(i),
                         order.begin() + static_cast<ptrdiff_t>(end));
            i = end;
        }
    }
}

// The line laid out; `shaped` tells whether it went through HarfBuzz (and is worth keeping).
ShapedLine ShapeLine(Font& font, const std::u32string& chars, bool& shaped) {
    thread_local Scratch work;
    if (!work.buffer) {
        work.buffer = hb_buffer_create();
        if (!hb_buffer_allocation_successful(work.buffer)) {
            hb_buffer_destroy(work.buffer);
            work.buffer = nullptr;
            throw std::bad_alloc();
        }
    }
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    const bool rightToLeft = Levels(chars, work);
    const bool simple = Faces(font, unicode, chars, work) && !rightToLeft;
    ShapedLine line;
    int64_t pen = 0;  // 26.6 pixels
    auto place = [&](GlyphKey key, int32_t advance, int32_t xOffset, int32_t yOffset, uint32_t cluster) {
        // The face's classic kerning between visual neighbours of one face.
        if (!line.glyphs.empty()) pen += font.Kerning(line.glyphs.back().key, key);
        line.glyphs.push_back({key, Pixels(pen + xOffset), -Pixels(yOffset), cluster});
        pen += advance;
    };
    shaped = !(simple && font.Plain(0));
    if (!shaped) {
        // What shaping would give, without it: each character's own glyph at its advance.
        line.glyphs.reserve(chars.size());
        for (size_t i = 0; i < chars.size(); ++i) {
            const GlyphKey key = font.Lookup(chars[i]);
            place(key, font.Glyph(key).advance, 0, 0, static_cast<uint32_t>(i));
        }
        line.width = Pixels(pen);
        return line;
    }
    Scripts(unicode, chars, work);

    work.runCount = 0;
    for (size_t i = 0; i < chars.size(); ++i) {
        if (work.runCount > 0) {
            Run& last = work.runs[work.runCount - 1];
            if (last.level == work.levels[i] && last.script == work.scripts[i] &&
                last.face == work.faces[i]) {
                last.end = i + 1;
                continue;
            }
        }
        if (work.runCount == work.runs.size()) work.runs.emplace_back();
        Run& run = work.runs[work.runCount++];
        run.start = i;
        run.end = i + 1;
        run.level = work.levels[i];
        run.script = work.scripts[i];
        run.face = work.faces[i];
    }
    size_t glyphs = 0;
    for (size_t r = 0; r < work.runCount; ++r) {
        Shape(font, work.buffer, chars, work.runs[r]);
        glyphs += work.runs[r].glyphs.size();
    }
    VisualOrder(work);

    line.glyphs.reserve(glyphs);
    for (size_t r : work.order) {
        const Run& run = work.runs[r];
        for (const Run::Glyph& glyph : run.glyphs) {
            place(GlyphKey{run.face, glyph.index}, glyph.advance, glyph.xOffset, glyph.yOffset,
                  glyph.cluster);
        }
    }
    line.width = Pixels(pen);
    return line;
}

}  // namespace

// Needs at < text.size(). The units D83D DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A
// lone surrogate consumes just itself, so the unit after it is decoded afresh.
char32_t DecodeUtf16(std::u16string_view text, size_t& at) {
    const char16_t unit = text[at++];
    if (unit < 0xD800 || unit > 0xDFFF) return unit;
    if (unit <= 0xDBFF && at < text.size() && text[at] >= 0xDC00 && text[at] <= 0xDFFF) {
        const char16_t low = text[at++];
        return 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (low - 0xDC00);
    }
    return 0xFFFD;
}

TextLayout LayoutText(Font& font, std::u16string_view text) {
    TextLayout layout;
    layout.metrics = font.Metrics();
    std::u32string chars;         // of the current line, as shaped
    std::vector<size_t> offsets;  // where each of them begins in the text
    chars.reserve(text.size());
    offsets.reserve(text.size());
    auto endLine = [&] {
        LaidOutLine line;
        line.first = layout.glyphs.size();
        if (!chars.empty()) {
            // Lines HarfBuzz shaped are kept with the font; the others cost less to lay out again.
            ShapedLine fresh;
            const ShapedLine* laidOut = font.Shaped(chars);
            if (!laidOut) {
                bool shaped = false;
                fresh = ShapeLine(font, chars, shaped);
                laidOut = shaped ? &font.Remember(chars, std::move(fresh)) : &fresh;
            }
            layout.glyphs.reserve(layout.glyphs.size() + laidOut->glyphs.size());
            for (const ShapedGlyph& glyph : laidOut->glyphs) {
                layout.glyphs.push_back({glyph.key, glyph.x, glyph.y, offsets[glyph.cluster]});
            }
            line.width = laidOut->width;
        }
        line.count = layout.glyphs.size() - line.first;
        layout.width = std::max(layout.width, line.width);
        layout.lines.push_back(line);
        chars.clear();
        offsets.clear();
    };
    for (size_t at = 0; at < text.size();) {
        const size_t offset = at;
        char32_t c = DecodeUtf16(text, at);
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && at < text.size() && text[at] == u'\n') ++at;
            endLine();
            continue;
        }
        if (c == u'\t') c = u' ';
        if (c < 0x20 || c == 0x7F) continue;
        chars += c;
        offsets.push_back(offset);
    }
    endLine();
    layout.height = static_cast<int>(layout.lines.size()) * layout.metrics.lineHeight;
    return layout;
}

bool MeasureText(const FontRequest& request, std::u16string_view text, int& width, int& height) noexcept {
    width = height = 0;
    try {
        FontLibrary* library = FontLibrary::Instance();
        Font* font = library ? library->Acquire(request) : nullptr;
        if (!font) return false;
        const TextLayout layout = LayoutText(*font, text);
        width = layout.width;
        height = layout.height;
        return true;
    } catch (const std::bad_alloc&) {
        width = height = 0;
        return false;
    }
}

}  // namespace fonts
