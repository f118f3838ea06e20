// Rectangle copies between surfaces: straight copies, nearest-pixel stretching, and the
// halftone filter (area averaging when shrinking, bilinear interpolation when enlarging).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/picture/surface.h"

namespace picture {
namespace {

// Copies a rectangle of one surface onto another, with clipping, mirroring and resampling.
// StretchSurface makes the extents positive, clips to the target and then takes one of three
// paths: a straight copy, nearest pixel or halftone. For the last two, BuildAxis works out each
// axis on its own as a list of weighted source positions. The nearest path uses one per pixel; the
// halftone path has RowCache blend the columns of a source row, then sums those rows by the
// vertical weights. Pixels pass through BGRA bytes unless both surfaces share a layout.
struct Tap {
    int index;     // absolute source coordinate, already clamped to the surface
    float weight;  // weights of one destination pixel sum to 1
};

// For each visible destination position the source taps that make it.
struct AxisMap {
    // Position v owns taps[first[v]] up to but not including taps[first[v + 1]]; two positions
    // with 2 and 1 taps give 0, 2, 3. Positions count from the first visible one, not from the
    // edge of the destination rectangle.
    std::vector<int> first;  // offset into taps, one per visible position, plus an end marker
    std::vector<Tap> taps;
    // Bound the stretch of a source row that has to be converted, so a narrow or heavily clipped
    // copy does not read whole rows.
    int lowest = 0;  // smallest and largest source index used
    int highest = 0;
};

int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// Source extent [s0, s0 + sl), destination extent [0, dl); positions [v0, v1) are visible.
AxisMap BuildAxis(int s0, int sl, int dl, bool mirror, int v0, int v1, int limit, bool halftone) {
    AxisMap map;
    map.first.reserve(size_t(v1 - v0) + 1);
    // The bounds start crossed over, so the first tap added sets both.
    map.lowest = limit - 1;
    map.highest = 0;
    const double scale = double(sl) / double(dl);
    auto add = [&](int local, float weight) {
        // Added in 64 bits because s0 + local can exceed an int. Positions outside the surface
        // repeat its edge pixel.
        const int index = int(std::clamp<int64_t>(int64_t(s0) + local, 0, limit - 1));
        map.taps.push_back({index, weight});
        map.lowest = std::min(map.lowest, index);
        map.highest = std::max(map.highest, index);
    };
    for (int v = v0; v < v1; ++v) {
        map.first.push_back(int(map.taps.size()));
        // Mirroring only reverses which position is computed: with dl = 4, position 0 takes the
        // place of position 3.
        const int d = mirror ? dl - 1 - v : v;
        if (!halftone || sl == dl) {
            // Samples at pixel centres. Stretching 2 pixels to 4 has scale 0.5 and centres 0.25,
            // 0.75, 1.25 and 1.75, hence sources 0, 0, 1, 1. With equal extents it maps one to
            // one, so halftone uses it too.
            add(Clamp(int(std::floor((d + 0.5) * scale)), 0, sl - 1), 1.0f);
        } else if (sl > dl) {
            // Each destination pixel covers an interval of the source, and a source pixel weighs
            // as much as its share of it. Shrinking 3 to 2 has scale 1.5: position 0 covers 0 to
            // 1.5 and takes pixel 0 with 1 / 1.5 = 0.667 and pixel 1 with 0.5 / 1.5 = 0.333.
            const double lo = d * scale, hi = (d + 1) * scale;
            for (int i = int(std::floor(lo)); i < hi && i < sl; ++i) {
                const double cover = std::min(hi, double(i + 1)) - std::max(lo, double(i));
                // Drops slivers that come only from floating-point rounding at an interval's ends.
                if (cover > 1e-9) add(i, float(cover / scale));
            }
        } else {
            // The destination pixel's centre measured in source pixel centres. Enlarging 2 to 4,
            // position 1 gives s = 0.25: pixel 0 with weight 0.75 and pixel 1 with 0.25. Position
            // 0 gives s = -0.25, and both taps clamp to pixel 0. Clamping to the source extent
            // keeps pixels beside the rectangle from bleeding in.
            const double s = (d + 0.5) * scale - 0.5;
            const int i0 = int(std::floor(s));
            const float f = float(s - i0);
            add(Clamp(i0, 0, sl - 1), 1.0f - f);
            if (f > 0.0f) add(Clamp(i0 + 1, 0, sl - 1), f);
        }
    }
    map.first.push_back(int(map.taps.size()));
    return map;
}

// Horizontally resampled source rows, kept for the few destination rows that share them.
class RowCache {
  public:
    RowCache(const Surface& s, const AxisMap& columns, int visible)
        : source_(s),
          columns_(columns),
          visible_(visible),
          span_(size_t(columns.highest - columns.lowest + 1) * 4) {
        for (Slot& slot : slots_) slot.values.resize(size_t(visible) * 4);
    }

