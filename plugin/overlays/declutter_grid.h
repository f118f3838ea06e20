#pragma once
// Decluttering: which labels keep their place on screen when their rectangles overlap. Labels are
// taken in priority order (signboards before fixed labels, nearer before farther, then the order
// of the document) and each keeps its place when its rectangle overlaps none of the space already
// taken: the overlay pictures, then the labels kept before it. A grid of screen cells indexes the
// taken rectangles, so each label is tested only against those in the cells it covers and the pass
// stays linear in the number of labels (plus the sort by priority).
//
// Hysteresis, so that a camera move of a pixel changes nothing: a label that was shown competes as
// if it were a little nearer (kShownDepthShare) and keeps its place until the overlap exceeds
// kHysteresisPixels; a hidden one returns only when it is clear by that margin. A label seen for
// the first time is compared as it is.

#include <cstdint>
#include <vector>

namespace KORAXAppLabel {

inline constexpr double kHysteresisPixels = 3.0;
inline constexpr double kShownDepthShare = 0.97;
// Cells are about as many as the labels (so a cell holds a few rectangles however dense the
// labels are), within these sides.
inline constexpr double kSmallestCellPixels = 8.0;
inline constexpr double kLargestCellPixels = 128.0;

// A rectangle in view pixels, x from the left edge and y from the top edge.
struct ScreenRect {
    double minX = 0.0;
    double minY = 0.0;
    double maxX = 0.0;
    double maxY = 0.0;
};

struct DeclutterCandidate {
    ScreenRect rect;
    int32_t kind = 0;  // 1 signboard (first), 0 fixed label
    double depth = 0.0;
    enum class Before { New, Shown, Hidden } before = Before::New;  // in the previous run
};

class DeclutterGrid {
  public:
    // keep[i] tells whether candidate i keeps its place (document order is the index order).
    // taken: space no label may cover (the overlay pictures). viewWidth and viewHeight: the view
    // in pixels; the parts of rectangles outside it are not compared.
    void Run(const std::vector<DeclutterCandidate>& candidates, const std::vector<ScreenRect>& taken,
             double viewWidth, double viewHeight, std::vector<uint8_t>& keep);

  private:
    bool Overlaps(const ScreenRect& rect) const;
    void Insert(const ScreenRect& rect);
    bool Cells(const ScreenRect& rect, int& c0, int& r0, int& c1, int& r1) const;

    double cellPixels_ = kLargestCellPixels;
    int columns_ = 0;
    int rows_ = 0;
    std::vector<std::vector<uint32_t>> cells_;  // indices into placed_
    std::vector<ScreenRect> placed_;
    std::vector<uint64_t> order_;  // priority key with the candidate's index in its low bits
};

}  // namespace KORAXAppLabel
