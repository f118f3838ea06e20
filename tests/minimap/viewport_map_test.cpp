// The mini-map against a recording host: what is built, what following the camera costs, when the
// top view is rendered again, and what is left when the host refuses.

#include "plugin/overlays/viewport_map.h"

#include <gtest/gtest.h>

#include <cmath>

#include "plugin/overlays/overlay_pictures.h"
#include "plugin/overlays/picture_objects.h"
#include "plugin/state/host_table.h"
#include "plugin/state/singletons.h"
#include "tests/minimap/map_world.h"

namespace map_test {
namespace {

using namespace KORAXAppLabel;

// The map state is one object outside the fixture, which neither creates nor resets it; a second
// test in the same process would start with whatever the first one left.
class ViewportMapTest : public MapWorld {
  protected:
    ViewportMapState& State() { return GetViewportMapState(); }
    // A refresh pass of the shown map.
    void Follow() { RefreshViewportMap(State()); }
    // The flag has to be set first, since a pass over a hidden map does nothing.
    void ShowAndBuild() {
        State().shown = true;
        Follow();
    }
};

TEST_F(ViewportMapTest, FirstUpdateRendersTheTopViewAndAddsFrameAndMarker) {
    PlaceCamera(250.0, -80.0);
    view.camera.flag = 0x0700;
    ShowAndBuild();
    const ViewportMapState& state = State();
    EXPECT_EQ(state.viewWidth, 1600u) << "measured on the view window, not the main window";
    EXPECT_EQ(state.viewHeight, 900u);

    ASSERT_EQ(screen.sceneAdds.size(), 1u);
    const SceneViewCall& add = screen.sceneAdds[0];
    // The top view is taken straight down over the camera, from as high above the ground as the
    // map is wide: 1404 units.
    EXPECT_EQ(add.camera.eye, AcGePoint3d(250.0, -80.0, 1404.0));
    EXPECT_EQ(add.camera.target, AcGePoint3d(250.0, -80.0, 0.0));
    EXPECT_EQ(add.camera.up, AcGeVector3d(0.0, 1.0, 0.0));
    EXPECT_EQ(add.camera.angle, 0.0);
    // The camera's own flag bits are kept and the lowest one is added: 0x0700 becomes 0x0701.
    EXPECT_EQ(add.camera.flag, 0x0701u);
    // A panel of 390 by 260 pixels, given as fractions of the view: 390 / 1600 = 0.24375 and 260 /
    // 900 = 0.28889.
    EXPECT_DOUBLE_EQ(add.item.width, 0.24375);
    EXPECT_NEAR(add.item.height, 0.28889, 1e-5);
    EXPECT_EQ(add.item.image.width, 0u) << "the host renders the content";
    // The picture is added with the identity matrix; the part of it that shows is chosen
    // afterwards by the separate transform checked further down.
    EXPECT_EQ(add.matrix, AcGeMatrix3d());
    EXPECT_DOUBLE_EQ(add.opacity, 200 / 255.0);
    EXPECT_EQ(state.mapId, add.id);
    EXPECT_EQ(screen.LayerOf(state.mapId), u"ViewPortImage");

    EXPECT_DOUBLE_EQ(state.area.centerX, 250.0);
    EXPECT_DOUBLE_EQ(state.area.width, 1404.0);
    // The map takes the view's proportions: 1404 * 900 / 1600 = 789.75.
    EXPECT_DOUBLE_EQ(state.area.height, 789.75);

    ASSERT_EQ(screen.pictures.size(), 2u) << "the frame, then the marker above it";
    EXPECT_EQ(screen.pictures[0].id, state.frameId);
    EXPECT_EQ(screen.pictures[0].layer, u"ViewPortFrame");
    EXPECT_EQ(screen.pictures[0].item.image.width, 390u);
    EXPECT_EQ(screen.pictures[0].item.image.height, 260u);
    EXPECT_EQ(screen.pictures[0].item.position, add.item.position);
    EXPECT_EQ(screen.pictures[1].id, state.markerId);
    EXPECT_EQ(screen.pictures[1].layer, u"ViewPortFrame");
    EXPECT_EQ(screen.pictures[1].item.image, GetOverlayPictures().cameraMarker);
    EXPECT_DOUBLE_EQ(screen.pictures[1].item.height, 32.0 / 900);
    EXPECT_DOUBLE_EQ(screen.pictures[1].item.width, 32.0 / 1600);

    ASSERT_EQ(screen.createdLayers.size(), 2u);
    EXPECT_EQ(screen.createdLayers[0].name, u"ViewPortImage");
    EXPECT_EQ(screen.createdLayers[0].order, 15);
    EXPECT_EQ(screen.createdLayers[1].name, u"ViewPortFrame");
    EXPECT_EQ(screen.createdLayers[1].order, 20);

    ASSERT_EQ(screen.transforms.size(), 2u);
    EXPECT_EQ(screen.transforms[0].id, state.mapId);
    // The offsets fit a window of 468 by 312 world units, in the panel's 3:2 shape, centred in the
    // map: (1 - 468 / 1404) / 2 = 1/3 across and (1 - 312 / 789.75) / 2 = 0.30247 down.
    EXPECT_NEAR(screen.transforms[0].matrix.entry[0][3], 1.0 / 3.0, 1e-9);
    EXPECT_NEAR(screen.transforms[0].matrix.entry[1][3], 0.30247, 1e-5);
    EXPECT_EQ(screen.transforms[1].id, state.markerId);
    EXPECT_EQ(screen.transforms[1].matrix, MakeRotationTextureMatrix(std::acos(-1.0) / 2))
        << "a camera looking north points the marker up";
}

TEST_F(ViewportMapTest, FollowingInsideTheWindowCostsTwoTextureMatrices) {
    ShowAndBuild();
    // Forgets the build, so the lists below hold the following pass alone.
    screen.calls.clear();
    screen.transforms.clear();

    // As far as a window of 468 by 312 can move without leaving the picture: (1404 - 468) / 2 =
    // 468 and (789.75 - 312) / 2 = 238.875.
    PlaceCamera(468.0, -238.875);  // the inner area's corner, edges included
    Follow();
    EXPECT_EQ(screen.calls, (std::vector<std::string>{"SetPictureTransform", "SetPictureTransform"}));
    ASSERT_EQ(screen.transforms.size(), 2u);
    // The window now touches the map's edge: an offset of 1/3 + 1/3 = 2/3 leaves exactly the last
    // third across. Moving south raises the vertical offset, because the rows run downwards while
    // y runs north.
    EXPECT_NEAR(screen.transforms[0].matrix.entry[0][3], 1.0 / 3.0 + 468.0 / 1404.0, 1e-9);
    EXPECT_NEAR(screen.transforms[0].matrix.entry[1][3], 0.30247 + 238.875 / 789.75, 1e-5);
}

TEST_F(ViewportMapTest, LeavingTheInnerAreaRendersAgainAroundTheCamera) {
    ShowAndBuild();
    const GUID mapId = State().mapId;
    screen.calls.clear();
    screen.transforms.clear();

    // Half a unit past the limit of 468 is enough to leave the inner area.
    PlaceCamera(468.5, 0.0);
    Follow();
    EXPECT_EQ(screen.Count("AddSceneViewPicture"), 0u) << "the existing picture is rendered anew";
    ASSERT_EQ(screen.sceneUpdates.size(), 1u);
    EXPECT_EQ(screen.sceneUpdates[0].id, mapId);
    EXPECT_EQ(screen.sceneUpdates[0].camera.eye, AcGePoint3d(468.5, 0.0, 1404.0));
    EXPECT_EQ(screen.sceneUpdates[0].matrix, AcGeMatrix3d());
    EXPECT_EQ(screen.Count("AddPicture"), 0u) << "frame and marker stay";
    EXPECT_DOUBLE_EQ(State().area.centerX, 468.5);
    ASSERT_EQ(screen.transforms.size(), 2u);
    EXPECT_NEAR(screen.transforms[0].matrix.entry[0][3], 1.0 / 3.0, 1e-9) << "centred again";

    // The limits have moved with the new centre (468.5, 0), so x is in the middle again and only y
    // leaves them, by 0.025 units.
    PlaceCamera(468.5, -238.9);  // just beyond the southern limit
    Follow();
    EXPECT_EQ(screen.sceneUpdates.size(), 2u);
}

TEST_F(ViewportMapTest, HiddenMapOrUnreadableCameraDoesNothing) {
    UpdateViewportMap(State());
    // The view service logs nothing, so an empty list shows that no screen object was touched, not
    // that the camera went unread.
    EXPECT_TRUE(screen.calls.empty()) << "not shown";

    State().shown = true;
    view.answer = false;
    UpdateViewportMap(State());
    EXPECT_TRUE(screen.calls.empty());
}

// The map picture is built independently of the frame and marker, so its refusal doesn't hold them
// back. A null mapId is what asks for another attempt. Until that succeeds the area stays at zero
// width and not even the marker is turned.
TEST_F(ViewportMapTest, RefusedMapPictureIsTriedAgainWhileFrameAndMarkerStay) {
    screen.acceptSceneViews = false;
    ShowAndBuild();
    EXPECT_TRUE(IsNullGuid(State().mapId));
    EXPECT_EQ(State().area.width, 0.0);
    EXPECT_EQ(screen.pictures.size(), 2u);
    EXPECT_TRUE(screen.transforms.empty());

    screen.acceptSceneViews = true;
    Follow();
    // Two, because the refused call is counted as well.
    EXPECT_EQ(screen.Count("AddSceneViewPicture"), 2u);
    EXPECT_FALSE(IsNullGuid(State().mapId));
    EXPECT_EQ(screen.pictures.size(), 2u) << "frame and marker are not rebuilt";
    EXPECT_EQ(screen.transforms.size(), 2u);
}

// A refused frame keeps its id, which then stands for an attempt already made, so the next pass
// asks no more. The map picture behaves differently: its id stays null and brings a retry.
TEST_F(ViewportMapTest, RefusedFrameKeepsItsIdAndIsNotRetried) {
    screen.acceptPictures = false;
    ShowAndBuild();
    EXPECT_FALSE(IsNullGuid(State().frameId));
    EXPECT_TRUE(IsNullGuid(State().markerId)) << "no marker after a refused frame";
    Follow();
    EXPECT_EQ(screen.Count("AddPicture"), 1u);
}

TEST_F(ViewportMapTest, MissingCameraPictureLeavesMapAndFrameWithoutMarker) {
    // Has to come before the first build, which is when the marker's picture is needed.
    RemoveCameraPicture();
    ShowAndBuild();
    EXPECT_FALSE(IsNullGuid(State().mapId));
    EXPECT_FALSE(IsNullGuid(State().frameId));
    EXPECT_TRUE(IsNullGuid(State().markerId));
    EXPECT_EQ(screen.pictures.size(), 1u);
    ASSERT_EQ(screen.transforms.size(), 1u) << "the window moves, no marker to turn";
    EXPECT_EQ(screen.transforms[0].id, State().mapId);
}

TEST_F(ViewportMapTest, RemoveKeepsTheAreaAndResetForgetsIt) {
    ShowAndBuild();
    // Copied first, since removal nulls the ids in the state.
    const GUID ids[] = {State().mapId, State().frameId, State().markerId};
    RemoveViewportMap(State());
    EXPECT_EQ(screen.deleted, (std::vector<GUID>{ids[0], ids[1], ids[2]}));
    EXPECT_EQ(screen.deletedLayers, (std::vector<std::u16string>{u"ViewPortImage", u"ViewPortFrame"}));
    EXPECT_TRUE(IsNullGuid(State().mapId) && IsNullGuid(State().frameId) && IsNullGuid(State().markerId));
    EXPECT_TRUE(State().shown);
    EXPECT_DOUBLE_EQ(State().area.width, 1404.0);

    // A shown map is built anew on the next pass, because its ids are gone.
    Follow();
    EXPECT_EQ(screen.Count("AddSceneViewPicture"), 2u);

    // A reset also zeroes the area, which removal leaves alone; the shown flag survives both.
    ResetViewportMap(State());
    EXPECT_EQ(State().area.width, 0.0);
    EXPECT_EQ(State().area.maxX, 0.0);
    EXPECT_TRUE(State().shown);
}

// The functions have to check for the screen service themselves: with p4 null, RenderMapPicture
// and CreateFrameAndMarker answer false even when called directly, past the checks of a normal
// pass.
TEST_F(ViewportMapTest, WithoutHostInterfacesNothingHappens) {
    HostInterfaceTable none;
    none.p2 = &view;  // the camera alone is not enough
    KORAXAppLabel::StoreHostInterfaceTable(&none);
    ShowAndBuild();
    ResetViewportMap(State());
    EXPECT_FALSE(RenderMapPicture(State(), view.camera));
    EXPECT_FALSE(CreateFrameAndMarker(State()));
    EXPECT_TRUE(screen.calls.empty());
}

// Reading the camera is the moment at which the host can deliver another message. The nested
// refresh has to return before it reads the camera itself, or the callback would run again and
// recurse without end; a nested count of one shows that it does.
TEST_F(ViewportMapTest, BusyFlagKeepsAnUpdateFromNesting) {
    State().shown = true;
    int nested = 0;
    view.duringRead = [&] {
        ++nested;
        RefreshViewportMap(State());  // a refresh message delivered while the host answers
    };
    Follow();
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(screen.Count("AddSceneViewPicture"), 1u);
    // The flag must be cleared once the pass ends; left set, it would block the later ones.
    EXPECT_FALSE(State().busy);
}

TEST_F(ViewportMapTest, RebuildMeasuresTheViewAgainAndReplacesTheObjects) {
    ShowAndBuild();
    const GUID oldMap = State().mapId;
    viewClient = RECT{0, 0, 800, 600};
    RebuildViewportMap(State());
    EXPECT_EQ(State().viewWidth, 800u);
    EXPECT_EQ(State().viewHeight, 600u);
    EXPECT_EQ(screen.deleted.front(), oldMap);
    ASSERT_EQ(screen.sceneAdds.size(), 2u);
    // The panel keeps its 390 pixels, so its share of the narrower view grows to 390 / 800 =
    // 0.4875, while the map's height becomes 1404 * 600 / 800 = 1053.
    EXPECT_DOUBLE_EQ(screen.sceneAdds[1].item.width, 390.0 / 800);
    EXPECT_DOUBLE_EQ(State().area.height, 1404.0 * 600 / 800);
}

// The view window would give 1600 x 900, so 1280 x 720 can come only from the main window. A
// missing service, a failed call and a successful call that returns a null window all have to end
// there.
TEST_F(ViewportMapTest, ViewIsMeasuredOnTheMainWindowWhenTheHostNamesNoViewWindow) {
    struct {
        const char* name;
        bool withViewport;
        bool answer;
        HWND window;
    } const cases[] = {
        {"no viewport service", false, true, kViewWindow},
        {"call fails", true, false, kViewWindow},
        {"no view window", true, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HostInterfaceTable changed = table;
        if (!c.withViewport) changed.p7 = nullptr;
        viewport.answer = c.answer;
        viewport.window = c.window;
        KORAXAppLabel::StoreHostInterfaceTable(&changed);
        // A fresh state for each case, so a size measured by the case before can't pass for this
        // one's result.
        ViewportMapState state;
        MeasureViewportView(state);
        EXPECT_EQ(state.viewWidth, 1280u);
        EXPECT_EQ(state.viewHeight, 720u);
    }
}

// An empty rectangle is still a successful measurement, so the main window is not used instead.
// The zero size itself has to stop the build, because the panel's fractions divide by the view's
// width and height.
TEST_F(ViewportMapTest, CollapsedViewPlacesNothing) {
    viewClient = RECT{0, 0, 0, 0};
    MeasureViewportView(State());
    ShowAndBuild();
    EXPECT_TRUE(screen.calls.empty());
}

TEST_F(ViewportMapTest, AlphaIsFixedWhenTheMapPictureIsMade) {
    // Written before the build, because the opacity is passed only when the picture is added; the
    // call that renders it again has no such argument. The value is limited to 255, which gives
    // 255 / 255 = 1.0 instead of 300 / 255 = 1.18.
    SetSetting(u"ViewportConfig", u"Alpha", u"300");
    ShowAndBuild();
    ASSERT_EQ(screen.sceneAdds.size(), 1u);
    EXPECT_EQ(screen.sceneAdds[0].opacity, 1.0);
}

}  // namespace
}  // namespace map_test
