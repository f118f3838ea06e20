/*
 * Turns a screen object's position and size into its pixel rectangle in the view, or into nothing
 * when no part of it would show.
 */
#include "host/render/screen_placement.h"

#include <cmath>

namespace korax::host {

std::optional<PixelRect> PlaceInView(const AcGePoint3d& position, uint32_t mode, double widthPixels,
                                     double heightPixels, uint32_t viewWidth, uint32_t viewHeight) {
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) return std::nullopt;
    if (!(widthPixels > 0.0) || !(heightPixels > 0.0) || !std::isfinite(widthPixels) ||
        !std::isfinite(heightPixels))
        return std::nullopt;
    if (mode > 8) mode = 4;
    const double column = static_cast<double>(mode % 3) * 0.5;
    const double row = static_cast<double>(mode / 3) * 0.5;
    PixelRect rect;
    rect.width = widthPixels;
    rect.height = heightPixels;
    // Mode 7 gives column 0.5 and row 1, so a 100 × 20 object at (0.5, 0.5) in an 800 × 600 view
    // starts at left 350, top 280.
    rect.left = std::round(position.x * viewWidth - column * widthPixels);
    rect.top = std::round(position.y * viewHeight - row * heightPixels);
    if (!std::isfinite(rect.left) || !std::isfinite(rect.top)) return std::nullopt;
    if (rect.left >= viewWidth || rect.top >= viewHeight || rect.left + rect.width <= 0.0 ||
        rect.top + rect.height <= 0.0)
        return std::nullopt;
    return rect;
}

}  // namespace korax::host
