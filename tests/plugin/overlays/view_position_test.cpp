/*
 * Drives the view position tool through host messages and simulated clicks, then checks the result
 * from three sides: the plugin's own ViewPositionState, the objects held by the test host, and the
 * journal of calls the host received. A click that meets the ground needs a group, then a model,
 * then a text, and the tests stop this chain at different points to see what remains. The tool has
 * to be switched on by message before a click counts. Later tests cover refreshing, switching off,
 * scene start-up and unload, which differ in what they keep.
 */
#include "host/model/describe.h"
#include "plugin/settings/settings_store.h"
#include "plugin/state/host_table.h"
#include "sdk/scene_records.h"
#include "tests/plugin/overlays/measure_fixture.h"

using namespace KORAXAppLabel;

namespace {

// Builds the expected label from a point without using the plugin's own formatting. For example
// (1, -2.5, 0) gives "X:1.000 Y:-2.500 Z:0.000".
CString PositionText(const AcGePoint3d& point) {
    CString text;
    text.Format(u"X:%.3f Y:%.3f Z:%.3f", point.x, point.y, point.z);
    return text;
}

}  // namespace

TEST_F(MeasureTest, ThreeClicksMarkTheGroundUnderThePointer) {
    // Each colour channel gets a different value, so swapped channels would show up in the packed
    // colours checked below. No alpha is written for the text colour, which is still expected to
    // be opaque (255).
    WriteSetting(u"SweepLabelConfig", u"HeightPixel", u"30");
    WriteSetting(u"TextColorConfig", u"Red", u"10");
    WriteSetting(u"TextColorConfig", u"Green", u"20");
    WriteSetting(u"TextColorConfig", u"Blue", u"30");
    WriteSetting(u"TextBackColorConfig", u"Red", u"1");
    WriteSetting(u"TextBackColorConfig", u"Green", u"2");
    WriteSetting(u"TextBackColorConfig", u"Blue", u"3");
    WriteSetting(u"TextBackColorConfig", u"Alpha", u"4");
    // A large offset separates document from world coordinates. Marks are stored without it, so it
    // must be added before projecting; mixing the two spaces would miss by a thousand units or
    // more.
    OriginOffset() = AcGeVector3d(1000.0, -2000.0, 50.0);
    Send(HostMessageCode::ViewPositionToolOn);

    const POINT pixels[3] = {{400, 300}, {123, 456}, {700, 100}};
    for (const POINT& pixel : pixels) Click(pixel.x, pixel.y);

    const ViewPositionState& state = Positions();
    ASSERT_EQ(state.marks.size(), 3u);
    const auto groups = host.Journal().Entries("p5.CreateGroup");
    // Three clicks share one group: the first creates it and the later ones reuse the id kept in
    // the state.
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0]->outputs, korax::host::Text(state.groupId));
    ASSERT_TRUE(HasLayer(u"ViewPosition"));
    EXPECT_EQ(host.Layer(u"ViewPosition")->order, 0);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const ViewPositionMark& mark = state.marks[i];
        const AcGePoint3d expected = DocumentPointUnder(pixels[i].x, pixels[i].y);
        EXPECT_LT(mark.point.distanceTo(expected), 1e-6);
        EXPECT_EQ(mark.text, PositionText(expected));
        EXPECT_EQ(mark.textAnchor, mark.point + AcGeVector3d(0, 0, 0.165));

        // The marker: the position model with cross, named after its id, in the tools' group,
        // drawn under the pointer's pixel.
        const korax::host::SceneObject& model = Model(mark.modelId);
        EXPECT_EQ(model.node.name, CString(u"位置模型_") + GuidToString(mark.modelId));
        EXPECT_EQ(model.node.meshes.size(), 3u);
        EXPECT_EQ(model.group, state.groupId);
        EXPECT_LT(MarkerCentre(model.node).distanceTo(mark.point), 1e-9);
        const auto onScreen = Project(mark.point + OriginOffset());
        ASSERT_TRUE(onScreen);
        // Projected positions are fractions of the 800 x 600 view. The tolerance spans the clicked
        // pixel: for pixel 400, anything from 400 to 401 passes.
        EXPECT_NEAR(onScreen->screen.x * 800.0, pixels[i].x + 0.5, 0.5);
        EXPECT_NEAR(onScreen->screen.y * 600.0, pixels[i].y + 0.5, 0.5);

        // The text, just above the marker in world coordinates.
        const korax::host::ScreenObject& text = Text(mark.textId);
        EXPECT_EQ(text.layer, u"ViewPosition");
        EXPECT_EQ(text.text.text, mark.text);
        EXPECT_EQ(text.text.height, 30.0);
        EXPECT_EQ(text.text.color, PackRgba(10, 20, 30, 255));
        EXPECT_EQ(text.text.mode, 6u);
        EXPECT_EQ(text.text.value0, 1.0);
        EXPECT_EQ(text.backgroundColor, PackRgba(1, 2, 3, 4));
        EXPECT_FALSE(text.hidden);
        const auto anchor = Project(mark.textAnchor + OriginOffset());
        // The text is placed at the projection of the raised anchor, not of the marked point.
        EXPECT_EQ(text.text.position, anchor->screen);
    }
    EXPECT_NE(state.marks[0].modelId, state.marks[1].modelId);
    EXPECT_NE(state.marks[1].modelId, state.marks[2].modelId);
    EXPECT_NE(state.marks[0].textId, state.marks[2].textId);
}

