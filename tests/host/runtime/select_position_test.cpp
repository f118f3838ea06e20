// The host's CLabelProc::SelectPosition: the point of the host's scene under a view pixel.

#include <gtest/gtest.h>

#include <cmath>

#include "host/runtime/host_label_proc.h"
#include "host/runtime/reference_host.h"
#include "host/runtime/view_projection.h"
#include "tests/support/files.h"
#include "tests/support/journal_view.h"
#include "tests/support/temp_folder.h"

namespace {

using korax::host::HostLabelProc;

class SelectPositionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        korax::host::HostConfig config;
        config.home = home_.path();
        host_ = std::make_unique<korax::host::ReferenceHost>(config);
        State().environment.SetViewSize(1001, 801);
        State().camera.eye = AcGePoint3d(0, -100, 100);
        State().camera.target = AcGePoint3d(10, 20, 0);
    }
    korax::host::HostState& State() { return host_->State(); }

    void OpenScene(const std::vector<korax::host::Building>& buildings, double groundZ = 0.0) {
        korax::host::Document document;
        document.scene.ground.z = groundZ;
        document.scene.buildings = buildings;
        host_->OpenDocument(std::move(document), "scene", korax::host::DocumentMessages::None);
    }

    // Picks at the pixel: the point, or none with the start values left alone.
    std::optional<AcGePoint3d> Pick(POINT pixel) {
        HostLabelProc proc(State());
        proc.AimAt(pixel);
        double x = -7, y = -8, z = -9;
        const bool picked = proc.SelectPosition(nullptr, x, y, z);
        EXPECT_EQ(proc.Picks().size(), 1u);
        if (!picked) {
            EXPECT_EQ(x, -7);
            EXPECT_EQ(y, -8);
            EXPECT_EQ(z, -9);
            EXPECT_FALSE(proc.Picks()[0].point);
            return std::nullopt;
        }
        return AcGePoint3d(x, y, z);
    }

    // Where the host's camera shows the document point, in pixels.
    std::pair<double, double> PixelOf(const AcGePoint3d& point) {
        const auto projected =
            korax::host::Project(State().camera, 1001, 801, point + State().modelTree.originOffset);
        EXPECT_TRUE(projected);
        return {projected->screen.x * 1001 - 0.5, projected->screen.y * 801 - 0.5};
    }

    korax::test::TempFolder home_;
    std::unique_ptr<korax::host::ReferenceHost> host_;
};

TEST_F(SelectPositionTest, PicksTheGroundPointUnderThePixel) {
    // The view's centre shows the camera's target.
    auto point = Pick(POINT{500, 400});
    ASSERT_TRUE(point);
    EXPECT_NEAR(point->x, 10, 1e-9);
    EXPECT_NEAR(point->y, 20, 1e-9);
    EXPECT_EQ(point->z, 0.0);

    // Any pixel: the ground point shows exactly at that pixel's centre.
    for (POINT pixel : {POINT{0, 800}, POINT{123, 654}, POINT{1000, 300}}) {
        point = Pick(pixel);
        ASSERT_TRUE(point) << pixel.x << "," << pixel.y;
        EXPECT_EQ(point->z, 0.0);
        const auto [px, py] = PixelOf(*point);
        EXPECT_NEAR(px, pixel.x, 1e-6);
        EXPECT_NEAR(py, pixel.y, 1e-6);
    }

    // The pointer, when no pixel is given.
    State().environment.SetPointerInView(POINT{500, 400});
    HostLabelProc proc(State());
    double x = 0, y = 0, z = 0;
    ASSERT_TRUE(proc.SelectPosition(nullptr, x, y, z));
    EXPECT_NEAR(x, 10, 1e-9);
    EXPECT_NEAR(y, 20, 1e-9);
}

TEST_F(SelectPositionTest, DocumentsGiveTheGroundHeightBuildingsAndOffset) {
    // The document's ground plane, in document coordinates under the model tree's offset.
    OpenScene({}, 2.0);
    State().modelTree.originOffset = AcGeVector3d(5, 5, 0);
    auto point = Pick(POINT{500, 400});
    ASSERT_TRUE(point);
    EXPECT_EQ(point->z, 2.0);
    const auto [px, py] = PixelOf(*point);
    EXPECT_NEAR(px, 500, 1e-6);
    EXPECT_NEAR(py, 400, 1e-6);

    // A building in front of the ground point is hit first, on its near face.
    host_ = nullptr;
    SetUp();
    OpenScene({{"楼", {0, 10, 0}, {20, 30, 15}, "#b4b4b4"}, {"远楼", {0, 40, 0}, {20, 60, 80}, "#b4b4b4"}});
    HostLabelProc proc(State());
    proc.AimAt(POINT{500, 400});
    double x = 0, y = 0, z = 0;
    ASSERT_TRUE(proc.SelectPosition(nullptr, x, y, z));
    // The line of sight from (0, −100, 100) toward (10, 20, 0) meets y = 10 at 110/120 of the way.
    EXPECT_NEAR(x, 10 * 110.0 / 120.0, 1e-9);
    EXPECT_NEAR(y, 10, 1e-9);
    EXPECT_NEAR(z, 100 - 100 * 110.0 / 120.0, 1e-9);
    EXPECT_EQ(proc.Picks()[0].building, "楼");
}

TEST_F(SelectPositionTest, AParallelTopViewPicksStraightDown) {
    auto& camera = State().camera;
    camera.eye = AcGePoint3d(10, 20, 300);
    camera.target = AcGePoint3d(10, 20, 0);
    camera.up = AcGeVector3d(0, 1, 0);
    camera.flag = 1;
    auto point = Pick(POINT{500, 400});
    ASSERT_TRUE(point);
    EXPECT_NEAR(point->x, 10, 1e-9);
    EXPECT_NEAR(point->y, 20, 1e-9);
    point = Pick(POINT{900, 100});
    ASSERT_TRUE(point);
    const auto [px, py] = PixelOf(*point);
    EXPECT_NEAR(px, 900, 1e-6);
    EXPECT_NEAR(py, 100, 1e-6);
}

TEST_F(SelectPositionTest, NothingUnderThePixelPicksNothing) {
    // Looking level: the upper half of the view is sky.
    State().camera.eye = AcGePoint3d(0, 0, 10);
    State().camera.target = AcGePoint3d(0, 100, 10);
    EXPECT_FALSE(Pick(POINT{500, 100}));
    EXPECT_TRUE(Pick(POINT{500, 700}));
    // Outside the view nothing can be clicked.
    for (POINT pixel : {POINT{-1, 700}, POINT{1001, 700}, POINT{500, 801}}) EXPECT_FALSE(Pick(pixel));
    // A camera without a direction sees nothing.
    State().camera.target = State().camera.eye;
    EXPECT_FALSE(Pick(POINT{500, 700}));
}

}  // namespace
