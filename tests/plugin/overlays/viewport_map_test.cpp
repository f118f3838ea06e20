// The mini-map in the reference host: what is built, what following the camera costs, when the
// top view is rendered again, and what is left when the host refuses.

#include "plugin/overlays/viewport_map.h"

#include <gtest/gtest.h>

#include <cmath>

#include "host/model/describe.h"
#include "plugin/overlays/overlay_pictures.h"
#include "plugin/overlays/picture_objects.h"
#include "plugin/state/host_table.h"
#include "plugin/state/singletons.h"
#include "tests/plugin/overlays/map_world.h"

namespace map_test {
namespace {

using namespace KORAXAppLabel;

// Calls the map functions directly on the plugin's shared state instead of going through messages,
// so each test controls exactly when a refresh pass runs.
class ViewportMapTest : public MapWorld {
  protected:
    ViewportMapState& State() { return GetViewportMapState(); }
    // Looks for a fragment in the recorded arguments, which checks one part of a call without
    // fixing the rest of its text.
    static bool Says(const korax::host::JournalEntry* entry, const std::string& what) {
        return entry->arguments.find(what) != std::string::npos;
    }
    // A refresh pass of the shown map.
    void Follow() { RefreshViewportMap(State()); }
    // The shown flag has to be set first, since a pass over a hidden map makes no screen calls.
    void ShowAndBuild() {
        State().shown = true;
        Follow();
    }
};

TEST_F(ViewportMapTest, FirstUpdateRendersTheTopViewAndAddsFrameAndMarker) {
    PlaceCamera(250.0, -80.0);
    camera.flag = 0x0700;
    ShowAndBuild();
    const ViewportMapState& state = State();
    EXPECT_EQ(state.viewWidth, 1600u) << "measured on the view window, not the main window";
    EXPECT_EQ(state.viewHeight, 900u);

    ASSERT_EQ(SceneViews().size(), 1u);
    const korax::host::ScreenObject add = SceneViews()[0];
    // The eye stands 1404 above the ground point below the camera, the same number as the width of
    // the rendered area.
    EXPECT_EQ(add.camera.eye, AcGePoint3d(250.0, -80.0, 1404.0));
    EXPECT_EQ(add.camera.target, AcGePoint3d(250.0, -80.0, 0.0));
    EXPECT_EQ(add.camera.up, AcGeVector3d(0.0, 1.0, 0.0));
    EXPECT_EQ(add.camera.angle, 0.0);
    // The camera's own flag is carried over with its lowest bit set: 0x0700 becomes 0x0701.
    EXPECT_EQ(add.camera.flag, 0x0701u);
    // Sizes are fractions of the view: 390 / 1600 = 0.24375 and 260 / 900 = 0.28889, the frame's
    // pixel size.
    EXPECT_DOUBLE_EQ(add.picture.width, 0.24375);
    EXPECT_NEAR(add.picture.height, 0.28889, 1e-5);
    EXPECT_TRUE(Says(host.Journal().Entries("p4.AddSceneViewPicture")[0], "picture 0 x 0"))
        << "the host renders the content";
    // The picture is added with the identity matrix; the visible window is set afterwards by a
    // separate transform call.
    EXPECT_EQ(add.textureMatrix, AcGeMatrix3d());
    EXPECT_DOUBLE_EQ(add.opacity, 200 / 255.0);
    EXPECT_EQ(state.mapId, add.id);
    EXPECT_EQ(host.LayerOf(state.mapId), u"ViewPortImage");

    EXPECT_DOUBLE_EQ(state.area.centerX, 250.0);
    EXPECT_DOUBLE_EQ(state.area.width, 1404.0);
    // The area keeps the proportions of the view: 1404 * 900 / 1600 = 789.75.
    EXPECT_DOUBLE_EQ(state.area.height, 789.75);

    const auto pictures = Pictures();
    ASSERT_EQ(pictures.size(), 2u) << "the frame, then the marker above it";
    EXPECT_EQ(pictures[0].id, state.frameId);
    EXPECT_EQ(pictures[0].layer, u"ViewPortFrame");
    EXPECT_EQ(pictures[0].Image().width, 390u);
    EXPECT_EQ(pictures[0].Image().height, 260u);
    EXPECT_EQ(pictures[0].picture.position, add.picture.position);
    EXPECT_EQ(pictures[1].id, state.markerId);
    EXPECT_EQ(pictures[1].layer, u"ViewPortFrame");
    EXPECT_EQ(pictures[1].Image(), GetOverlayPictures().cameraMarker);
    EXPECT_DOUBLE_EQ(pictures[1].picture.height, 32.0 / 900);
    EXPECT_DOUBLE_EQ(pictures[1].picture.width, 32.0 / 1600);

    const auto created = host.Journal().Entries("p4.CreateLayer");
    ASSERT_EQ(created.size(), 2u);
    EXPECT_TRUE(Says(created[0], "\"ViewPortImage\" visible true order 15"));
    EXPECT_TRUE(Says(created[1], "\"ViewPortFrame\" visible true order 20"));
    EXPECT_EQ(host.LayerNames(), (std::vector<std::u16string>{u"ViewPortImage", u"ViewPortFrame"}));

    EXPECT_EQ(Turned(), (std::vector<GUID>{state.mapId, state.markerId}));
    // The visible window covers a third of the picture's width (468 of 1404), so centred it starts
    // at (1 - 1/3) / 2 = 1/3. In height it covers 312 of 789.75, about 0.39506, and starts at (1 -
    // 0.39506) / 2 = 0.30247.
    EXPECT_NEAR(MatrixOf(state.mapId).entry[0][3], 1.0 / 3.0, 1e-9);
    EXPECT_NEAR(MatrixOf(state.mapId).entry[1][3], 0.30247, 1e-5);
    EXPECT_EQ(MatrixOf(state.markerId), MakeRotationTextureMatrix(std::acos(-1.0) / 2))
        << "a camera looking north points the marker up";
}

TEST_F(ViewportMapTest, FollowingInsideTheWindowCostsTwoTextureMatrices) {
    ShowAndBuild();
    ClearCalls();

    // Here the window just touches the picture's edge: 1404 / 2 - 468 / 2 = 468 across and 789.75
    // / 2 - 312 / 2 = 238.875 down. The limit itself still counts as inside.
    PlaceCamera(468.0, -238.875);  // the inner area's corner, edges included
    Follow();
    EXPECT_EQ(ScreenCalls(), (std::vector<std::string>{"SetPictureTransform", "SetPictureTransform"}));
    ASSERT_EQ(Turned().size(), 2u);
    EXPECT_EQ(Turned()[0], State().mapId);
    EXPECT_NEAR(MatrixOf(State().mapId).entry[0][3], 1.0 / 3.0 + 468.0 / 1404.0, 1e-9);
    // Going south has a negative y in the world but increases the texture offset, hence the plus
    // sign.
    EXPECT_NEAR(MatrixOf(State().mapId).entry[1][3], 0.30247 + 238.875 / 789.75, 1e-5);
}

TEST_F(ViewportMapTest, LeavingTheInnerAreaRendersAgainAroundTheCamera) {
    ShowAndBuild();
    const GUID mapId = State().mapId;
    ClearCalls();

    // Half a unit past the limit of 468 is enough to require a new rendering.
    PlaceCamera(468.5, 0.0);
    Follow();
    EXPECT_EQ(Count("AddSceneViewPicture"), 0u) << "the existing picture is rendered anew";
    const auto updates = host.JournalSince(mark).Entries("p4.UpdateSceneViewPicture");
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(host.JournalSince(mark).Ids("p4.UpdateSceneViewPicture"), std::vector<GUID>{mapId});
    EXPECT_TRUE(Says(updates[0], "eye " + korax::host::Text(AcGePoint3d(468.5, 0.0, 1404.0))))
        << updates[0]->arguments;
    // The update sends the identity matrix again, so the window has to be set once more
    // afterwards; its offset returns to 1/3 because the camera is back in the centre.
    EXPECT_TRUE(Says(updates[0], "matrix " + korax::host::Text(AcGeMatrix3d()))) << updates[0]->arguments;
    EXPECT_EQ(Count("AddPicture"), 0u) << "frame and marker stay";
    EXPECT_DOUBLE_EQ(State().area.centerX, 468.5);
    ASSERT_EQ(Turned().size(), 2u);
    EXPECT_NEAR(MatrixOf(mapId).entry[0][3], 1.0 / 3.0, 1e-9) << "centred again";

    // The area was recentred at y = 0, so its southern limit is still -238.875.
    PlaceCamera(468.5, -238.9);  // just beyond the southern limit
    Follow();
    EXPECT_EQ(Count("UpdateSceneViewPicture"), 2u);
}

TEST_F(ViewportMapTest, HiddenMapOrUnreadableCameraDoesNothing) {
    UpdateViewportMap(State());
    EXPECT_TRUE(ScreenCalls().empty()) << "not shown";

    State().shown = true;
    // The camera is read before any screen call, so a refusal here leaves nothing half built.
    host.Refuse("p2.GetViewCamera");
    UpdateViewportMap(State());
    EXPECT_TRUE(ScreenCalls().empty());
}

TEST_F(ViewportMapTest, RefusedMapPictureIsTriedAgainWhileFrameAndMarkerStay) {
    host.Refuse("p4.AddSceneViewPicture");
    ShowAndBuild();
    // The id stays null and the area empty after a refusal, which lets the next pass try again.
    EXPECT_TRUE(IsNullGuid(State().mapId));
    EXPECT_EQ(State().area.width, 0.0);
    EXPECT_EQ(Pictures().size(), 2u);
    EXPECT_TRUE(Turned().empty());

    host.ClearFaults();
    Follow();
    // The refused attempt is in the journal too, so the second call is the successful retry.
    EXPECT_EQ(Count("AddSceneViewPicture"), 2u);
    EXPECT_FALSE(IsNullGuid(State().mapId));
    EXPECT_EQ(Pictures().size(), 2u) << "frame and marker are not rebuilt";
    EXPECT_EQ(Turned().size(), 2u);
}

TEST_F(ViewportMapTest, RefusedFrameKeepsItsIdAndIsNotRetried) {
    host.Refuse("p4.AddPicture");
    ShowAndBuild();
    // Unlike the map picture, the frame keeps its id when refused. Later passes take a non-null id
    // as done, so AddPicture is not called again.
    EXPECT_FALSE(IsNullGuid(State().frameId));
    EXPECT_TRUE(IsNullGuid(State().markerId)) << "no marker after a refused frame";
    Follow();
    EXPECT_EQ(Count("AddPicture"), 1u);
}

TEST_F(ViewportMapTest, MissingCameraPictureLeavesMapAndFrameWithoutMarker) {
    RemoveCameraPicture();
    ShowAndBuild();
    EXPECT_FALSE(IsNullGuid(State().mapId));
    EXPECT_FALSE(IsNullGuid(State().frameId));
    EXPECT_TRUE(IsNullGuid(State().markerId));
    EXPECT_EQ(Pictures().size(), 1u);
    EXPECT_EQ(Turned(), std::vector<GUID>{State().mapId}) << "the window moves, no marker to turn";
}

TEST_F(ViewportMapTest, RemoveKeepsTheAreaAndResetForgetsIt) {
    ShowAndBuild();
    // Copied before removal, which nulls the ids in the state.
    const GUID ids[] = {State().mapId, State().frameId, State().markerId};
    RemoveViewportMap(State());
    EXPECT_EQ(Deleted(), (std::vector<GUID>{ids[0], ids[1], ids[2]}));
    EXPECT_EQ(DeletedLayers(), (std::vector<std::string>{"\"ViewPortImage\"", "\"ViewPortFrame\""}));
    EXPECT_TRUE(IsNullGuid(State().mapId) && IsNullGuid(State().frameId) && IsNullGuid(State().markerId));
    EXPECT_TRUE(State().shown);
    // Removal leaves the old area behind, so the rebuild below must depend on the missing ids and
    // not on the area; only the reset clears it.
    EXPECT_DOUBLE_EQ(State().area.width, 1404.0);

    // A shown map is built anew on the next pass, because its ids are gone.
    Follow();
    EXPECT_EQ(Count("AddSceneViewPicture"), 2u);

    ResetViewportMap(State());
    EXPECT_EQ(State().area.width, 0.0);
    EXPECT_EQ(State().area.maxX, 0.0);
    EXPECT_TRUE(State().shown);
}

TEST_F(ViewportMapTest, WithoutHostInterfacesNothingHappens) {
    HostInterfaceTable none;
    // With the view interface present the camera can still be read, so the pass gets beyond that
    // step before finding the others missing.
    none.view = host.Host().Table().view;  // the camera alone is not enough
    KORAXAppLabel::StoreHostInterfaceTable(&none);
    ShowAndBuild();
    ResetViewportMap(State());
    EXPECT_FALSE(RenderMapPicture(State(), camera));
    EXPECT_FALSE(CreateFrameAndMarker(State()));
    EXPECT_TRUE(ScreenCalls().empty());
}

TEST_F(ViewportMapTest, BusyFlagKeepsAnUpdateFromNesting) {
    State().shown = true;
    int nested = 0;
    host.DuringCalls([&](const korax::host::JournalEntry& call) {
        if (call.operation != "p2.GetViewCamera") return;
        ++nested;
        // Without the busy flag this inner refresh would read the camera too and trigger the
        // callback again, nesting without end. The count of one shows that it returned early.
        RefreshViewportMap(State());  // a refresh message delivered while the host answers
    });
    Follow();
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(Count("AddSceneViewPicture"), 1u);
    // The flag must be cleared at the end, or every later refresh would be turned away.
    EXPECT_FALSE(State().busy);
}

TEST_F(ViewportMapTest, RebuildMeasuresTheViewAgainAndReplacesTheObjects) {
    ShowAndBuild();
    const GUID oldMap = State().mapId;
    host.Environment().SetViewSize(800, 600);
    RebuildViewportMap(State());
    EXPECT_EQ(State().viewWidth, 800u);
    EXPECT_EQ(State().viewHeight, 600u);
    ASSERT_FALSE(Deleted().empty());
    EXPECT_EQ(Deleted().front(), oldMap);
    ASSERT_EQ(SceneViews().size(), 2u);
    // Entry 0 is the original picture and entry 1 its replacement. The new sizes follow the 800 x
    // 600 view: 390 / 800 = 0.4875 in width, and an area height of 1404 * 600 / 800 = 1053.
    EXPECT_DOUBLE_EQ(SceneViews()[1].picture.width, 390.0 / 800);
    EXPECT_DOUBLE_EQ(State().area.height, 1404.0 * 600 / 800);
}

TEST_F(ViewportMapTest, ViewIsMeasuredOnTheMainWindowWhenTheHostNamesNoViewWindow) {
    struct {
        const char* name;
        bool withViewport;
        bool answer;
        bool viewWindow;
    } const cases[] = {
        {"no viewport service", false, true, true},
        {"call fails", true, false, true},
        {"no view window", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from a new copy of the table in each round, so a service removed for one case is
        // back for the next.
        HostInterfaceTable changed = host.Host().Table();
        if (!c.withViewport) changed.viewport = nullptr;
        host.ClearFaults();
        if (!c.answer) host.Refuse("p7.GetViewWindow");
        host.Environment().hasViewWindow = c.viewWindow;
        KORAXAppLabel::StoreHostInterfaceTable(&changed);
        // A state of its own per case keeps sizes measured in an earlier round from satisfying the
        // checks.
        ViewportMapState state;
        MeasureViewportView(state);
        EXPECT_EQ(state.viewWidth, 1280u);
        EXPECT_EQ(state.viewHeight, 720u);
    }
}

TEST_F(ViewportMapTest, CollapsedViewPlacesNothing) {
    // Picture sizes are pixels divided by the view size, so a 0 x 0 view gives no usable result
    // and not even a layer is created.
    host.Environment().SetViewSize(0, 0);
    MeasureViewportView(State());
    ShowAndBuild();
    EXPECT_TRUE(ScreenCalls().empty());
}

TEST_F(ViewportMapTest, AlphaIsFixedWhenTheMapPictureIsMade) {
    SetSetting(u"ViewportConfig", u"Alpha", u"300");
    ShowAndBuild();
    ASSERT_EQ(SceneViews().size(), 1u);
    // 300 / 255 would be about 1.18; the opacity is limited to 1.0.
    EXPECT_EQ(SceneViews()[0].opacity, 1.0);
}

}  // namespace
}  // namespace map_test
