#include "host/model/describe.h"
#include "plugin/state/host_table.h"
#include "sdk/scene_records.h"
#include "tests/plugin/overlays/measure_fixture.h"

using namespace KORAXAppLabel;

namespace {

// Order matters: point i is compared with point i. The size check has to be an ASSERT, since it
// leaves this helper before the loop could index past the shorter list; the calling test still
// runs on.
void ExpectPoints(const std::vector<AcGePoint3d>& actual, const std::vector<AcGePoint3d>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) EXPECT_LT(actual[i].distanceTo(expected[i]), 1e-9) << i;
}

// Builds the expected text from the measured points with the three decimals the tool shows, for
// tests whose points depend on the camera and so have no round literal.
CString Formatted(const char16_t* format, double value) {
    CString text;
    text.Format(format, value);
    return text;
}

// One DrawDistance call and its results. The points and the corner are compared as they stand,
// whereas the test adds the origin offset to the anchor first.
struct DrawCase {
    const char* name;
    // 0 measures straight between the points, 1 the height difference, 2 the level distance.
    int32_t mode;
    AcGePoint3d p1;
    AcGePoint3d p2;
    const char16_t* text;
    AcGePoint3d corner;  // unused for mode 0
    AcGePoint3d anchor;  // document coordinates
    uint32_t textMode;
};

// For (0, 0, 10) and (3, 4, 2) the height is 10 - 2 = 8 and the level distance √(9 + 16) = 5. The
// corner takes x and y from the lower point and z from the higher one, giving (3, 4, 10). The
// height text sits halfway up the vertical, at z = (10 + 2) / 2 = 6; the horizontal text sits
// halfway between the higher point and the corner, at (1.5, 2, 10). Swapping the points must
// change none of this. At equal heights the corner falls on the first point.
const DrawCase kDrawCases[] = {
    {"distance", 0, {0, 0, 0}, {3, 4, 0}, u"距离:5.000", {}, {1.5, 2, 0}, 4},
    {"distance rounded", 0, {0, 0, 0}, {1.23456, 0, 0}, u"距离:1.235", {}, {0.61728, 0, 0}, 4},
    {"height, second lower", 1, {0, 0, 10}, {3, 4, 2}, u"高度:8.000", {3, 4, 10}, {3, 4, 6}, 4},
    {"height, second higher", 1, {3, 4, 2}, {0, 0, 10}, u"高度:8.000", {3, 4, 10}, {3, 4, 6}, 4},
    {"height, level", 1, {0, 0, 5}, {3, 4, 5}, u"高度:0.000", {0, 0, 5}, {0, 0, 5}, 4},
    {"horizontal, second lower", 2, {0, 0, 10}, {3, 4, 2}, u"水平:5.000", {3, 4, 10}, {1.5, 2, 10}, 7},
    {"horizontal, second higher", 2, {3, 4, 2}, {0, 0, 10}, u"水平:5.000", {3, 4, 10}, {1.5, 2, 10}, 7},
};

}  // namespace

