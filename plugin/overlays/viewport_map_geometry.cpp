/*
 * Turns the mini-map's settings, view size and camera into picture placements, world rectangles, a
 * texture matrix and a hit test, and stores nothing itself. The settings are bounded first, and
 * the placement, window and hit functions work on the bounded result. MapRange supplies the width
 * for both the top-down camera and the area it covers; WindowInsideArea then tells whether that
 * area still serves a moved camera, and MapWindowTextureMatrix selects the part to show.
 */
#include "plugin/overlays/viewport_map_geometry.h"

#include <algorithm>

#include "plugin/overlays/picture_objects.h"

namespace KORAXAppLabel {

namespace {

constexpr int kMaxAlpha = 255;

}  // namespace

ViewportMapLimits LimitViewportConfig(const ViewportMapConfig& config) {
    ViewportMapLimits limits;
    // Clamped while still signed: a negative setting cast first would turn into a huge unsigned
    // number instead of ending at the lower bound.
    limits.widthPixels = static_cast<uint32_t>(std::clamp(config.widthPixels, kMapMinPixels, kMapMaxPixels));
    limits.heightPixels =
        static_cast<uint32_t>(std::clamp(config.heightPixels, kMapMinPixels, kMapMaxPixels));
    // Written as "not at least" so that a value that is not a number falls back as well.
    limits.rangeScale = config.rangeScale >= kMapMinRangeScale ? config.rangeScale : kMapMinRangeScale;
    limits.cameraPixels =
        std::clamp(config.cameraWidthPixels, kCameraMarkerMinPixels, kCameraMarkerMaxPixels);
    limits.opacity = std::clamp(config.alpha, 0, kMaxAlpha) / static_cast<double>(kMaxAlpha);
    return limits;
}

ViewportMapLimits ReadViewportMapLimits() {
    return LimitViewportConfig(ReadViewportConfig());
}

void PlaceMapPicture(PictureItem& item, const ViewportMapLimits& limits, uint32_t viewWidth,
                     uint32_t viewHeight) {
    item.height = static_cast<double>(limits.heightPixels) / viewHeight;
    item.width = static_cast<double>(limits.widthPixels) / viewWidth;
    item.position.set(item.width * 0.5, 1.0 - item.height * 0.5, 0.0);
    item.mode = 4;
}

void PlaceCameraMarker(PictureItem& item, const ViewportMapLimits& limits, uint32_t markerWidth,
                       uint32_t markerHeight, uint32_t viewWidth, uint32_t viewHeight) {
    PictureItem map;
    PlaceMapPicture(map, limits, viewWidth, viewHeight);
    const uint64_t cameraPixels = static_cast<uint64_t>(limits.cameraPixels);
    // Multiplied in 64 bits before dividing, so the fraction is dropped only once: a 48 x 64
    // marker at 32 pixels high becomes 24 wide.
    const uint64_t widthPixels = uint64_t{markerWidth} * cameraPixels / markerHeight;
    item.height = static_cast<double>(cameraPixels) / viewHeight;
    item.width = static_cast<double>(widthPixels) / viewWidth;
    item.position = map.position;
    item.mode = 4;
}

double MapRange(const ViewportMapLimits& limits) {
    // With the defaults 390 * 1.2 * 3 = 1404 units; a 100 pixel map at scale 0.5 gives 150 and is
    // raised to 1024.
    const double range = limits.widthPixels * limits.rangeScale * kMapRangeWindows;
    return range < kMapMinRange ? kMapMinRange : range;
}

ViewCamera MakeTopDownCamera(const ViewCamera& camera, double range) {
    ViewCamera top = camera;
    top.eye.set(camera.eye.x, camera.eye.y, range);
    top.target.set(camera.eye.x, camera.eye.y, 0.0);
    top.angle = 0.0;
    top.flag = (camera.flag & ~uint64_t{0xFF}) | 1;
    // The up vector must be replaced too, since one parallel to the new vertical line of sight
    // would leave the picture's turn undefined.
    top.up.set(0.0, 1.0, 0.0);
    return top;
}

MapArea MakeMapArea(double x, double y, double range, uint32_t viewWidth, uint32_t viewHeight) {
    MapArea area;
    area.centerX = x;
    area.centerY = y;
    area.width = range;
    // The height follows the view's proportions, not the map's: 1404 units across a 1600 x 800
    // view cover 702 units in y.
    area.height = range / (static_cast<double>(viewWidth) / viewHeight);
    area.minX = x - area.width / 2.0;
    area.minY = y - area.height / 2.0;
    area.maxX = x + area.width / 2.0;
    area.maxY = y + area.height / 2.0;
    return area;
}

bool WindowInsideArea(const MapArea& area, const ViewportMapLimits& limits, double x, double y) {
    // Half the shown window is kept clear of each edge. An area 1404 wide with a 468 unit window
    // lets the camera move 468 units either way in x. An area never rendered has zero size, so no
    // position passes.
    const double halfX = limits.widthPixels * limits.rangeScale * 0.5;
    const double halfY = limits.heightPixels * limits.rangeScale * 0.5;
    return area.minX + halfX <= x && x <= area.maxX - halfX && area.minY + halfY <= y &&
           y <= area.maxY - halfY;
}

AcGeMatrix3d MapWindowTextureMatrix(const MapArea& area, const ViewportMapLimits& limits, double x,
                                    double y) {
    const double sx = 1.0 / (area.width / (limits.widthPixels * limits.rangeScale));
    const double sy = 1.0 / (area.height / (limits.heightPixels * limits.rangeScale));
    // The first term centres the scaled window, the second moves it by the camera's offset from
    // the area's centre. At the centre with sx = 1/3, tx is 1/3.
    const double tx = (1.0 - sx) * 0.5 + ((x - area.minX) / area.width - 0.5);
    // Image rows run from the top, north (+y) is up.
    const double ty = (1.0 - sy) * 0.5 + ((1.0 - (y - area.minY) / area.height) - 0.5);
    return MakeScaleShiftTextureMatrix(sx, sy, tx, ty);
}

double CameraMarkerAngle(const ViewCamera& camera) {
    const AcGePoint2d eye(camera.eye.x, camera.eye.y);
    const AcGePoint2d target(camera.target.x, camera.target.y);
    const AcGeTol tolerance(kMarkerPointTolerance, AcGeContext::gTol.equalVector());
    AcGeVector2d heading = target - eye;
    // With eye and target together the difference has no usable direction, so the up vector's
    // ground part gives the heading.
    if (eye.isEqualTo(target, tolerance)) heading.set(camera.up.x, camera.up.y);
    return heading.angle();
}

bool HitsCloseButton(const ViewportMapLimits& limits, int32_t clientHeight, uint32_t closeWidth,
                     uint32_t closeHeight, int32_t x, int32_t y) {
    // Signed 64-bit values let top go negative when the view is lower than the map, where unsigned
    // arithmetic would wrap.
    const int64_t width = limits.widthPixels;
    const int64_t top = int64_t{clientHeight} - limits.heightPixels;
    return width - int64_t{closeWidth} - 2 <= x && x <= width && top <= y &&
           y <= top + int64_t{closeHeight} + 2;
}

}  // namespace KORAXAppLabel
