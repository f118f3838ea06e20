#pragma once
// The fixture of the measuring tools' tests: a fake environment (pointer, keys, main window and
// a private settings folder) whose main window is the 800 × 600 view, and the recording host with
// its camera, loaded into the plug-in. Every test runs in a process of its own, so the plug-in's
// singletons start fresh.

#include <gtest/gtest.h>

#include <optional>

#include "plugin/dispatch/listener.h"
#include "plugin/overlays/distance_readout.h"
#include "plugin/overlays/view_position.h"
#include "plugin/state/singletons.h"
#include "sdk/entry_point.h"
#include "tests/core/fake_host.h"
#include "tests/measure/measure_host.h"

class MeasureTest : public ::testing::Test {
  protected:
    MeasureTest() {
        env.mainWindow = fake::FakeWindow();
        env.clientRect = RECT{0, 0, 800, 600};
        env.clientOrigin = POINT{40, 30};
        env.cursor = env.clientOrigin;
        host.viewWindow = fake::FakeWindow();
    }

    void SetUp() override { ASSERT_TRUE(Command(3, &table)); }

    bool Command(int32_t code, void* argument) {
        EntryCommand command;
        command.code = code;
        command.argument = argument;
        return KORAXAPPEntryPoint(&command);
    }
    bool Send(uint32_t code) {
        HostMessage message;
        message.code = code;
        return KORAXAppLabel::GetListener().OnMessage(&message);
    }

    // The pointer over client pixel (px, py) of the view.
    void PointAt(int px, int py) { env.cursor = POINT{env.clientOrigin.x + px, env.clientOrigin.y + py}; }
    void Click(int px, int py) {
        PointAt(px, py);
        Send(HostMessageCode::MouseButtonDown);
        Send(HostMessageCode::MouseButtonUp);
    }
    void MoveTo(int px, int py) {
        PointAt(px, py);
        Send(HostMessageCode::PointerMoved);
    }

    // The world point of the ground (the plane through the camera's target) seen at the centre of
    // pixel (px, py), from the host's camera ray.
    std::optional<AcGePoint3d> GroundUnder(int px, int py) const {
        return host.GroundAt((px + 0.5) / host.viewWidth, (py + 0.5) / host.viewHeight, host.camera.target.z);
    }
    AcGePoint3d DocumentPointUnder(int px, int py) const {
        const auto world = GroundUnder(px, py);
        EXPECT_TRUE(world.has_value());
        return world ? *world - host.originOffset : AcGePoint3d();
    }

    KORAXAppLabel::ViewPositionState& Positions() { return KORAXAppLabel::GetViewPositionState(); }
    KORAXAppLabel::DistanceState& Distances() { return KORAXAppLabel::GetDistanceState(); }

    fake::FakeEnvironment env;
    measure_test::MeasureHost host;
    HostInterfaceTable table = host.Table();
};

// The average of a marker's cube vertices: the point it marks.
AcGePoint3d MarkerCentre(const SceneModelNode& node);
