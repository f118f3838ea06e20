#pragma once
// The arithmetic of the mini-map, kept apart from the host calls: the limited settings, where the
// three pictures go, the area the top view covers, the window of it that is shown and the turn of
// the camera marker.
//
// Sizes in pixels are the limited map size W x H; rs is world units per map pixel. Placements are
// mode 4 fractions of the view (centre x from the left edge, y from the top edge).

#include <cstdint>

#include "platform/geometry.h"
#include "plugin/settings/cached_settings.h"
#include "sdk/screen_records.h"

namespace KORAXAppLabel {

// Bounds of the ViewportConfig settings; applied at every use, never written back.
inline constexpr int kMapMinPixels = 100;
inline constexpr int kMapMaxPixels = 1024;
inline constexpr double kMapMinRangeScale = 0.5;
inline constexpr int kCameraMarkerMinPixels = 1;
inline constexpr int kCameraMarkerMaxPixels = 100;
// The top view covers three map windows across, and never less than this many world units.
inline constexpr double kMapRangeWindows = 3.0;
inline constexpr double kMapMinRange = 1024.0;
// Eye and target this close on the ground count as one point (a camera looking straight down).
inline constexpr double kMarkerPointTolerance = 0.01;

// The ViewportConfig group as the mini-map uses it.
struct ViewportMapLimits {
    uint32_t widthPixels = 390;    // W, 100..1024
    uint32_t heightPixels = 260;   // H, 100..1024
    double rangeScale = 1.2;       // rs, at least 0.5
    int cameraPixels = 32;         // cm, 1..100
    double opacity = 200 / 255.0;  // Alpha limited to 0..255, over 255
};

// Applies the bounds. A range scale that is not a number counts as the smallest one.
ViewportMapLimits LimitViewportConfig(const ViewportMapConfig& config);
// The current settings (cached by the settings store) with the bounds applied.
ViewportMapLimits ReadViewportMapLimits();

// The map picture's and the frame's placement: W / VW by H / VH, bottom-left corner of the view.
void PlaceMapPicture(PictureItem& item, const ViewportMapLimits& limits, uint32_t viewWidth,
                     uint32_t viewHeight);
// The camera marker over the map's centre: cm pixels high, (markerWidth * cm / markerHeight)
// pixels wide (whole pixels). markerHeight must not be 0.
void PlaceCameraMarker(PictureItem& item, const ViewportMapLimits& limits, uint32_t markerWidth,
                       uint32_t markerHeight, uint32_t viewWidth, uint32_t viewHeight);

// World units across the rendered top view: max(1024, 3 * W * rs).
double MapRange(const ViewportMapLimits& limits);
// The camera handed to the host for the top view: the view camera moved to stand `range` above
// its ground point, looking straight down with north up; angle 0 and flag byte 1 ask for a
// parallel view. The flag's other bytes stay as the host filled them.
ViewCamera MakeTopDownCamera(const ViewCamera& camera, double range);

// The world rectangle a rendering covers.
struct MapArea {
    double centerX = 0.0;
    double centerY = 0.0;
    double width = 0.0;  // 0: nothing rendered
    double height = 0.0;
    double minX = 0.0;
    double minY = 0.0;
    double maxX = 0.0;
    double maxY = 0.0;
};
// The area of a top view of `range` units across centred on (x, y), for a view of VW x VH.
MapArea MakeMapArea(double x, double y, double range, uint32_t viewWidth, uint32_t viewHeight);

// True when the shown window, W * rs by H * rs units centred on (x, y), lies inside the area
// (edges included): the map can follow the camera without a new rendering.
bool WindowInsideArea(const MapArea& area, const ViewportMapLimits& limits, double x, double y);
// The scale-and-shift texture matrix that shows that window of the area, north up.
AcGeMatrix3d MapWindowTextureMatrix(const MapArea& area, const ViewportMapLimits& limits, double x, double y);

// The camera's heading on the ground, counterclockwise from +x in [0, 2 pi): towards the target,
// or along the up vector when the camera looks straight down.
double CameraMarkerAngle(const ViewCamera& camera);

// The close button's hit rectangle in client pixels of the view, whose client height is
// clientHeight: W - cw - 2 <= x <= W and CH - H <= y <= CH - H + ch + 2 (edges included).
bool HitsCloseButton(const ViewportMapLimits& limits, int32_t clientHeight, uint32_t closeWidth,
                     uint32_t closeHeight, int32_t x, int32_t y);

}  // namespace KORAXAppLabel