TEST_F(MeasureTest, DrawDistanceGivesTheValueCornerAnchorAndLineOfEachMode) {
    // Three different components, so an anchor that misses the offset on one axis or mixes up two
    // axes fails.
    OriginOffset() = AcGeVector3d(100.0, 200.0, 300.0);
    DistanceState& state = Distances();
    for (const DrawCase& c : kDrawCases) {
        SCOPED_TRACE(c.name);
        state.mode = c.mode;
        DistanceMeasurement m;
        m.firstPoint = c.p1;
        m.secondPoint = c.p2;
        AcGePoint3d anchor;
        CString text;
        uint32_t textMode = 0;
        // Lines pile up from case to case, so the check is for one more than before, not for a
        // total.
        const size_t lines = AddedLines().size();
        ASSERT_TRUE(DrawDistance(state, m, false, anchor, text, textMode));
        EXPECT_EQ(text, CString(c.text));
        EXPECT_EQ(textMode, c.textMode);
        EXPECT_LT(anchor.distanceTo(c.anchor + OriginOffset()), 1e-9);
        ASSERT_EQ(AddedLines().size(), lines + 1);
        const korax::host::SceneObject& line = Model(AddedLines().back());
        if (c.mode == 0) {
            // No offset is added here, unlike for the anchor above: the line is drawn in the
            // coordinates of the measured points.
            ExpectPoints(PointsOf(line), {c.p1, c.p2});
        } else {
            EXPECT_LT(m.cornerPoint.distanceTo(c.corner), 1e-12);
            ExpectPoints(PointsOf(line), {c.p1, c.corner, c.p2});
        }
        EXPECT_EQ(line.material, state.lineStyleId);
    }
    // The false passed above marks finished lines, and those must not be listed for removal.
    EXPECT_TRUE(state.rubberBandLineIds.empty());
    // One style for every line: white at alpha 200 ÷ 255, the record's defaults otherwise.
    const auto styles = host.Journal().Entries("p5.AddMaterial");
    // The first draw creates the style and stores its id in the state; the later cases have to
    // reuse it.
    ASSERT_EQ(styles.size(), 1u);
    ASSERT_EQ(host.State().scene.Materials().count(state.lineStyleId), 1u);
    const SceneMaterial& kept = host.State().scene.Materials().at(state.lineStyleId);
    SceneMaterial expected;
    // The id is taken over from the kept record, so the comparison below covers the remaining
    // fields.
    expected.id = kept.id;
    expected.color2[0] = expected.color2[1] = expected.color2[2] = 1.0f;
    expected.color2[3] = 0.78431374f;
    EXPECT_EQ(kept, expected);
    EXPECT_TRUE(styles[0]->arguments.ends_with(" value true")) << styles[0]->arguments;
    EXPECT_EQ(host.Journal().Count("p5.UseMaterial"), std::size(kDrawCases));

    // A rubber band is listed for removal; an unknown mode draws nothing.
    DistanceMeasurement m;
    AcGePoint3d anchor;
    CString text;
    uint32_t textMode = 0;
    // The mode is still 2 here, left by the last row of the table.
    EXPECT_TRUE(DrawDistance(state, m, true, anchor, text, textMode));
    EXPECT_EQ(state.rubberBandLineIds, std::vector<GUID>{AddedLines().back()});
    state.mode = 3;
    const size_t calls = host.Journal().Calls().size();
    EXPECT_FALSE(DrawDistance(state, m, true, anchor, text, textMode));
    // Seven table lines and one rubber band make 8; a ninth would mean that mode 3 drew something.
    EXPECT_EQ(host.Journal().Count("p5.AddPolyline"), std::size(kDrawCases) + 1);
    EXPECT_EQ(host.Journal().Calls().size(), calls + 1);  // the origin offset only
}

