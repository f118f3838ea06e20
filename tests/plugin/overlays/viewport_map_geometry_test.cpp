// The mini-map's arithmetic with the figures of a 1600 x 900 view and the default settings.

#include "plugin/overlays/viewport_map_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace KORAXAppLabel;

constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kViewWidth = 1600;
constexpr uint32_t kViewHeight = 900;

// Gives the settings the figures below are worked out from. Tests that need other values change
// single fields of the copy they get.
ViewportMapConfig DefaultConfig() {
    ViewportMapConfig config;
    config.widthPixels = 390;
    config.heightPixels = 260;
    config.rangeScale = 1.2;
    config.innerNorthLabelWidthPixels = 32;
    config.cameraWidthPixels = 32;
    config.alpha = 200;
    return config;
}

// One row holds the raw settings first and the limited values expected from them after that.
struct LimitCase {
    const char* name;
    int width;
    int height;
    double rangeScale;
    int camera;
    int alpha;
    uint32_t expectWidth;
    uint32_t expectHeight;
    double expectRangeScale;
    int expectCamera;
    double expectOpacity;
};

// The rows fix the bounds: width and height 100 to 1024, camera marker 1 to 100, alpha 0 to 255
// before it is divided by 255. The range scale has a lower bound of 0.5, and 7.5 passes unchanged.
// NaN compares false with every number, so its row makes sure it ends at the lower bound instead
// of passing through.
TEST(ViewportMapLimits, KeepEverySettingWithinItsBounds) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const LimitCase cases[] = {
        {"defaults", 390, 260, 1.2, 32, 200, 390, 260, 1.2, 32, 200 / 255.0},
        {"too large", 5000, 2000, 7.5, 500, 300, 1024, 1024, 7.5, 100, 1.0},
        {"too small", 50, 99, 0.1, 0, -5, 100, 100, 0.5, 1, 0.0},
        {"at the bounds", 100, 1024, 0.5, 1, 255, 100, 1024, 0.5, 1, 1.0},
        {"not a number", 390, 260, nan, 32, 0, 390, 260, 0.5, 32, 0.0},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        ViewportMapConfig config = DefaultConfig();
        config.widthPixels = c.width;
        config.heightPixels = c.height;
        config.rangeScale = c.rangeScale;
        config.cameraWidthPixels = c.camera;
        config.alpha = c.alpha;
        const ViewportMapLimits limits = LimitViewportConfig(config);
        EXPECT_EQ(limits.widthPixels, c.expectWidth);
        EXPECT_EQ(limits.heightPixels, c.expectHeight);
        EXPECT_DOUBLE_EQ(limits.rangeScale, c.expectRangeScale);
        EXPECT_EQ(limits.cameraPixels, c.expectCamera);
        EXPECT_DOUBLE_EQ(limits.opacity, c.expectOpacity);
    }
}

TEST(ViewportMapPlacement, PutsMapAndMarkerInTheBottomLeftCorner) {
    const ViewportMapLimits limits = LimitViewportConfig(DefaultConfig());
    PictureItem map;
    PlaceMapPicture(map, limits, kViewWidth, kViewHeight);
    // Sizes are fractions of the view: 260 / 900 high and 390 / 1600 wide. The position is the
    // picture's centre with y running down, so x is 195 / 1600 = 0.121875 and y is (900 - 130) /
    // 900 = 0.85556.
    EXPECT_NEAR(map.height, 0.28889, 1e-5);
    EXPECT_DOUBLE_EQ(map.width, 0.24375);
    EXPECT_DOUBLE_EQ(map.position.x, 0.121875);
    EXPECT_NEAR(map.position.y, 0.85556, 1e-5);
    EXPECT_EQ(map.position.z, 0.0);
    EXPECT_EQ(map.mode, 4u);

    PictureItem marker;
    PlaceCameraMarker(marker, limits, 45, 45, kViewWidth, kViewHeight);
    // The configured 32 pixels give the marker's height, and its width follows from the picture's
    // proportions: 45 * 32 / 45 = 32.
    EXPECT_DOUBLE_EQ(marker.height, 32.0 / 900);
    EXPECT_DOUBLE_EQ(marker.width, 32.0 / 1600);
    EXPECT_EQ(marker.position, map.position) << "over the map's centre";
    // The width is taken in whole pixels: 45 * 32 / 44 = 32.7 gives 32.
    PlaceCameraMarker(marker, limits, 45, 44, kViewWidth, kViewHeight);
    EXPECT_DOUBLE_EQ(marker.width, 32.0 / 1600);
}

