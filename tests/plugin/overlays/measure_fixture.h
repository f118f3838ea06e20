#pragma once
// The fixture of the measuring tools' tests: the plug-in loaded into the reference host, whose 3D
// view (800 × 600, its client area at screen (40, 30)) fills the main window. The camera's model
// is the host's, optionally with its optical axis shifted off the view's centre. Every test runs in
// a process of its own, so the plug-in's singletons start fresh.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "plugin/dispatch/listener.h"
#include "plugin/overlays/distance_readout.h"
#include "plugin/overlays/view_position.h"
#include "plugin/state/singletons.h"
#include "sdk/entry_point.h"
#include "tests/support/test_host.h"

class MeasureTest : public ::testing::Test {
  protected:
    MeasureTest();

    void SetUp() override { ASSERT_TRUE(Command(3, &table)); }

    bool Command(int32_t code, void* argument) {
        EntryCommand command;
        command.code = code;
        command.argument = argument;
        return KORAXAPPEntryPoint(&command);
    }
    bool Send(uint32_t code) { return host.Send(code); }

    // The pointer over client pixel (px, py) of the view.
    void PointAt(int px, int py) { host.Environment().SetPointerInView(POINT{px, py}); }
    void Click(int px, int py) {
        PointAt(px, py);
        Send(HostMessageCode::MouseButtonDown);
        Send(HostMessageCode::MouseButtonUp);
    }
    void MoveTo(int px, int py) {
        PointAt(px, py);
        Send(HostMessageCode::PointerMoved);
    }

    // Shifts the camera's optical axis off the view's centre (fractions of the view); the host
    // then projects through the shifted lens.
    void ShiftAxis(double x, double y);
    void SetParallel(bool parallel) { camera.flag = parallel ? 1u : 0u; }
    // Where the host shows a world point.
    std::optional<korax::host::ProjectedPoint> Project(const AcGePoint3d& world) const;
    // The world point of the plane z = height seen at the view fraction (fx, fy), from the
    // camera's ray; empty when the ray meets it behind the eye or not at all.
    std::optional<AcGePoint3d> GroundAt(double fx, double fy, double height) const;

    // The world point of the ground (the plane through the camera's target) seen at the centre of
    // pixel (px, py), from the host's camera ray.
    std::optional<AcGePoint3d> GroundUnder(int px, int py) const {
        return GroundAt((px + 0.5) / 800.0, (py + 0.5) / 600.0, camera.target.z);
    }
    AcGePoint3d DocumentPointUnder(int px, int py) const {
        const auto world = GroundUnder(px, py);
        EXPECT_TRUE(world.has_value());
        return world ? *world - OriginOffset() : AcGePoint3d();
    }
    AcGeVector3d& OriginOffset() const { return host.State().modelTree.originOffset; }

    // What the host holds of the tools' work.
    const korax::host::SceneObject& Model(const GUID& id) const;
    size_t Models() const { return host.SceneObjects(korax::host::SceneObjectKind::Model).size(); }
    bool Exists(const GUID& id) const { return host.SceneObject(id) || host.ScreenObject(id); }
    // The lines the host holds now, and the ones added, in order.
    std::vector<const korax::host::SceneObject*> Lines() const {
        return host.SceneObjects(korax::host::SceneObjectKind::Polyline);
    }
    std::vector<GUID> AddedLines() const;
    static std::vector<AcGePoint3d> PointsOf(const korax::host::SceneObject& line);
    const korax::host::ScreenObject& Text(const GUID& id) const;
    size_t Texts() const;
    bool HasLayer(const char16_t* name) const { return host.Layer(name) != nullptr; }

    KORAXAppLabel::ViewPositionState& Positions() { return KORAXAppLabel::GetViewPositionState(); }
    KORAXAppLabel::DistanceState& Distances() { return KORAXAppLabel::GetDistanceState(); }

    mutable korax::test::TestHost host;
    ViewCamera& camera = host.State().camera;
    HostInterfaceTable table = host.Host().Table();
    double shiftX = 0.0;
    double shiftY = 0.0;
};

// The average of a marker's cube vertices: the point it marks.
AcGePoint3d MarkerCentre(const SceneModelNode& node);
