/*
 * Drives UpdateLabelModels, the pass that turns labels to the camera, against a fake scene host
 * and checks what the host received. The tests put LabelModel entries straight into the registry
 * together with matching host nodes, set a camera, run the pass and read back each node's
 * placement, transform count and hidden flag. Several expected numbers follow from one view: 100 m
 * away, 600 pixels high, 90 degrees, so that 200 m fill the height. Host calls are counted too,
 * since they show how far the pass got.
 */
#include <cmath>

#include <optional>

#include "plugin/records/scene_model.h"
#include "plugin/scene/label_update.h"
#include "sdk/entry_point.h"
#include "tests/labels/labels_fixture.h"

using KORAXAppLabel::LabelKind;
using KORAXAppLabel::LabelModel;
using KORAXAppLabel::UpdateLabelModels;

namespace labels_test {
namespace {

class LabelUpdateTest : public LabelsTest {
  protected:
    void SetUp() override {
        Start();
        // A non-zero offset that cancels the position set in AddModel: (-10, -20, -30) + (10, 20,
        // 30) = (0, 0, 0). A pass that ignored it would anchor the labels elsewhere and fail the
        // placement checks.
        host.originOffset = AcGeVector3d(10.0, 20.0, 30.0);
    }

    // A 15 x 3 m label standing on its point, its picture 150 x 30 pixels; the anchor (position
    // plus the origin offset) is the world origin unless moved.
    LabelModel& AddModel(int32_t kind, const char16_t* key = u"") {
        LabelModel model;
        model.kind = static_cast<LabelKind>(kind);
        model.groupName = key;
        model.nodeName = kind == 0 ? u"园区.三维块标注组" : u"";
        model.position = AcGePoint3d(-10.0, -20.0, -30.0);
        model.objectId = NewGuid();
        model.pictureWidth = 150.0;
        model.pictureHeight = 30.0;
        model.topLeft = AcGePoint3d(-7.5, 3.0, 0.0);
        model.bottomLeft = AcGePoint3d(-7.5, 0.0, 0.0);
        model.limitDistance = true;
        model.maxDistance = 300.0;
        host.nodes[model.objectId].node.name = GuidToString(model.objectId);
        Registry().AppendLabelModel(model);
        // The reference is the registry's own entry, so a change made through it reaches the next
        // pass; a copy is enough for the id and the corners.
        return Registry().labelModels.back();
    }

    const HeldNode& Node(const LabelModel& model) { return host.nodes.at(model.objectId); }

    // The projected height of the model's left edge under its placement, in pixels.
    double EdgePixels(const LabelModel& model) {
        // Screen coordinates are fractions of the view with y growing downwards, so bottom minus
        // top is positive and viewHeight turns it into pixels.
        const AcGeMatrix3d& m = Node(model).placement;
        AcGePoint3d bottom;
        AcGePoint3d top;
        double depth = 0.0;
        host.Project(m * model.bottomLeft, bottom, depth);
        host.Project(m * model.topLeft, top, depth);
        return (bottom.y - top.y) * host.viewHeight;
    }