TEST_F(MeasureTest, DistanceBetweenTwoGroundPointsFollowsThePointerThenReadsTheLength) {
    OriginOffset() = AcGeVector3d(1000.0, 2000.0, 0.0);
    Send(HostMessageCode::DistanceToolOn);
    // Worked out with the same camera as the click that follows, so it is the ground point that
    // click should pick.
    const AcGePoint3d a = DocumentPointUnder(200, 400);
    Click(200, 400);
    const DistanceState& state = Distances();
    ASSERT_TRUE(state.measuring);
    ASSERT_EQ(state.measurements.size(), 1u);
    const GUID first = state.measurements[0].firstMarkerId;
    EXPECT_LT(state.measurements[0].firstPoint.distanceTo(a), 1e-6);
    EXPECT_LT(MarkerCentre(Model(first).node).distanceTo(a), 1e-6);
    EXPECT_EQ(Model(first).node.name, CString(u"位置模型_") + GuidToString(first));
    EXPECT_TRUE(Lines().empty());

    // The second marker is made at the first point and follows the pointer by a translation.
    const AcGePoint3d b = DocumentPointUnder(500, 350);
    MoveTo(500, 350);
    const GUID follower = state.measurements[0].secondMarkerId;
    ASSERT_FALSE(IsNullGuid(follower));
    // The marker's own geometry stays centred on the first point although the pointer is at b; the
    // way from a to b is in the transform alone, checked next.
    EXPECT_LT(MarkerCentre(Model(follower).node).distanceTo(a), 1e-6);
    EXPECT_TRUE(Model(follower).transform.isEqualTo(AcGeMatrix3d::translation(b - a), {1e-6, 1e-6}));
    ASSERT_EQ(state.rubberBandLineIds.size(), 1u);
    const GUID firstBand = state.rubberBandLineIds[0];
    ExpectPoints(PointsOf(Model(firstBand)), {a, b});

    const AcGePoint3d c = DocumentPointUnder(600, 300);
    MoveTo(600, 300);
    // A pointer move replaces the band, deleting the old line and adding a new one, but keeps the
    // second marker and just moves it.
    EXPECT_FALSE(Exists(firstBand));
    ASSERT_EQ(state.rubberBandLineIds.size(), 1u);
    ExpectPoints(PointsOf(Model(state.rubberBandLineIds[0])), {a, c});
    EXPECT_EQ(state.measurements[0].secondMarkerId, follower);
    EXPECT_EQ(Models(), 2u);
    EXPECT_EQ(Texts(), 0u);  // a rubber band shows no text

    Click(600, 300);
    EXPECT_FALSE(state.measuring);
    const DistanceMeasurement& m = state.measurements[0];
    // The finishing click does not keep the follower: it is deleted, and a new marker is made
    // whose geometry is centred on the end point itself.
    EXPECT_FALSE(Exists(follower));
    EXPECT_LT(MarkerCentre(Model(m.secondMarkerId).node).distanceTo(c), 1e-6);
    EXPECT_TRUE(state.rubberBandLineIds.empty());
    ASSERT_EQ(Lines().size(), 1u);
    ExpectPoints(PointsOf(*Lines()[0]), {a, c});
    EXPECT_TRUE(IsNullGuid(m.cornerMarkerId));

    // Half the way from a to c, then the offset, because a and c are without it and the text
    // anchor has it.
    const AcGePoint3d worldMiddle = a + (c - a) / 2.0 + OriginOffset();
    EXPECT_LT(m.textAnchor.distanceTo(worldMiddle), 1e-6);
    const korax::host::ScreenObject& text = Text(m.textId);
    EXPECT_EQ(text.layer, u"DistPosition");
    ASSERT_TRUE(HasLayer(u"DistPosition"));
    EXPECT_EQ(host.Layer(u"DistPosition")->order, 0);
    EXPECT_EQ(text.text.text, Formatted(u"距离:%.3f", a.distanceTo(c)));
    EXPECT_EQ(text.text.mode, 4u);
    EXPECT_EQ(text.text.height, 24.0);
    EXPECT_EQ(text.text.color, PackRgba(255, 255, 255, 255));
    EXPECT_EQ(text.backgroundColor, PackRgba(55, 171, 240, 0));
    EXPECT_EQ(text.text.position, Project(m.textAnchor)->screen);
    // The measurement holds the same item as the host, which a later refresh sends again with a
    // new position.
    EXPECT_EQ(m.textItem, text.text);
    EXPECT_FALSE(text.hidden);

    // Every line used the one style.
    EXPECT_EQ(host.Journal().Count("p5.AddMaterial"), 1u);
    for (const auto* line : Lines()) EXPECT_EQ(line->material, state.lineStyleId);
}

TEST_F(MeasureTest, HeightBetweenPointsAtDifferentHeightsHasItsCornerMarker) {
    OriginOffset() = AcGeVector3d(10.0, 20.0, 30.0);
    Send(HostMessageCode::HeightToolOn);
    const AcGePoint3d low = DocumentPointUnder(400, 300);
    Click(400, 300);
    // The view rises by 5: the ground under the pointer is now 5 higher.
    camera.eye += AcGeVector3d(0, 0, 5);
    // Eye and target rise by the same amount, so the view direction stays the same and the height
    // difference comes out as exactly 5.
    camera.target += AcGeVector3d(0, 0, 5);
    // Has to be taken after the camera has risen, as the same pixel gave a lower point before.
    const AcGePoint3d high = DocumentPointUnder(650, 150);
    MoveTo(650, 150);
    Click(650, 150);

    const DistanceMeasurement& m = Distances().measurements.at(0);
    EXPECT_LT(m.secondPoint.distanceTo(high), 1e-6);
    const AcGePoint3d corner(low.x, low.y, high.z);  // the vertical stands on the lower point
    EXPECT_LT(m.cornerPoint.distanceTo(corner), 1e-6);
    const korax::host::SceneObject& cornerModel = Model(m.cornerMarkerId);
    EXPECT_EQ(cornerModel.node.name, CString(u"位置模型Cube_") + GuidToString(m.cornerMarkerId));
    EXPECT_EQ(cornerModel.node.meshes.size(), 1u);
    EXPECT_LT(MarkerCentre(cornerModel.node).distanceTo(corner), 1e-6);
    ASSERT_EQ(Lines().size(), 1u);
    ExpectPoints(PointsOf(*Lines()[0]), {low, corner, high});

    const korax::host::ScreenObject& text = Text(m.textId);
    EXPECT_EQ(text.text.text, CString(u"高度:5.000"));
    EXPECT_EQ(text.text.mode, 4u);
    // Half of the 5 between the points is 2.5 above the lower one.
    EXPECT_LT(m.textAnchor.distanceTo(AcGePoint3d(low.x, low.y, low.z + 2.5) + OriginOffset()), 1e-6);
}

