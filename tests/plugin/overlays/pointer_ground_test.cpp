#include "plugin/overlays/pointer_ground.h"

#include <cmath>

#include "host/model/describe.h"
#include "plugin/state/host_table.h"
#include "tests/plugin/overlays/measure_fixture.h"

using namespace KORAXAppLabel;

namespace {

struct CameraCase {
    const char* name;
    AcGePoint3d eye;
    AcGePoint3d target;
    double angle;
    bool parallel;
    double shiftX;
    double shiftY;
};

const CameraCase kCameras[] = {
    {"oblique perspective", {5, -15, 14}, {5, 5, 2}, 0.9, false, 0.0, 0.0},
    {"steep narrow perspective", {-30, 40, 500}, {-28, 41, -3}, 0.3, false, 0.0, 0.0},
    {"wide perspective, shifted axis", {100, 100, 70}, {140, 120, 1}, 1.6, false, 0.07, -0.04},
    {"parallel, oblique", {0, -50, 40}, {0, 0, 0}, 0.9, true, 0.0, 0.0},
};

const POINT kPixels[] = {{400, 300}, {0, 0}, {799, 599}, {799, 0}, {13, 577}, {250, 120}};

}  // namespace

// The found point lies on the plane through the target and the host draws it at the centre of the
// pointer's pixel, whatever the projection.
TEST_F(MeasureTest, GroundPointProjectsOntoThePointersPixel) {
    for (const CameraCase& c : kCameras) {
        camera.eye = c.eye;
        camera.target = c.target;
        camera.angle = c.angle;
        SetParallel(c.parallel);
        ShiftAxis(c.shiftX, c.shiftY);
        for (const POINT& pixel : kPixels) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << pixel.x << "," << pixel.y);
            PointAt(pixel.x, pixel.y);
            PointerInView pointer;
            ASSERT_TRUE(ReadPointerInView(table, pointer));
            EXPECT_EQ(pointer.width, 800u);
            EXPECT_EQ(pointer.height, 600u);
            AcGePoint3d world;
            ASSERT_TRUE(FindGroundPoint(*table.screenObjects, camera, pointer, world));
            EXPECT_EQ(world.z, c.target.z);
            const auto projected = Project(world);
            ASSERT_TRUE(projected);
            EXPECT_GT(projected->depth, 0.0);
            // The pointer aims at its pixel's centre; half a pixel off would be a corner.
            EXPECT_NEAR(projected->screen.x * 800.0, pixel.x + 0.5, 0.05);
            EXPECT_NEAR(projected->screen.y * 600.0, pixel.y + 0.5, 0.05);
            const auto expected = GroundUnder(pixel.x, pixel.y);
            ASSERT_TRUE(expected);
            EXPECT_LT(world.distanceTo(*expected), 1e-6 * (1.0 + expected->distanceTo(c.eye)));
        }
    }
}

TEST_F(MeasureTest, LineOfSightMissingTheGroundFindsNothing) {
    // Nearly level: the upper rows look over the horizon into the sky.
    camera.eye = AcGePoint3d(0, -20, 3);
    camera.target = AcGePoint3d(0, 0, 2);
    PointerInView pointer;
    AcGePoint3d world(7, 7, 7);
    PointAt(400, 5);
    ASSERT_TRUE(ReadPointerInView(table, pointer));
    EXPECT_FALSE(FindGroundPoint(*table.screenObjects, camera, pointer, world));
    EXPECT_EQ(world, AcGePoint3d(7, 7, 7));
    PointAt(400, 595);
    ASSERT_TRUE(ReadPointerInView(table, pointer));
    EXPECT_TRUE(FindGroundPoint(*table.screenObjects, camera, pointer, world));

    // Level: the plane is seen edge-on, no pixel shows it.
    camera.eye = AcGePoint3d(0, -20, 2);
    for (const POINT& pixel : kPixels) {
        PointAt(pixel.x, pixel.y);
        ASSERT_TRUE(ReadPointerInView(table, pointer));
        EXPECT_FALSE(FindGroundPoint(*table.screenObjects, camera, pointer, world))
            << pixel.x << "," << pixel.y;
    }
}

TEST_F(MeasureTest, PointUnderPointerIsInDocumentCoordinatesFromEitherWindow) {
    OriginOffset() = AcGeVector3d(1000.0, -2000.0, 50.0);
    PointAt(123, 456);
    AcGePoint3d point;
    ASSERT_TRUE(FindPointUnderPointer(table, point));
    EXPECT_LT(point.distanceTo(DocumentPointUnder(123, 456)), 1e-6);

    // Without a view window the host main window's client area is the view.
    host.Environment().hasViewWindow = false;
    AcGePoint3d again;
    ASSERT_TRUE(FindPointUnderPointer(table, again));
    EXPECT_LT(again.distanceTo(point), 1e-9);

    // A view window the platform cannot convert for, or no camera service, gives no point.
    host.Environment().hasViewWindow = true;
    host.Environment().viewWindowAnswers = false;
    EXPECT_FALSE(FindPointUnderPointer(table, again));
    HostInterfaceTable withoutView = table;
    withoutView.view = nullptr;
    EXPECT_FALSE(FindPointUnderPointer(withoutView, again));
}
