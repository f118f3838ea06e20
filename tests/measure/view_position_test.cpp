/*
 * Drives the position tool with host messages and simulated clicks, then compares the plugin's
 * state with what the recording host stored. A click on the ground becomes a mark in Positions():
 * a point, its coordinate text, a marker model in a shared scene group and a text object on a
 * screen layer. The tests look the host's objects up by the ids in the mark, so both sides have to
 * agree. The tool must be switched on before a click marks something, and recordings build up
 * within a test, so the counts depend on the steps before them.
 */
#include "plugin/settings/settings_store.h"
#include "plugin/state/host_table.h"
#include "sdk/scene_records.h"
#include "tests/measure/measure_fixture.h"

using namespace KORAXAppLabel;

namespace {

// The tests' own statement of the label format, kept apart from the plugin's code: a change to the
// label's wording or decimals has to be made here too.
CString PositionText(const AcGePoint3d& point) {
    CString text;
    text.Format(u"X:%.3f Y:%.3f Z:%.3f", point.x, point.y, point.z);
    return text;
}

}  // namespace

TEST_F(MeasureTest, ThreeClicksMarkTheGroundUnderThePointer) {
    WriteSetting(u"SweepLabelConfig", u"HeightPixel", u"30");
    WriteSetting(u"TextColorConfig", u"Red", u"10");
    WriteSetting(u"TextColorConfig", u"Green", u"20");
    WriteSetting(u"TextColorConfig", u"Blue", u"30");
    WriteSetting(u"TextBackColorConfig", u"Red", u"1");
    WriteSetting(u"TextBackColorConfig", u"Green", u"2");
    WriteSetting(u"TextBackColorConfig", u"Blue", u"3");
    WriteSetting(u"TextBackColorConfig", u"Alpha", u"4");
    // Mark points are document coordinates while Project expects world ones, so a non-zero offset
    // exposes a mix-up: document (0, 0, 0) lies at world (1000, -2000, 50).
    host.originOffset = AcGeVector3d(1000.0, -2000.0, 50.0);
    Send(HostMessageCode::ViewPositionToolOn);

    // The view's centre and two pixels well away from it; a tool that used the centre whatever the
    // pointer did would pass with the first pixel alone.
    const POINT pixels[3] = {{400, 300}, {123, 456}, {700, 100}};
    for (const POINT& pixel : pixels) Click(pixel.x, pixel.y);

    const ViewPositionState& state = Positions();
    ASSERT_EQ(state.marks.size(), 3u);
    // Three marks but one group: it is made for the first mark and reused by the later ones.
    ASSERT_EQ(host.createdGroups.size(), 1u);
    EXPECT_EQ(state.groupId, host.createdGroups[0]);
    EXPECT_EQ(host.layers.at(u"ViewPosition"), 0);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const ViewPositionMark& mark = state.marks[i];
        const AcGePoint3d expected = DocumentPointUnder(pixels[i].x, pixels[i].y);
        EXPECT_LT(mark.point.distanceTo(expected), 1e-6);
        EXPECT_EQ(mark.text, PositionText(expected));
        EXPECT_EQ(mark.textAnchor, mark.point + AcGeVector3d(0, 0, 0.165));

        // The marker: the position model with cross, named after its id, in the tools' group,
        // drawn under the pointer's pixel.
        const measure_test::ModelObject& model = host.models.at(mark.modelId);
        EXPECT_EQ(model.node.name, CString(u"位置模型_") + GuidToString(mark.modelId));
        EXPECT_EQ(model.node.meshes.size(), 3u);
        EXPECT_EQ(model.group, state.groupId);
        EXPECT_LT(MarkerCentre(model.node).distanceTo(mark.point), 1e-9);
        const auto onScreen = host.Project(mark.point + host.originOffset);
        ASSERT_TRUE(onScreen);
        // The pointer names a whole pixel, so the marker may land anywhere within it: for pixel
        // 400 the accepted range is 400 to 401, centred on 400.5.
        EXPECT_NEAR(onScreen->screen.x * 800.0, pixels[i].x + 0.5, 0.5);
        EXPECT_NEAR(onScreen->screen.y * 600.0, pixels[i].y + 0.5, 0.5);

        // The text, just above the marker in world coordinates.
        const measure_test::TextObject& text = host.texts.at(mark.textId);
        EXPECT_EQ(text.layer, u"ViewPosition");
        EXPECT_EQ(text.item.text, mark.text);
        EXPECT_EQ(text.item.height, 30.0);
        // The test writes no Alpha for the text colour, and it comes out opaque; the background
        // takes all four written channels.
        EXPECT_EQ(text.item.color, PackRgba(10, 20, 30, 255));
        EXPECT_EQ(text.item.mode, 6u);
        EXPECT_EQ(text.item.value0, 1.0);
        EXPECT_EQ(text.background, PackRgba(1, 2, 3, 4));
        EXPECT_FALSE(text.hidden);
        const auto anchor = host.Project(mark.textAnchor + host.originOffset);
        EXPECT_EQ(text.item.position, anchor->screen);
    }
    EXPECT_NE(state.marks[0].modelId, state.marks[1].modelId);
    EXPECT_NE(state.marks[1].modelId, state.marks[2].modelId);
    EXPECT_NE(state.marks[0].textId, state.marks[2].textId);
}