TEST_F(MeasureTest, HorizontalMeasurementReadsTheLevelDistanceAtTheHigherPoint) {
    Send(HostMessageCode::HorizontalToolOn);
    const AcGePoint3d low = DocumentPointUnder(100, 500);
    Click(100, 500);
    camera.eye += AcGeVector3d(0, 0, 3);
    camera.target += AcGeVector3d(0, 0, 3);
    const AcGePoint3d high = DocumentPointUnder(500, 200);
    Click(500, 200);

    const DistanceMeasurement& m = Distances().measurements.at(0);
    // The z part is zero, so the rise of 3 does not enter the expected length.
    const AcGeVector3d across(high.x - low.x, high.y - low.y, 0.0);
    EXPECT_EQ(Text(m.textId).text.text, Formatted(u"水平:%.3f", across.length()));
    EXPECT_EQ(Text(m.textId).text.mode, 7u);
    EXPECT_LT(m.cornerPoint.distanceTo(AcGePoint3d(low.x, low.y, high.z)), 1e-6);
    // The corner lies at high - across, so half of that way back from the higher point is the
    // middle of the level stretch.
    EXPECT_LT(m.textAnchor.distanceTo(high - across / 2.0), 1e-6);
    EXPECT_FALSE(IsNullGuid(m.cornerMarkerId));
}

// With the camera still, both clicks land at one height, so the corner would coincide with a
// measured point. The marker is left out, but the text is still made and reads zero.
TEST_F(MeasureTest, ALevelHeightMeasurementHasNoCornerMarker) {
    Send(HostMessageCode::HeightToolOn);
    Click(100, 100);
    Click(700, 500);
    const DistanceMeasurement& m = Distances().measurements.at(0);
    EXPECT_TRUE(IsNullGuid(m.cornerMarkerId));
    EXPECT_EQ(Models(), 2u);
    EXPECT_EQ(Text(m.textId).text.text, CString(u"高度:0.000"));
}

TEST_F(MeasureTest, EscapeCancelsOnlyAMeasurementInProgress) {
    Send(HostMessageCode::DistanceToolOn);
    Click(200, 400);
    Click(300, 400);  // one finished measurement
    Click(400, 300);
    MoveTo(500, 200);
    ASSERT_EQ(Distances().measurements.size(), 2u);
    ASSERT_EQ(Models(), 4u);

    Send(HostMessageCode::KeyDown);  // Escape not held
    EXPECT_TRUE(Distances().measuring);

    host.Environment().keysDown.insert(VK_ESCAPE);
    Send(HostMessageCode::KeyDown);
    EXPECT_FALSE(Distances().measuring);
    ASSERT_EQ(Distances().measurements.size(), 1u);
    EXPECT_TRUE(Distances().rubberBandLineIds.empty());
    EXPECT_EQ(Models(), 2u);        // the finished measurement's markers
    EXPECT_EQ(Lines().size(), 1u);  // and its line
    EXPECT_EQ(Texts(), 1u);

    const size_t calls = host.Journal().Calls().size();
    Send(HostMessageCode::KeyDown);
    EXPECT_EQ(host.Journal().Calls().size(), calls);
    EXPECT_EQ(Distances().measurements.size(), 1u);
}