TEST_F(MeasureTest, CoordinateTextsUseThreeDecimals) {
    // The camera's target fixes the ground height; the click at the view's centre marks it.
    camera.target = AcGePoint3d(-1.0005, 2.25, -0.0004);
    // The eye is 10 back and 10 up, so the view looks down at 45 degrees and its centre ray meets
    // the ground exactly at the target.
    camera.eye = camera.target + AcGeVector3d(0.0, -10.0, 10.0);
    Send(HostMessageCode::ViewPositionToolOn);
    Click(400, 300);
    ASSERT_EQ(Positions().marks.size(), 1u);
    const ViewPositionMark& mark = Positions().marks[0];
    EXPECT_EQ(mark.point.z, -0.0004);
    EXPECT_EQ(mark.text, PositionText(mark.point));
    // "%.3f": three decimals, the minus sign kept where the value rounds to zero.
    const std::u16string_view text = mark.text.View();
    // If the label had no " Z:", find would return npos and substr would throw, so a malformed
    // label cannot pass unnoticed.
    EXPECT_EQ(text.substr(text.find(u" Z:")), u" Z:-0.000");
    EXPECT_EQ(text.substr(0, 2), u"X:");
}

TEST_F(MeasureTest, ClickInTheSkyMarksNothing) {
    // Dropping 1 over a distance of 20 makes the view almost level, about 3 degrees down. A pixel
    // near the top therefore looks above the horizon, while one near the bottom still meets the
    // ground.
    camera.eye = AcGePoint3d(0, -20, 3);
    camera.target = AcGePoint3d(0, 0, 2);
    Send(HostMessageCode::ViewPositionToolOn);
    Click(400, 5);
    EXPECT_TRUE(Positions().marks.empty());
    // The ground is looked for before anything is created, so a miss does not even leave an empty
    // group behind.
    EXPECT_EQ(host.Journal().Count("p5.CreateGroup"), 0u);
    EXPECT_EQ(host.Journal().Count("p5.AddModel"), 0u);
    EXPECT_EQ(host.Journal().Count("p4.AddText"), 0u);
    Click(400, 590);
    EXPECT_EQ(Positions().marks.size(), 1u);
}

TEST_F(MeasureTest, ShownMarksFollowTheViewAndHideBehindTheCamera) {
    Send(HostMessageCode::ViewPositionToolOn);
    Click(400, 300);
    Send(HostMessageCode::DistanceToolOn);
    // Choosing another tool ends placing but not showing: clicks now belong to the distance tool
    // while existing marks stay visible.
    EXPECT_FALSE(Positions().placing);
    EXPECT_TRUE(Positions().shown);
    Click(300, 300);  // measures; marks no position
    ASSERT_EQ(Positions().marks.size(), 1u);
    const ViewPositionMark mark = Positions().marks[0];

    camera.eye = AcGePoint3d(-10, -10, 20);
    RefreshViewPositionTexts(Positions());
    const auto moves = host.Journal().Entries("p4.MoveText");
    ASSERT_EQ(moves.size(), 1u);
    // The move carries an item of its own: no text, height 12, mode 6, the default background.
    const std::string& move = moves[0]->arguments;
    // rfind with start position 0 is a "starts with" test. The colour between this prefix and the
    // suffix below is left unchecked.
    EXPECT_EQ(move.rfind(korax::host::Text(mark.textId) + " to \"\" at " +
                             korax::host::Text(Project(mark.textAnchor)->screen) + " height 12 colour ",
                         0),
              0u)
        << move;
    EXPECT_TRUE(move.ends_with(" mode 6 background " + korax::host::Hex(PackRgba(55, 171, 240, 0)))) << move;
    EXPECT_FALSE(Text(mark.textId).hidden);

    // Turned round: the mark is behind the camera.
    camera.target = camera.eye + (camera.eye - mark.point);
    // The target is now the mark's mirror image through the eye, so the view points exactly away
    // from the mark.
    RefreshViewPositionTexts(Positions());
    EXPECT_TRUE(Text(mark.textId).hidden);
    camera.target = mark.point;
    RefreshViewPositionTexts(Positions());
    EXPECT_FALSE(Text(mark.textId).hidden);

    // Switched off, nothing follows.
    Send(HostMessageCode::MeasureToolsOff);
    const uint64_t moved = host.Journal().Count("p4.MoveText");
    RefreshViewPositionTexts(Positions());
    EXPECT_EQ(host.Journal().Count("p4.MoveText"), moved);
}