    // Returns the row resampled to the visible columns, computing it only if no slot holds it. The
    // pointer is good until its slot is reused, so the caller must finish with it before asking
    // for further rows. Slots are replaced in turn.
    const float* Get(int row) {
        for (Slot& slot : slots_)
            if (slot.row == row) return slot.values.data();
        Slot& slot = slots_[next_];
        next_ = (next_ + 1) % kSlots;
        slot.row = row;
        ReadRowBgra(source_, row, columns_.lowest, columns_.highest - columns_.lowest + 1, span_.data());
        float* out = slot.values.data();
        for (int v = 0; v < visible_; ++v, out += 4) {
            // Kept as floats so that rounding happens once, after the vertical pass. Alpha is
            // averaged like the colours and does not weight them.
            float b = 0, g = 0, r = 0, a = 0;
            for (int t = columns_.first[v]; t < columns_.first[v + 1]; ++t) {
                const Tap& tap = columns_.taps[t];
                const uint8_t* p = &span_[size_t(tap.index - columns_.lowest) * 4];
                b += p[0] * tap.weight;
                g += p[1] * tap.weight;
                r += p[2] * tap.weight;
                a += p[3] * tap.weight;
            }
            out[0] = b;
            out[1] = g;
            out[2] = r;
            out[3] = a;
        }
        return slot.values.data();
    }