TEST_F(MeasureTest, PointerInTheSkyLeavesTheRubberBandWhereItWas) {
    camera.eye = AcGePoint3d(0, -20, 3);
    // The eye is just 1 higher than the target over a distance of 20, an almost level view: the
    // low pixel rows hit the ground, while row 10 looks above the horizon.
    camera.target = AcGePoint3d(0, 0, 2);
    Send(HostMessageCode::DistanceToolOn);
    Click(300, 590);
    MoveTo(500, 580);
    // A copy, not a reference, so that the comparison after the sky events is with the old values.
    const DistanceMeasurement before = Distances().measurements.at(0);
    const std::vector<GUID> band = Distances().rubberBandLineIds;
    const size_t transforms = host.Journal().Count("p5.SetObjectTransform");

    MoveTo(500, 10);
    Click(500, 10);
    // A click that finds no ground point does not finish the measurement; it stays open for the
    // next one.
    EXPECT_TRUE(Distances().measuring);
    EXPECT_EQ(Distances().rubberBandLineIds, band);
    EXPECT_EQ(Distances().measurements.at(0).secondPoint, before.secondPoint);
    EXPECT_EQ(host.Journal().Count("p5.SetObjectTransform"), transforms);
    EXPECT_EQ(host.Journal().Count("p5.DeleteObject"), 0u);
    EXPECT_TRUE(Exists(band.at(0)));
}

TEST_F(MeasureTest, MeasuredTextsFollowTheView) {
    Send(HostMessageCode::DistanceToolOn);
    Click(200, 400);
    Click(600, 300);
    Send(HostMessageCode::MeasureToolsShown);
    // Also a copy: the refresh changes the item in the state, and the expected item is built from
    // the old one with just its position replaced.
    const DistanceMeasurement m = Distances().measurements.at(0);
    camera.eye = AcGePoint3d(30, -30, 25);
    RefreshDistanceTexts(Distances());
    const auto moves = host.Journal().Entries("p4.MoveText");
    ASSERT_EQ(moves.size(), 1u);
    TextItem expected = m.textItem;
    expected.position = Project(m.textAnchor)->screen;
    // The whole item, text and height kept.
    EXPECT_EQ(moves[0]->arguments, korax::host::Text(m.textId) + " to " + korax::host::Text(expected) +
                                       " background " + korax::host::Hex(Text(m.textId).backgroundColor));
    EXPECT_EQ(Distances().measurements[0].textItem.position, expected.position);

    // Mirrors the anchor through the eye: with the eye at x = 30 and the anchor at x = 10, the
    // target is at x = 50. The text is then behind the viewer and must be hidden instead of
    // projected.
    camera.target = camera.eye + (camera.eye - m.textAnchor);
    RefreshDistanceTexts(Distances());
    EXPECT_TRUE(Text(m.textId).hidden);
}

TEST_F(MeasureTest, SwitchingBothToolsOffRemovesGroupsLineStyleAndTextLayers) {
    Send(HostMessageCode::ViewPositionToolOn);
    Click(100, 100);
    Send(HostMessageCode::DistanceToolOn);
    Click(200, 400);
    Click(600, 300);
    Click(300, 300);
    MoveTo(350, 250);  // one unfinished, with its rubber band
    // The ids are copied before the switch-off, which sets those in the distance state to null.
    const GUID positionGroup = Positions().groupId;
    const GUID distanceGroup = Distances().groupId;
    const GUID style = Distances().lineStyleId;

    Send(HostMessageCode::MeasureToolsOff);
    // The list is compared in order: the position group goes before the distance group.
    EXPECT_EQ(host.Journal().Ids("p5.DeleteGroup"), (std::vector<GUID>{positionGroup, distanceGroup}));
    EXPECT_EQ(host.Journal().Ids("p5.DeleteMaterial"), std::vector<GUID>{style});
    EXPECT_FALSE(HasLayer(u"ViewPosition"));
    EXPECT_FALSE(HasLayer(u"DistPosition"));
    EXPECT_EQ(Models(), 0u);
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(Texts(), 0u);
    const DistanceState& state = Distances();
    EXPECT_TRUE(state.measurements.empty());
    EXPECT_TRUE(state.rubberBandLineIds.empty());
    EXPECT_FALSE(state.measuring);
    EXPECT_TRUE(IsNullGuid(state.groupId));
    EXPECT_TRUE(IsNullGuid(state.lineStyleId));

    // The tool has to work again from the emptied state, with a second style and a new group
    // instead of the deleted ones.
    Send(HostMessageCode::DistanceToolOn);
    Click(200, 400);
    Click(600, 300);
    EXPECT_EQ(host.Journal().Count("p5.AddMaterial"), 2u);
    EXPECT_NE(Distances().groupId, distanceGroup);
    EXPECT_EQ(Lines().size(), 1u);
}