TEST_F(MeasureTest, CoordinateTextsUseThreeDecimals) {
    // The camera's target fixes the ground height; the click at the view's centre marks it.
    host.camera.target = AcGePoint3d(-1.0005, 2.25, -0.0004);
    // The eye is 10 units south of the target and 10 above it, so the central ray falls at 45
    // degrees and meets the plane z = -0.0004 at the target.
    host.camera.eye = host.camera.target + AcGeVector3d(0.0, -10.0, 10.0);
    Send(HostMessageCode::ViewPositionToolOn);
    Click(400, 300);
    ASSERT_EQ(Positions().marks.size(), 1u);
    const ViewPositionMark& mark = Positions().marks[0];
    EXPECT_EQ(mark.point.z, -0.0004);
    EXPECT_EQ(mark.text, PositionText(mark.point));
    // "%.3f": three decimals, the minus sign kept where the value rounds to zero.
    const std::u16string_view text = mark.text.View();
    EXPECT_EQ(text.substr(text.find(u" Z:")), u" Z:-0.000");
    EXPECT_EQ(text.substr(0, 2), u"X:");
}

// The ground lies at the target's height, z = 2, one unit under the eye, and the view dips by only
// about 3 degrees. Row 5 therefore looks above the horizon and its ray meets no ground ahead,
// while row 590 looks down onto it. The failed click must leave no group, model or text behind,
// and the tool stays ready for the next click.
TEST_F(MeasureTest, ClickInTheSkyMarksNothing) {
    host.camera.eye = AcGePoint3d(0, -20, 3);
    host.camera.target = AcGePoint3d(0, 0, 2);
    Send(HostMessageCode::ViewPositionToolOn);
    Click(400, 5);
    EXPECT_TRUE(Positions().marks.empty());
    EXPECT_EQ(host.Count("p5.CreateGroup"), 0u);
    EXPECT_EQ(host.Count("p5.AddModel"), 0u);
    EXPECT_EQ(host.Count("p4.AddText"), 0u);
    Click(400, 590);
    EXPECT_EQ(Positions().marks.size(), 1u);
}

TEST_F(MeasureTest, ShownMarksFollowTheViewAndHideBehindTheCamera) {
    Send(HostMessageCode::ViewPositionToolOn);
    Click(400, 300);
    Send(HostMessageCode::DistanceToolOn);
    EXPECT_FALSE(Positions().placing);
    EXPECT_TRUE(Positions().shown);
    Click(300, 300);  // measures; marks no position
    ASSERT_EQ(Positions().marks.size(), 1u);
    // A copy rather than a reference, so the expected anchor and ids stay as they were before the
    // refreshes.
    const ViewPositionMark mark = Positions().marks[0];

    host.camera.eye = AcGePoint3d(-10, -10, 20);
    RefreshViewPositionTexts(Positions());
    ASSERT_EQ(host.moves.size(), 1u);
    const measure_test::TextMove& move = host.moves[0];
    EXPECT_EQ(move.id, mark.textId);
    EXPECT_EQ(move.item.position, host.Project(mark.textAnchor)->screen);
    EXPECT_EQ(move.item.mode, 6u);
    EXPECT_EQ(move.item.height, 12.0);
    // A move sends only the new position and the style; the text field stays empty.
    EXPECT_TRUE(move.item.text.IsEmpty());
    EXPECT_EQ(move.background, PackRgba(55, 171, 240, 0));
    EXPECT_FALSE(host.texts.at(mark.textId).hidden);

    // Turned round: the mark is behind the camera.
    host.camera.target = host.camera.eye + (host.camera.eye - mark.point);
    // The new target mirrors the mark through the eye: with the eye at (-10, -10, 20) and a mark
    // at (0, 0, 0) it would be (-20, -20, 40), so the camera looks exactly away from the mark.
    RefreshViewPositionTexts(Positions());
    EXPECT_TRUE(host.texts.at(mark.textId).hidden);
    host.camera.target = mark.point;
    RefreshViewPositionTexts(Positions());
    EXPECT_FALSE(host.texts.at(mark.textId).hidden);

    // Switched off, nothing follows.
    Send(HostMessageCode::MeasureToolsOff);
    // Counted after the switch-off, so the comparison covers the refresh alone.
    const size_t moves = host.moves.size();
    RefreshViewPositionTexts(Positions());
    EXPECT_EQ(host.moves.size(), moves);
}