  private:
    static constexpr int kSlots = 4;
    struct Slot {
        // Tap indices are clamped to 0 or more, so -1 marks an empty slot that no request can
        // match.
        int row = -1;
        std::vector<float> values;
    };
    const Surface& source_;
    const AxisMap& columns_;
    int visible_;
    std::vector<uint8_t> span_;
    Slot slots_[kSlots];
    int next_ = 0;
};

uint8_t ToByte(float v) {
    // Rounds to nearest; the clamp on the next line absorbs weights that add up to slightly more
    // than 1.
    const int i = int(v + 0.5f);
    return uint8_t(i < 0 ? 0 : (i > 255 ? 255 : i));
}

bool SameLayout(const Surface& a, const Surface& b) {
    // Indexed surfaces are refused even at equal depth: their tables may differ, so equal indices
    // need not mean equal colours.
    if (a.bitsPerPixel != b.bitsPerPixel || a.Indexed()) return false;
    return a.bitsPerPixel != 16 || std::equal(a.masks, a.masks + 3, b.masks);
}

// Normalises a signed extent to a positive one and reports whether it flipped.
bool Normalise(int& origin, int& extent) {
    if (extent >= 0) return false;
    // INT32_MIN has no positive counterpart in an int, so it is shortened by one before the
    // negation below. An ordinary case: origin 10 with extent -4 becomes origin 6 with extent 4.
    if (extent == INT32_MIN) extent = INT32_MIN + 1;
    origin = int(std::clamp<int64_t>(int64_t(origin) + extent, INT32_MIN, INT32_MAX));
    extent = -extent;
    return true;
}

}  // namespace

void StretchSurface(const Surface& source, int sx, int sy, int sw, int sh, Surface& target, int dx, int dy,
                    int dw, int dh, int stretchMode) {
    // Flips on both sides cancel, so only a difference mirrors. Both calls must run because they
    // also rewrite their arguments, and != evaluates both operands.
    const bool mirrorX = Normalise(sx, sw) != Normalise(dx, dw);
    const bool mirrorY = Normalise(sy, sh) != Normalise(dy, dh);
    if (sw == 0 || sh == 0 || dw == 0 || dh == 0 || !source.memory || !target.memory) return;

    // Visible destination positions, relative to the destination rectangle.
    const int64_t left = std::max<int64_t>(0, -int64_t(dx)),
                  right = std::min<int64_t>(dw, int64_t(target.width) - dx);
    // With dy = -3, dh = 10 and a target 5 rows high, top is 3 and bottom is min(10, 8) = 8, so
    // positions 3 to 7 land on target rows 0 to 4.
    const int64_t top = std::max<int64_t>(0, -int64_t(dy)),
                  bottom = std::min<int64_t>(dh, int64_t(target.height) - dy);
    if (left >= right || top >= bottom) return;
    const int x0 = int(left), x1 = int(right), y0 = int(top), y1 = int(bottom);
    const int visible = x1 - x0;

    // Only the visible part has to lie inside the source. If it does not, the general path below
    // handles even equal sizes, because BuildAxis clamps its reads.
    const bool plainCopy = sw == dw && sh == dh && !mirrorX && !mirrorY && int64_t(sx) + x0 >= 0 &&
                           int64_t(sx) + x1 <= source.width && int64_t(sy) + y0 >= 0 &&
                           int64_t(sy) + y1 <= source.height;
    if (plainCopy) {
        const bool raw = SameLayout(source, target);
        // Comes out as 0 for 1- and 4-bit sources, but is used only for raw copies, which exclude
        // indexed formats.
        const size_t bytesPerPixel = size_t(source.bitsPerPixel / 8);
        std::vector<uint8_t> bgra(raw ? 0 : size_t(visible) * 4);
        for (int y = y0; y < y1; ++y) {
            if (raw) {
                std::memmove(target.Row(dy + y) + size_t(dx + x0) * bytesPerPixel,
                             source.Row(sy + y) + size_t(sx + x0) * bytesPerPixel,
                             size_t(visible) * bytesPerPixel);
            } else {
                ReadRowBgra(source, sy + y, sx + x0, visible, bgra.data());
                WriteRowBgra(target, dy + y, dx + x0, visible, bgra.data());
            }
        }
        return;
    }

    const bool halftone = stretchMode == HALFTONE;
    const AxisMap columns = BuildAxis(sx, sw, dw, mirrorX, x0, x1, source.width, halftone);
    const AxisMap rows = BuildAxis(sy, sh, dh, mirrorY, y0, y1, source.height, halftone);
    std::vector<uint8_t> out(size_t(visible) * 4);

    if (!halftone) {
        std::vector<uint8_t> span(size_t(columns.highest - columns.lowest + 1) * 4);
        int loadedRow = -1;
        for (int v = 0; v < y1 - y0; ++v) {
            // Without halftone each position has exactly one tap, which is why taps can also be
            // indexed directly by column below.
            const int row = rows.taps[rows.first[v]].index;
            // When enlarging, consecutive destination rows often share a source row, which is then
            // converted once.
            if (row != loadedRow) {
                ReadRowBgra(source, row, columns.lowest, columns.highest - columns.lowest + 1, span.data());
                loadedRow = row;
            }
            for (int u = 0; u < visible; ++u)
                std::memcpy(&out[size_t(u) * 4], &span[size_t(columns.taps[u].index - columns.lowest) * 4],
                            4);
            WriteRowBgra(target, dy + y0 + v, dx + x0, visible, out.data());
        }
        return;
    }

    RowCache cache(source, columns, visible);
    std::vector<float> sum(size_t(visible) * 4);
    for (int v = 0; v < y1 - y0; ++v) {
        std::fill(sum.begin(), sum.end(), 0.0f);
        for (int t = rows.first[v]; t < rows.first[v + 1]; ++t) {
            const Tap& tap = rows.taps[t];
            const float* line = cache.Get(tap.index);
            // Uses up the cached line before the next Get, which might overwrite it.
            for (size_t i = 0; i < sum.size(); ++i) sum[i] += line[i] * tap.weight;
        }
        for (size_t i = 0; i < sum.size(); ++i) out[i] = ToByte(sum[i]);
        WriteRowBgra(target, dy + y0 + v, dx + x0, visible, out.data());
    }
}

}  // namespace picture