TEST(ViewportMapArea, CoversThreeWindowsAndShowsTheOneAroundTheCamera) {
    const ViewportMapLimits limits = LimitViewportConfig(DefaultConfig());
    // The window is 390 * 1.2 = 468 units wide and the range is three times that, 1404.
    EXPECT_DOUBLE_EQ(MapRange(limits), 1404.0);

    const MapArea area = MakeMapArea(1000.0, -2000.0, MapRange(limits), kViewWidth, kViewHeight);
    EXPECT_DOUBLE_EQ(area.width, 1404.0);
    // The height follows the view's proportions, not the map's: 1404 * 900 / 1600 = 789.75.
    EXPECT_DOUBLE_EQ(area.height, 789.75);
    EXPECT_DOUBLE_EQ(area.minX, 1000.0 - 702.0);
    EXPECT_DOUBLE_EQ(area.maxY, -2000.0 + 394.875);

    // With the camera over the centre the window is 468 x 312 world units of 1404 x 789.75.
    const AcGeMatrix3d centred = MapWindowTextureMatrix(area, limits, 1000.0, -2000.0);
    // The diagonal holds the window's share of the area, 468 / 1404 and 312 / 789.75. The last
    // column holds its left and top edge; when centred, that is half of what remains, for example
    // (1 - 0.39506) / 2 = 0.30247.
    EXPECT_NEAR(centred.entry[0][0], 0.33333, 1e-5);
    EXPECT_NEAR(centred.entry[1][1], 0.39506, 1e-5);
    EXPECT_NEAR(centred.entry[0][3], 0.33333, 1e-5);
    EXPECT_NEAR(centred.entry[1][3], 0.30247, 1e-5);
    EXPECT_EQ(centred.entry[2][2], 1.0);
    EXPECT_EQ(centred.entry[3][3], 1.0);

    // East moves the window right; north moves it up the picture (rows run from the top).
    const AcGeMatrix3d moved = MapWindowTextureMatrix(area, limits, 1000.0 + 140.4, -2000.0 + 78.975);
    // Both moves are a tenth of the area: 140.4 / 1404 and 78.975 / 789.75.
    EXPECT_NEAR(moved.entry[0][3], 0.33333 + 0.1, 1e-5);
    EXPECT_NEAR(moved.entry[1][3], 0.30247 - 0.1, 1e-5);
}

// The limit is where the window touches the area's edge: 702 - 234 = 468 to the east and west,
// 394.875 - 156 = 238.875 to the north and south. On the limit still counts as inside, so no new
// rendering is needed there.
TEST(ViewportMapArea, CameraMayTravelToTheInnerEdgeInclusive) {
    const ViewportMapLimits limits = LimitViewportConfig(DefaultConfig());
    const MapArea area = MakeMapArea(0.0, 0.0, MapRange(limits), kViewWidth, kViewHeight);
    struct {
        double x, y;
        bool inside;
    } const cases[] = {
        {0.0, 0.0, true},      {468.0, 0.0, true},     {-468.0, 0.0, true},   {468.01, 0.0, false},
        {-468.01, 0.0, false}, {0.0, 238.875, true},   {0.0, -238.875, true}, {0.0, 238.9, false},
        {0.0, -238.9, false},  {468.0, 238.875, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WindowInsideArea(area, limits, c.x, c.y), c.inside) << c.x << ", " << c.y;
    }
}

