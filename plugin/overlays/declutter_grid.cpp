#include "plugin/overlays/declutter_grid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace KORAXAppLabel {

namespace {

// An order-preserving 63-bit key of a depth: nearer first, NaN last.
uint64_t DepthKey(double depth) {
    if (std::isnan(depth)) return (uint64_t{1} << 63) - 1;
    const float value = static_cast<float>(depth);
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    // Negative floats order backwards; flipping makes the bits compare as the values do.
    bits = (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
    return bits;
}

ScreenRect Grown(const ScreenRect& rect, double by) {
    return {rect.minX - by, rect.minY - by, rect.maxX + by, rect.maxY + by};
}

bool Apart(const ScreenRect& a, const ScreenRect& b) {
    return a.maxX <= b.minX || b.maxX <= a.minX || a.maxY <= b.minY || b.maxY <= a.minY;
}

}  // namespace

bool DeclutterGrid::Cells(const ScreenRect& rect, int& c0, int& r0, int& c1, int& r1) const {
    if (!(rect.maxX > rect.minX) || !(rect.maxY > rect.minY)) return false;
    const auto cell = [](double at, int count) {
        const double index = std::floor(at / kDeclutterCellPixels);
        return static_cast<int>(std::clamp(index, 0.0, static_cast<double>(count - 1)));
    };
    if (rect.maxX <= 0.0 || rect.maxY <= 0.0) return false;
    if (rect.minX >= columns_ * kDeclutterCellPixels || rect.minY >= rows_ * kDeclutterCellPixels) return false;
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

void DeclutterGrid::Run(const std::vector<DeclutterCandidate>& candidates, const std::vector<ScreenRect>& taken,
                        double viewWidth, double viewHeight, std::vector<uint8_t>& keep) {
    keep.assign(candidates.size(), 1);
    const double width = std::isfinite(viewWidth) ? std::clamp(viewWidth, 1.0, 65536.0) : 1.0;
    const double height = std::isfinite(viewHeight) ? std::clamp(viewHeight, 1.0, 65536.0) : 1.0;
    columns_ = static_cast<int>(std::ceil(width / kDeclutterCellPixels));
    rows_ = static_cast<int>(std::ceil(height / kDeclutterCellPixels));
    cells_.resize(size_t(columns_) * rows_);
    for (auto& cell : cells_) cell.clear();
    placed_.clear();
    for (const ScreenRect& rect : taken) Insert(rect);

    // Priority: kind (signboards first), then depth (a shown label a little nearer), then the
    // document order, which the index breaks ties with since the sort is stable.
    order_.clear();
    order_.reserve(candidates.size());
    for (uint32_t i = 0; i < candidates.size(); ++i) {
        const DeclutterCandidate& c = candidates[i];
        const double depth = c.wasShown ? c.depth * kShownDepthShare : c.depth;
        const uint64_t kindBit = c.kind == 1 ? 0 : uint64_t{1} << 40;
        order_.push_back({kindBit | DepthKey(depth), i});
    }
    std::stable_sort(order_.begin(), order_.end(),
                     [](const Ranked& a, const Ranked& b) { return a.key < b.key; });

    for (const Ranked& ranked : order_) {
        const DeclutterCandidate& c = candidates[ranked.index];
        const ScreenRect probe = Grown(c.rect, c.wasShown ? -kHysteresisPixels : kHysteresisPixels);
        if (Overlaps(probe)) {
            keep[ranked.index] = 0;
            continue;
        }
        Insert(c.rect);
    }
}

}  // namespace KORAXAppLabel