    // Every projection reports this depth; the screen point is the camera's own.
    void ReportDepth(double depth) {
        // The lambda still projects through the camera, then overwrites the depth and returns
        // true, so a distance can be tested without moving the eye and changing the scale.
        host.projection = [this, depth](const AcGePoint3d& world, AcGePoint3d& screen, double& d) {
            host.Project(world, screen, d);
            d = depth;
            return true;
        };
    }
};

TEST_F(LabelUpdateTest, TurnsEachLabelToTheCameraAndKeepsItsPictureHeightOnScreen) {
    const LabelModel fixed = AddModel(0);
    ASSERT_TRUE(UpdateLabelModels(Registry()));

    // Camera at (0, -100, 0) looking along +y, z up: right (1, 0, 0), up (0, 0, 1), back (0, -1, 0).
    // The left edge, 3 m high at 100 m with a 90 degree view, is 9 pixels of 600: s = 30 / 9.
    const double s = 30.0 / 9.0;
    AcGeMatrix3d expected;
    expected.setCoordSystem(AcGePoint3d::kOrigin, AcGeVector3d(s, 0, 0), AcGeVector3d(0, 0, s),
                            AcGeVector3d(0, -s, 0));
    EXPECT_TRUE(Node(fixed).placement.isEqualTo(expected, AcGeTol(1e-9, 1e-9)));
    EXPECT_NEAR(EdgePixels(fixed), 30.0, 1e-9);

    // Twice as close, half the scale: the same height on screen.
    host.camera.eye = AcGePoint3d(0.0, -50.0, 0.0);
    ASSERT_TRUE(UpdateLabelModels(Registry()));
    // At 50 m the view is 100 m high, so the edge measures 3 / 100 * 600 = 18 pixels and the scale
    // is 30 / 18, half of 30 / 9.
    EXPECT_NEAR(Node(fixed).placement(0, 0), s / 2.0, 1e-9);
    EXPECT_NEAR(EdgePixels(fixed), 30.0, 1e-9);
}

TEST_F(LabelUpdateTest, ALabelSeenFromStraightAboveLiesInTheViewPlane) {
    const LabelModel fixed = AddModel(0);
    host.camera.eye = AcGePoint3d(0.0, 0.0, 100.0);
    // Up has to leave the z axis here: the view runs along it, and a parallel up would give no
    // right axis. With +y the camera's axes equal the world's.
    host.camera.up = AcGeVector3d(0.0, 1.0, 0.0);
    ASSERT_TRUE(UpdateLabelModels(Registry()));
    AcGePoint3d origin;
    AcGeVector3d x, y, z;
    Node(fixed).placement.getCoordSystem(origin, x, y, z);
    EXPECT_TRUE(x.normal().isEqualTo(AcGeVector3d::kXAxis));
    EXPECT_TRUE(y.normal().isEqualTo(AcGeVector3d::kYAxis));
    EXPECT_TRUE(z.normal().isEqualTo(AcGeVector3d::kZAxis));
    EXPECT_TRUE(origin.isEqualTo(AcGePoint3d::kOrigin));
    EXPECT_NEAR(EdgePixels(fixed), 30.0, 1e-9);
}

// The limit of 300 is inclusive: depth 300 shows, 301 hides. With a limit, a set hidden flag hides
// the label even at depth 10; without one, neither the depth nor that flag is applied and the
// node's visibility is left alone.
TEST_F(LabelUpdateTest, TheDistanceRuleShowsHidesAndSkipsPlacement) {
    const struct {
        int32_t kind;
        bool limit;
        bool hidden;
        double depth;
        bool placed;
        std::optional<bool> nodeHidden;  // none: the node's flag is not touched
    } cases[] = {
        {0, true, false, 300.0, true, false},  {0, true, false, 301.0, false, true},
        {1, true, false, 300.0, true, false},  {1, true, false, 301.0, false, true},
        {1, true, true, 10.0, false, true},    {1, false, true, 10.0, true, std::nullopt},
        {0, false, false, 1e6, true, std::nullopt},
    };
    for (const auto& c : cases) {
        Registry().ClearLabelModels();
        host.modelHidden.clear();
        LabelModel& model = AddModel(c.kind);
        model.limitDistance = c.limit;
        model.hidden = c.hidden;
        const LabelModel copy = model;
        host.nodes[copy.objectId].hidden = !c.nodeHidden.value_or(false);  // so a change shows
        ReportDepth(c.depth);
        host.calls.clear();
        ASSERT_TRUE(UpdateLabelModels(Registry()));
        const std::string what = "kind " + std::to_string(c.kind) + " depth " + std::to_string(c.depth);
        EXPECT_EQ(Node(copy).transforms, c.placed ? 1 : 0) << what;
        // The first projection supplies the depth that decides; a label that is to be hidden stops
        // there, a placed one needs two more.
        EXPECT_EQ(host.CountCalls("p4.ProjectPoint"), c.placed ? 3 : 1) << what;
        if (c.nodeHidden) {
            EXPECT_EQ(Node(copy).hidden, *c.nodeHidden) << what;
        } else {
            EXPECT_EQ(host.CountCalls("p5.SetObjectHidden"), 0) << what;
        }
        // Only a fixed label with a limit takes its named model along.
        if (c.kind == 0 && c.limit) {
            EXPECT_EQ(host.modelHidden.at(u"园区.三维块标注组"), *c.nodeHidden) << what;
        } else {
            EXPECT_TRUE(host.modelHidden.empty()) << what;
        }
    }
}

TEST_F(LabelUpdateTest, RebuildsTheCurrentNodeOfEachSignboardFromItsTemplate) {
    KORAXAppLabel::SignboardModelEntry entry;
    entry.templateNode.meshes.push_back(MakeLabelQuad(3.0, 4.0));
    entry.currentNode = entry.templateNode;
    Registry().PutSignboardModel(u"{signboard}", entry);
    const LabelModel board = AddModel(1, u"{signboard}");
    // A key with no entry must be passed over; the size check at the end shows that looking it up
    // adds none.
    AddModel(0, u"{no such key}");
    const SceneModelNode before = Registry().FindSignboardModel(u"{signboard}")->currentNode;

    ASSERT_TRUE(UpdateLabelModels(Registry()));
    const KORAXAppLabel::SignboardModelEntry& updated = *Registry().FindSignboardModel(u"{signboard}");
    // The template stays in local coordinates. Building from it keeps a new placement from being
    // multiplied onto the last one.
    EXPECT_EQ(updated.templateNode, entry.templateNode);
    const SceneMesh& from = updated.templateNode.meshes[0];
    const SceneMesh& to = updated.currentNode.meshes[0];
    ASSERT_EQ(GetVertexCount(to), 4u);
    for (uint32_t i = 0; i < 4; ++i) {
        // Positions go through the placement, while normals and u are carried over as they are.
        EXPECT_EQ(GetVertex(to, i).position, Node(board).placement * GetVertex(from, i).position);
        EXPECT_EQ(GetVertex(to, i).normal, GetVertex(from, i).normal);
        EXPECT_EQ(GetVertex(to, i).u, GetVertex(from, i).u);
    }
    EXPECT_NE(updated.currentNode, before);
    EXPECT_EQ(Registry().signboardModels.size(), 1u);
}

TEST_F(LabelUpdateTest, AnUnreadableCameraSkipsAndAFailedProjectionStops) {
    const LabelModel first = AddModel(0);
    const LabelModel second = AddModel(1);
    const LabelModel third = AddModel(1);

    host.cameraReadable = false;
    EXPECT_TRUE(UpdateLabelModels(Registry()));
    EXPECT_EQ(host.CountCalls("p4.ProjectPoint"), 0);

    host.cameraReadable = true;
    int projections = 0;
    host.projection = [&](const AcGePoint3d& world, AcGePoint3d& screen, double& depth) {
        // The first label's three projections succeed, the second label's second one fails.
        return ++projections != 5 && host.Project(world, screen, depth);
    };
    // Call 5 is 3 for the first label plus 2 for the second. The first keeps its new placement,
    // the second gets none although its first projection succeeded, and the third is not reached.
    EXPECT_FALSE(UpdateLabelModels(Registry()));
    EXPECT_EQ(Node(first).transforms, 1);
    EXPECT_EQ(Node(second).transforms, 0);
    EXPECT_EQ(Node(third).transforms, 0);
}

TEST_F(LabelUpdateTest, AnUndefinedPlacementKeepsThePreviousOne) {
    const LabelModel fixed = AddModel(0);
    // Looking straight down with z up: no right axis.
    host.camera.eye = AcGePoint3d(0.0, 0.0, 100.0);
    // 400 is beyond the limit of 300, so the label has to be hidden even though its placement
    // cannot be computed.
    ReportDepth(400.0);
    ASSERT_TRUE(UpdateLabelModels(Registry()));
    EXPECT_EQ(Node(fixed).transforms, 0);
    EXPECT_TRUE(Node(fixed).hidden);  // visibility is still decided

    // An edge that projects to zero height.
    host.camera = ViewCamera();
    host.camera.eye = AcGePoint3d(0.0, -100.0, 0.0);
    host.camera.target = AcGePoint3d::kOrigin;
    // Both ends of the edge land on one point, so 30 pixels would be divided by 0 and the old
    // placement has to stay. Depth 1 is within the limit, which shows the node again.
    host.projection = [](const AcGePoint3d&, AcGePoint3d& screen, double& depth) {
        screen.set(0.5, 0.5, 1.0);
        depth = 1.0;
        return true;
    };
    ASSERT_TRUE(UpdateLabelModels(Registry()));
    EXPECT_EQ(Node(fixed).transforms, 0);
    EXPECT_FALSE(Node(fixed).hidden);
}

TEST_F(LabelUpdateTest, NeedsEveryServiceItCalls) {
    AddModel(0);
    for (int missing : {1, 2, 4, 5}) {
        HostInterfaceTable partial = table;
        if (missing == 1) partial.p1 = nullptr;
        if (missing == 2) partial.p2 = nullptr;
        if (missing == 4) partial.p4 = nullptr;
        if (missing == 5) partial.p5 = nullptr;
        EntryCommand command;
        command.code = 3;
        command.argument = &partial;
        ASSERT_TRUE(KORAXAPPEntryPoint(&command));
        host.calls.clear();
        EXPECT_FALSE(UpdateLabelModels(Registry())) << missing;
        // The services are checked before the first host call, so a refused pass leaves the scene
        // as it was.
        EXPECT_TRUE(host.calls.empty()) << missing;
    }
}

TEST_F(LabelUpdateTest, RunsOnTheNextFrameAfterAViewChangeInThreeDimensionalMode) {
    const LabelModel fixed = AddModel(0);
    Listener().otherLabelMode = true;
    Listener().lastClientWidth = 800;  // as the last reload left it: the refresh pass stays light
    Listener().lastClientHeight = 600;
    ASSERT_TRUE(Send(0x60000001));  // nothing changed yet
    EXPECT_EQ(Node(fixed).transforms, 0);
    // The view change marks the scene as changed; the next frame message does the work and clears
    // the mark.
    ASSERT_TRUE(Send(0x60000008));
    ASSERT_TRUE(Send(0x60000001));
    EXPECT_EQ(Node(fixed).transforms, 1);
    EXPECT_FALSE(Registry().sceneChanged);
}

}  // namespace
}  // namespace labels_test
