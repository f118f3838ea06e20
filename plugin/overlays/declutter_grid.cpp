/*
 * Decides which candidate rectangles stay visible by filling the caller's keep array with 1 or 0.
 * A run sizes the grid to the view and the label count, enters the taken rectangles, sorts packed
 * 64-bit priority keys, then tests the candidates in that order; each one kept is entered too, so
 * it blocks those after it. Grid and order are rebuilt on every run, and earlier results come back
 * only through each candidate's before field.
 */
#include "plugin/overlays/declutter_grid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace KORAXAppLabel {

namespace {

// A key holds the kind in bit 63, the depth in bits 31 to 62 and the index in bits 0 to 30: 1 + 32
// + 31 = 64 bits.
constexpr int kIndexBits = 31;

// An order-preserving 32-bit key of a depth: nearer first, NaN last.
uint64_t DepthKey(double depth) {
    // Positive infinity maps to 0xFF800000, so this value sorts after every number.
    if (std::isnan(depth)) return 0xFFFFFFFFu;
    const float value = static_cast<float>(depth);
    uint32_t bits = 0;
    // For example, 1.0 has bits 0x3F800000 and becomes 0xBF800000, while -1.0 has 0xBF800000 and
    // becomes 0x407FFFFF, which sorts before it.
    std::memcpy(&bits, &value, sizeof bits);
    // Negative floats order backwards; flipping makes the bits compare as the values do.
    bits = (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
    return bits;
}

// A negative amount shrinks the rectangle and may invert it: 5 pixels wide shrunk by 3 per side
// gives -1, which Cells rejects, so no overlap is found.
ScreenRect Grown(const ScreenRect& rect, double by) {
    return {rect.minX - by, rect.minY - by, rect.maxX + by, rect.maxY + by};
}

// Touching edges count as apart: one rectangle ending at x = 10 does not overlap another starting
// there.
bool Apart(const ScreenRect& a, const ScreenRect& b) {
    return a.maxX <= b.minX || b.maxX <= a.minX || a.maxY <= b.minY || b.maxY <= a.minY;
}

}  // namespace

bool DeclutterGrid::Cells(const ScreenRect& rect, int& c0, int& r0, int& c1, int& r1) const {
    // The negated comparisons also reject NaN sides, which plain <= tests would let through.
    if (!(rect.maxX > rect.minX) || !(rect.maxY > rect.minY)) return false;
    const auto cell = [this](double at, int count) {
        // Clamped while still a double, since converting a huge value to int would be undefined.
        const double index = std::floor(at / cellPixels_);
        return static_cast<int>(std::clamp(index, 0.0, static_cast<double>(count - 1)));
    };
    // Without these two tests, clamping would put off-screen rectangles into the edge cells, where
    // they would compete with visible labels.
    if (rect.maxX <= 0.0 || rect.maxY <= 0.0) return false;
    if (rect.minX >= columns_ * cellPixels_ || rect.minY >= rows_ * cellPixels_) return false;
    c0 = cell(rect.minX, columns_);
    c1 = cell(rect.maxX, columns_);
    r0 = cell(rect.minY, rows_);
    r1 = cell(rect.maxY, rows_);
    return true;
}

bool DeclutterGrid::Overlaps(const ScreenRect& rect) const {
    int c0, r0, c1, r1;
    if (!Cells(rect, c0, r0, c1, r1)) return false;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            for (uint32_t index : cells_[size_t(r) * columns_ + c])
                if (!Apart(rect, placed_[index])) return true;
    return false;
}

void DeclutterGrid::Insert(const ScreenRect& rect) {
    int c0, r0, c1, r1;
    if (!Cells(rect, c0, r0, c1, r1)) return;
    const auto index = static_cast<uint32_t>(placed_.size());
    placed_.push_back(rect);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) cells_[size_t(r) * columns_ + c].push_back(index);
}

void DeclutterGrid::Run(const std::vector<DeclutterCandidate>& candidates,
                        const std::vector<ScreenRect>& taken, double viewWidth, double viewHeight,
                        std::vector<uint8_t>& keep) {
    keep.assign(candidates.size(), 1);
    // The bounds guarantee at least one row and column, and at most 8192 of each with 8-pixel
    // cells.
    const double width = std::isfinite(viewWidth) ? std::clamp(viewWidth, 1.0, 65536.0) : 1.0;
    const double height = std::isfinite(viewHeight) ? std::clamp(viewHeight, 1.0, 65536.0) : 1.0;
    // A 1920 by 1080 view with 500 labels gives sides of about 64.4 pixels, so 30 columns and 17
    // rows.
    const double perLabel =
        std::sqrt(width * height / static_cast<double>(std::max<size_t>(candidates.size(), 1)));
    cellPixels_ = std::clamp(perLabel, kSmallestCellPixels, kLargestCellPixels);
    columns_ = static_cast<int>(std::ceil(width / cellPixels_));
    rows_ = static_cast<int>(std::ceil(height / cellPixels_));
    cells_.resize(size_t(columns_) * rows_);
    for (auto& cell : cells_) cell.clear();
    placed_.clear();
    for (const ScreenRect& rect : taken) Insert(rect);

    // Priority: kind (signboards first), then depth (a shown label a little nearer), then the
    // document order: the index in the key's low bits breaks ties, so every key is unique.
    order_.clear();
    order_.reserve(candidates.size());
    const size_t count = std::min<size_t>(candidates.size(), size_t{1} << kIndexBits);
    for (size_t i = 0; i < count; ++i) {
        const DeclutterCandidate& c = candidates[i];
        // A shown label at depth 100 competes as 97 and so goes before a new one at 98.
        const double depth =
            c.before == DeclutterCandidate::Before::Shown ? c.depth * kShownDepthShare : c.depth;
        const uint64_t kindBit = c.kind == 1 ? 0 : uint64_t{1} << 63;
        order_.push_back(kindBit | DepthKey(depth) << kIndexBits | i);
    }
    std::sort(order_.begin(), order_.end());

    for (const uint64_t key : order_) {
        const size_t index = key & ((uint64_t{1} << kIndexBits) - 1);
        const DeclutterCandidate& c = candidates[index];
        const double margin = c.before == DeclutterCandidate::Before::Shown    ? -kHysteresisPixels
                              : c.before == DeclutterCandidate::Before::Hidden ? kHysteresisPixels
                                                                               : 0.0;
        const ScreenRect probe = Grown(c.rect, margin);
        if (Overlaps(probe)) {
            keep[index] = 0;
            continue;
        }
        // The original rectangle is entered, not the probe, so the margin counts once per
        // comparison.
        Insert(c.rect);
    }
}

}  // namespace KORAXAppLabel
