// The drawn view agrees with ProjectPoint, and screen objects land where their mode says.

#include <gtest/gtest.h>

#include <cmath>

#include "host/picking/view_projection.h"
#include "host/render/camera_matrices.h"
#include "host/render/screen_placement.h"

namespace korax::host {
namespace {

// Where GL puts an eye-relative point, in the fractions ProjectPoint answers.
AcGePoint2d Drawn(const GlMatrix& m, const ViewCamera& camera, const AcGePoint3d& world) {
    // Subtracting the eye before the matrix is applied keeps the numbers small. Coordinates around
    // 3000000 would otherwise lose their fine digits in single precision.
    const AcGeVector3d p = world - camera.eye;
    double clip[4];
    for (int r = 0; r < 4; ++r)
        clip[r] = m[0 * 4 + r] * p.x + m[1 * 4 + r] * p.y + m[2 * 4 + r] * p.z + m[3 * 4 + r];
    // Dividing by w gives -1 to 1, which is mapped to 0 to 1 with y flipped, because the fractions
    // count from the top. Clip x = 1, y = 1 and w = 2 give (0.75, 0.25).
    return {(clip[0] / clip[3] + 1.0) * 0.5, (1.0 - clip[1] / clip[3]) * 0.5};
}

TEST(ViewProjection, TheDrawnViewAgreesWithProjectPoint) {
    struct Case {
        const char* name;
        AcGePoint3d eye, target;
        AcGeVector3d up;
        double angle;
        uint64_t flag;
        uint32_t width, height;
    };
    // The angles are in radians; the first is 45 degrees. The top view looks along z, so its up
    // vector has to be y, and it is the one case with a set flag and a zero angle.
    const Case cases[] = {
        {"start camera", {150, -250, 120}, {0, 0, 0}, {0, 0, 1}, std::acos(-1.0) / 4, 0, 1600, 900},
        {"narrow, tall view", {10, 5, 2}, {-40, 80, 30}, {0.2, 0, 1}, 0.3, 0, 300, 1000},
        {"far from the origin", {500030, 3000020, 80}, {500000, 3000100, 0}, {0, 0, 1}, 1.0, 0, 1024, 768},
        {"top view", {20, -30, 1404}, {20, -30, 0}, {0, 1, 0}, 0.0, 1, 1600, 900},
    };
    const AcGePoint3d points[] = {{0, 0, 0}, {30, 40, 10}, {-60, 20, 24}, {500010, 3000090, 5}, {25, -28, 3}};
    for (const Case& c : cases) {
        ViewCamera camera;
        camera.eye = c.eye, camera.target = c.target, camera.up = c.up, camera.angle = c.angle,
        camera.flag = c.flag;
        const auto matrix = EyeRelativeViewProjection(camera, c.width, c.height);
        ASSERT_TRUE(matrix) << c.name;
        for (const AcGePoint3d& point : points) {
            const auto projected = Project(camera, c.width, c.height, point);
            // A point behind the eye or within the near distance has no drawn position to compare.
            if (!projected || projected->depth <= kNearDistance) continue;
            // Points far outside the view are clipped anyway; float precision is relative there.
            if (std::fabs(projected->screen.x - 0.5) > 1.5 || std::fabs(projected->screen.y - 0.5) > 1.5)
                continue;
            const AcGePoint2d drawn = Drawn(*matrix, camera, point);
            // Within a hundredth of a pixel.
            EXPECT_NEAR(drawn.x, projected->screen.x, 0.01 / c.width) << c.name;
            // The fractions are of the whole view, so the pixel tolerance is divided by its size:
            // 0.01 / 900 is about 0.000011.
            EXPECT_NEAR(drawn.y, projected->screen.y, 0.01 / c.height) << c.name;
        }
    }
    ViewCamera degenerate;
    // With the eye on the target there is no viewing direction, and a zero width gives no aspect
    // ratio. Both must yield an empty result, not a matrix.
    degenerate.target = degenerate.eye;
    EXPECT_FALSE(EyeRelativeViewProjection(degenerate, 100, 100));
    EXPECT_FALSE(EyeRelativeViewProjection(ViewCamera(), 0, 100));
}

TEST(ScreenPlacement, ModesPlaceAPointOfTheObjectAtItsPosition) {
    struct Case {
        uint32_t mode;
        double left, top;
    };
    // A 40 × 20 object at (200, 100) of a 400 × 300 view.
    const Case cases[] = {{0, 200, 100}, {4, 180, 90}, {6, 200, 80},
                          {7, 180, 80},  {8, 160, 80}, {99, 180, 90}};
    for (const Case& c : cases) {
        const auto rect = PlaceInView({0.5, 1.0 / 3.0, 0}, c.mode, 40, 20, 400, 300);
        ASSERT_TRUE(rect) << c.mode;
        EXPECT_DOUBLE_EQ(rect->left, c.left) << c.mode;
        EXPECT_DOUBLE_EQ(rect->top, c.top) << c.mode;
    }
    // The point becomes (-800, -600), so the whole object lies off the view.
    EXPECT_FALSE(PlaceInView({-2, -2, 0}, 7, 40, 20, 400, 300)) << "moved out of view";
    // A position that is not a number, a zero width and an infinite width must each give no
    // rectangle.
    EXPECT_FALSE(PlaceInView({std::nan(""), 0.5, 0}, 4, 40, 20, 400, 300));
    EXPECT_FALSE(PlaceInView({0.5, 0.5, 0}, 4, 0, 20, 400, 300));
    EXPECT_FALSE(PlaceInView({0.5, 0.5, 0}, 4, INFINITY, 20, 400, 300));
    // The centre is at 1.04 × 400 = 416 and the left edge at 396, so 4 columns are still visible.
    EXPECT_TRUE(PlaceInView({1.04, 0.5, 0}, 4, 40, 20, 400, 300)) << "partly in view";
}

}  // namespace
}  // namespace korax::host