TEST_F(MeasureTest, ToolSwitchesSetTheFlagsOfBothTools) {
    // The flags expected after one message. A tool's shown flag is off while that tool is in use
    // and on while the other one is; after MeasureToolsShown both are on, after MeasureToolsOff
    // both are off.
    struct Step {
        uint32_t code;
        bool placing, positionsShown, active, distancesShown;
        int32_t mode;
    };
    const Step steps[] = {
        {HostMessageCode::ViewPositionToolOn, true, false, false, true, 0},
        {HostMessageCode::HorizontalToolOn, false, true, true, false, 2},
        {HostMessageCode::HeightToolOn, false, true, true, false, 1},
        {HostMessageCode::DistanceToolOn, false, true, true, false, 0},
        {HostMessageCode::MeasureToolsShown, false, true, false, true, 0},
        {HostMessageCode::MeasureToolsOff, false, false, false, false, 0},
    };
    // The rows run on one fixture, so their order counts: each starts from the flags the row
    // before it left.
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << std::hex << step.code);
        EXPECT_TRUE(Send(step.code));
        EXPECT_EQ(Positions().placing, step.placing);
        EXPECT_EQ(Positions().shown, step.positionsShown);
        EXPECT_EQ(Distances().active, step.active);
        EXPECT_EQ(Distances().shown, step.distancesShown);
        EXPECT_EQ(Distances().mode, step.mode);
        EXPECT_FALSE(Distances().measuring);
    }
}

TEST_F(MeasureTest, AnotherToolOrModeDropsTheUnfinishedMeasurement) {
    // Another mode of the same tool, the other tool, and plain showing with no tool in use.
    const uint32_t switches[] = {HostMessageCode::HeightToolOn, HostMessageCode::ViewPositionToolOn,
                                 HostMessageCode::MeasureToolsShown};
    for (const uint32_t code : switches) {
        SCOPED_TRACE(testing::Message() << std::hex << code);
        Send(HostMessageCode::DistanceToolOn);
        Click(200, 400);
        Click(600, 300);
        Click(300, 300);
        MoveTo(350, 250);
        ASSERT_EQ(Distances().measurements.size(), 2u);
        Send(code);
        EXPECT_EQ(Distances().measurements.size(), 1u);
        EXPECT_TRUE(Distances().rubberBandLineIds.empty());
        EXPECT_EQ(Models(), 2u);
        EXPECT_EQ(Lines().size(), 1u);
        // Clears the finished measurement that the switch kept; without this the next round would
        // count 3 measurements instead of 2.
        Send(HostMessageCode::MeasureToolsOff);
    }
}

TEST_F(MeasureTest, AClickAfterTheSceneStartsAgainBeginsANewMeasurement) {
    Send(HostMessageCode::DistanceToolOn);
    Click(200, 400);
    MoveTo(300, 300);
    Send(HostMessageCode::SceneStartup);
    EXPECT_TRUE(Distances().measurements.empty());
    EXPECT_FALSE(Distances().measuring);
    // The scene start drops the open measurement but leaves the tool on, so the click below needs
    // no new tool message.
    EXPECT_TRUE(Distances().active);
    MoveTo(350, 300);  // nothing to follow
    EXPECT_TRUE(Lines().empty());

    const AcGePoint3d start = DocumentPointUnder(500, 300);
    Click(500, 300);
    // The click counts as a first point: had the old measurement stayed open, it would have
    // finished that one instead.
    ASSERT_EQ(Distances().measurements.size(), 1u);
    EXPECT_TRUE(Distances().measuring);
    EXPECT_LT(Distances().measurements[0].firstPoint.distanceTo(start), 1e-6);

    ASSERT_TRUE(Command(2, nullptr));
    EXPECT_TRUE(Distances().measurements.empty());
    EXPECT_FALSE(HasLayer(u"DistPosition"));
    EXPECT_EQ(Models(), 0u);
}