// The settings alone would give 100 * 0.5 * 3 = 150 units, which is raised to the minimum of 1024.
TEST(ViewportMapArea, SmallMapStillRendersAtLeast1024Units) {
    ViewportMapConfig config = DefaultConfig();
    config.widthPixels = 100;
    config.rangeScale = 0.5;
    EXPECT_DOUBLE_EQ(MapRange(LimitViewportConfig(config)), 1024.0);
}

// Only the eye's x and y survive. Its height becomes the range, the target lies straight below at
// height 0, and the old target, angle and up vector have no influence.
TEST(ViewportMapCamera, TopViewStandsRangeAboveTheEyeWithNorthUp) {
    ViewCamera camera;
    camera.eye.set(12.0, -34.0, 56.0);
    camera.target.set(100.0, 80.0, 0.0);
    camera.angle = 0.7;
    camera.flag = 0x1234567800ABCD00ull;
    camera.up.set(0.0, 0.0, 1.0);

    const ViewCamera top = MakeTopDownCamera(camera, 1404.0);
    EXPECT_EQ(top.eye, AcGePoint3d(12.0, -34.0, 1404.0));
    EXPECT_EQ(top.target, AcGePoint3d(12.0, -34.0, 0.0));
    EXPECT_EQ(top.angle, 0.0);
    EXPECT_EQ(top.flag, 0x1234567800ABCD01ull) << "only the lowest byte is written";
    EXPECT_EQ(top.up, AcGeVector3d(0.0, 1.0, 0.0));
}

// Angles run anticlockwise from east and stay within a full turn, so south-east is 7/4 pi and not
// -1/4 pi. Looking straight down gives no heading, so the up vector supplies it. In the last row
// the offset of 0.005 on both axes would give 1/4 pi, but it is small enough to be ignored, and
// the up vector pointing west gives pi.
TEST(ViewportMapCamera, MarkerTurnsToTheCameraHeading) {
    struct {
        const char* name;
        AcGePoint3d eye, target;
        AcGeVector3d up;
        double angle;
    } const cases[] = {
        {"east", {0, 0, 10}, {50, 0, 0}, {0, 0, 1}, 0.0},
        {"north", {5, 5, 10}, {5, 60, 0}, {0, 0, 1}, kPi / 2},
        {"west", {0, 0, 10}, {-50, 0, 0}, {0, 0, 1}, kPi},
        {"south-east", {0, 0, 10}, {30, -30, 0}, {0, 0, 1}, 7 * kPi / 4},
        {"straight down, up north", {3, 4, 100}, {3, 4, 0}, {0, 1, 0}, kPi / 2},
        {"nearly straight down", {3, 4, 100}, {3.005, 4.005, 0}, {-1, 0, 0}, kPi},
    };
    for (const auto& c : cases) {
        ViewCamera camera;
        camera.eye = c.eye;
        camera.target = c.target;
        camera.up = c.up;
        EXPECT_NEAR(CameraMarkerAngle(camera), c.angle, 1e-12) << c.name;
    }
}

// The rectangle starts at the map's top-right corner and reaches 18 pixels left and down, the
// button's 16 plus 2: x from 372 to 390, y from 640 to 658.
TEST(ViewportMapClose, HitRectangleSurroundsTheCloseButtonEdgesIncluded) {
    const ViewportMapLimits limits = LimitViewportConfig(DefaultConfig());
    const int32_t clientHeight = 900;  // the map's top edge is at 900 - 260 = 640
    struct {
        int32_t x, y;
        bool hit;
    } const cases[] = {
        {390, 640, true}, {391, 640, false}, {372, 640, true},  {371, 640, false},
        {380, 658, true}, {380, 659, false}, {380, 639, false}, {380, 700, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HitsCloseButton(limits, clientHeight, 16, 16, c.x, c.y), c.hit) << c.x << ", " << c.y;
    }
}

}  // namespace