TEST_F(MeasureTest, SwitchingOffRemovesTheMarksAndANewGroupIsUsedNext) {
    Send(HostMessageCode::ViewPositionToolOn);
    Click(400, 300);
    Click(200, 200);
    // Copied, because switching off clears the id in the state.
    const GUID firstGroup = Positions().groupId;
    Send(HostMessageCode::MeasureToolsOff);
    EXPECT_FALSE(Positions().placing);
    EXPECT_FALSE(Positions().shown);
    EXPECT_TRUE(Positions().marks.empty());
    EXPECT_TRUE(IsNullGuid(Positions().groupId));
    EXPECT_EQ(host.Journal().Ids("p5.DeleteGroup"), std::vector<GUID>{firstGroup});
    EXPECT_FALSE(HasLayer(u"ViewPosition"));
    EXPECT_EQ(Models(), 0u);
    EXPECT_EQ(Texts(), 0u);

    Click(400, 300);  // off: nothing
    EXPECT_TRUE(Positions().marks.empty());
    Send(HostMessageCode::ViewPositionToolOn);
    Click(400, 300);
    ASSERT_EQ(Positions().marks.size(), 1u);
    // The id was nulled on switching off, so the next mark gets a new one, unlike a group the host
    // merely lost.
    EXPECT_NE(Positions().groupId, firstGroup);
    EXPECT_EQ(Model(Positions().marks[0].modelId).group, Positions().groupId);
}

TEST_F(MeasureTest, AGroupOrModelTheHostRefusesMakesNoMark) {
    Send(HostMessageCode::ViewPositionToolOn);
    host.Refuse("p5.CreateGroup");
    Click(400, 300);
    // Without a group no model is attempted; below, a refused model likewise stops the text.
    EXPECT_EQ(host.Journal().Count("p5.AddModel"), 0u);
    host.ClearFaults();
    host.Refuse("p5.AddModel");
    Click(400, 300);
    EXPECT_EQ(host.Journal().Count("p5.AddModel"), 1u);
    EXPECT_EQ(host.Journal().Count("p4.AddText"), 0u);
    EXPECT_TRUE(Positions().marks.empty());

    // A group the host lost is created again under the same id.
    host.ClearFaults();
    const GUID group = Positions().groupId;
    // Deletes the group directly in the host's scene, behind the plugin's back, so the state still
    // holds its id.
    host.State().scene.DeleteGroup(group);
    Click(400, 300);
    ASSERT_EQ(Positions().marks.size(), 1u);
    EXPECT_EQ(Positions().groupId, group);
    EXPECT_EQ(host.Journal().Entries("p5.CreateGroup").back()->outputs, korax::host::Text(group));
}

TEST_F(MeasureTest, MissingSceneServiceNeitherMarksNorCrashes) {
    Send(HostMessageCode::ViewPositionToolOn);
    Click(400, 300);
    HostInterfaceTable withoutScene = table;
    withoutScene.sceneObjects = nullptr;
    // Hands the plugin a table lacking only the scene service while one mark already exists.
    ASSERT_TRUE(Command(3, &withoutScene));
    Click(300, 300);
    EXPECT_EQ(Positions().marks.size(), 1u);
    // The layer goes; the group, made through the missing service, is kept for later.
    Send(HostMessageCode::MeasureToolsOff);
    EXPECT_FALSE(HasLayer(u"ViewPosition"));
    EXPECT_TRUE(Positions().marks.empty());
    // DeleteGroup could not be called, so the id stays as the only handle to the group.
    EXPECT_FALSE(IsNullGuid(Positions().groupId));
    EXPECT_TRUE(host.Journal().Ids("p5.DeleteGroup").empty());
}

TEST_F(MeasureTest, StartUpAndUnloadRemoveTheMarks) {
    Send(HostMessageCode::ViewPositionToolOn);
    Click(400, 300);
    Send(HostMessageCode::SceneStartup);
    EXPECT_TRUE(Positions().marks.empty());
    // Start-up deletes the group but leaves placing on, so the next click works without another
    // message; unload then deletes the second group, bringing the count to two.
    EXPECT_EQ(host.Journal().Ids("p5.DeleteGroup").size(), 1u);
    EXPECT_TRUE(Positions().placing);  // the tool stays on
    Click(400, 300);
    ASSERT_EQ(Positions().marks.size(), 1u);
    ASSERT_TRUE(Command(2, nullptr));
    EXPECT_TRUE(Positions().marks.empty());
    EXPECT_EQ(host.Journal().Ids("p5.DeleteGroup").size(), 2u);
    EXPECT_FALSE(HasLayer(u"ViewPosition"));
}