TEST_F(MeasureTest, SwitchingOffRemovesTheMarksAndANewGroupIsUsedNext) {
    Send(HostMessageCode::ViewPositionToolOn);
    Click(400, 300);
    Click(200, 200);
    // Read before switching off, because that nulls the id in the state.
    const GUID firstGroup = Positions().groupId;
    Send(HostMessageCode::MeasureToolsOff);
    EXPECT_FALSE(Positions().placing);
    EXPECT_FALSE(Positions().shown);
    EXPECT_TRUE(Positions().marks.empty());
    EXPECT_TRUE(IsNullGuid(Positions().groupId));
    EXPECT_EQ(host.deletedGroups, std::vector<GUID>{firstGroup});
    EXPECT_EQ(host.layers.count(u"ViewPosition"), 0u);
    EXPECT_TRUE(host.models.empty());
    EXPECT_TRUE(host.texts.empty());

    Click(400, 300);  // off: nothing
    EXPECT_TRUE(Positions().marks.empty());
    Send(HostMessageCode::ViewPositionToolOn);
    Click(400, 300);
    ASSERT_EQ(Positions().marks.size(), 1u);
    EXPECT_NE(Positions().groupId, firstGroup);
    EXPECT_EQ(host.models.at(Positions().marks[0].modelId).group, Positions().groupId);
}

// A mark is made in the order group, model, text, and a refusal stops it at that step: without a
// group no model is tried, and without a model no text. The refused model is still counted, which
// is why AddModel stands at one while there is no mark.
TEST_F(MeasureTest, AGroupOrModelTheHostRefusesMakesNoMark) {
    Send(HostMessageCode::ViewPositionToolOn);
    host.refuseGroups = true;
    Click(400, 300);
    EXPECT_EQ(host.Count("p5.AddModel"), 0u);
    host.refuseGroups = false;
    host.refuseModels = true;
    Click(400, 300);
    EXPECT_EQ(host.Count("p5.AddModel"), 1u);
    EXPECT_EQ(host.Count("p4.AddText"), 0u);
    EXPECT_TRUE(Positions().marks.empty());

    // A group the host lost is created again under the same id.
    host.refuseModels = false;
    // The group made by the click whose model was refused is remembered, although no mark uses it
    // yet.
    const GUID group = Positions().groupId;
    // Empties the host's list only. The plugin still holds the id, so it can't rely on that id
    // alone and has to find out that the group is gone.
    host.groups.clear();
    Click(400, 300);
    ASSERT_EQ(Positions().marks.size(), 1u);
    EXPECT_EQ(Positions().groupId, group);
    EXPECT_EQ(host.createdGroups.back(), group);
}

// The first mark is made while the scene service is present, so the later steps have real objects
// to deal with. Once p5 is null, a click adds no mark and the count stays at one.
TEST_F(MeasureTest, MissingSceneServiceNeitherMarksNorCrashes) {
    Send(HostMessageCode::ViewPositionToolOn);
    Click(400, 300);
    HostInterfaceTable withoutScene = table;
    withoutScene.p5 = nullptr;
    ASSERT_TRUE(Command(3, &withoutScene));
    Click(300, 300);
    EXPECT_EQ(Positions().marks.size(), 1u);
    // The layer goes; the group, made through the missing service, is kept for later.
    Send(HostMessageCode::MeasureToolsOff);
    EXPECT_EQ(host.layers.count(u"ViewPosition"), 0u);
    EXPECT_TRUE(Positions().marks.empty());
    EXPECT_FALSE(IsNullGuid(Positions().groupId));
    EXPECT_TRUE(host.deletedGroups.empty());
}

// Start-up clears the marks but leaves the tool on, so a further click marks again in a second
// group. Command 2 then deletes that one as well, taking the number of deleted groups from one to
// two.
TEST_F(MeasureTest, StartUpAndUnloadRemoveTheMarks) {
    Send(HostMessageCode::ViewPositionToolOn);
    Click(400, 300);
    Send(HostMessageCode::SceneStartup);
    EXPECT_TRUE(Positions().marks.empty());
    EXPECT_EQ(host.deletedGroups.size(), 1u);
    EXPECT_TRUE(Positions().placing);  // the tool stays on
    Click(400, 300);
    ASSERT_EQ(Positions().marks.size(), 1u);
    ASSERT_TRUE(Command(2, nullptr));
    EXPECT_TRUE(Positions().marks.empty());
    EXPECT_EQ(host.deletedGroups.size(), 2u);
    EXPECT_EQ(host.layers.count(u"ViewPosition"), 0u);
}
