#include "plugin/placement/label_update.h"

#include <cmath>
#include <memory>
#include <optional>

#include "plugin/overlays/model_hover.h"
#include "plugin/placement/other_labels_option.h"
#include "plugin/records/scene_model.h"
#include "sdk/entry_point.h"
#include "tests/support/label_scene.h"

using KORAXAppLabel::LabelKind;
using KORAXAppLabel::LabelModel;
using KORAXAppLabel::UpdateLabelModels;

namespace {

using namespace korax::test;

class LabelUpdateTest : public LabelSceneTest {
  protected:
    void SetUp() override {
        Start();
        host.State().modelTree.originOffset = AcGeVector3d(10.0, 20.0, 30.0);
        host.AddNamedModel(u"园区.三维块标注组");
        mark = host.Mark();
    }

    // A 15 x 3 m label standing on its point, its picture 150 x 30 pixels; the anchor (position
    // plus the origin offset) is the world origin unless moved.
    KORAXAppLabel::LabelModelRecord& AddModel(int32_t kind, const char16_t* key = u"") {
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
        // The scene node the reload would have added for it.
        korax::host::SceneObject node;
        node.id = model.objectId;
        node.kind = korax::host::SceneObjectKind::ModelNode;
        node.node.name = GuidToString(model.objectId);
        host.State().scene.Add(std::move(node));
        Registry().AppendLabelModel(model);
        return Registry().labelModels.back();
    }

    // A signboard entry whose template is an unnamed node holding the 3 x 4 m rectangle, shown
    // as it is.
    static KORAXAppLabel::SignboardModelEntry QuadSignboard() {
        auto body = std::make_shared<SceneModelNode>();
        body->meshes.push_back(MakeLabelQuad(3.0, 4.0));
        KORAXAppLabel::SignboardModelEntry entry;
        entry.SetTemplate(CString(), std::move(body));
        entry.ShowTemplate();
        return entry;
    }

    const korax::host::SceneObject& Node(const KORAXAppLabel::LabelModelRecord& model) {
        return LabelSceneTest::Node(model.objectId);
    }
    size_t Transforms(const KORAXAppLabel::LabelModelRecord& model) {
        return LabelSceneTest::Transforms(model.objectId);
    }
    uint64_t CallsSinceMark(const char* operation) const { return host.JournalSince(mark).Count(operation); }

    // The projected height of the model's left edge under its placement, in pixels.
    double EdgePixels(const KORAXAppLabel::LabelModelRecord& model) {
        const AcGeMatrix3d& m = Node(model).transform;
        const AcGePoint3d bottom = Project(m * model.bottomLeft).screen;
        const AcGePoint3d top = Project(m * model.topLeft).screen;
        return (bottom.y - top.y) * 600.0;
    }

    // Every projection reports this depth; the screen point is the camera's own.
    void ReportDepth(double depth) {
        host.State().projection = [this, depth](const AcGePoint3d& world) {
            // A camera without axes has no point of its own: the view's centre stands in.
            korax::host::ProjectedPoint projected =
                korax::host::Project(camera, 800, 600, world)
                    .value_or(korax::host::ProjectedPoint{AcGePoint3d(0.5, 0.5, 0.5), 0.0});
            projected.depth = depth;
            return std::optional<korax::host::ProjectedPoint>(projected);
        };
    }

    size_t mark = 0;
};

TEST_F(LabelUpdateTest, TurnsEachLabelToTheCameraAndKeepsItsPictureHeightOnScreen) {
    const KORAXAppLabel::LabelModelRecord fixed = AddModel(0);
    ASSERT_TRUE(UpdateLabelModels(Registry()));

    // Camera at (0, -100, 0) looking along +y, z up: right (1, 0, 0), up (0, 0, 1), back (0, -1, 0).
    // The left edge, 3 m high at 100 m with a 90 degree view, is 9 pixels of 600: s = 30 / 9.
    const double s = 30.0 / 9.0;
    AcGeMatrix3d expected;
    expected.setCoordSystem(AcGePoint3d::kOrigin, AcGeVector3d(s, 0, 0), AcGeVector3d(0, 0, s),
                            AcGeVector3d(0, -s, 0));
    EXPECT_TRUE(Node(fixed).transform.isEqualTo(expected, AcGeTol(1e-9, 1e-9)));
    EXPECT_NEAR(EdgePixels(fixed), 30.0, 1e-9);

    // Twice as close, half the scale: the same height on screen.
    camera.eye = AcGePoint3d(0.0, -50.0, 0.0);
    ASSERT_TRUE(UpdateLabelModels(Registry()));
    EXPECT_NEAR(Node(fixed).transform(0, 0), s / 2.0, 1e-9);
    EXPECT_NEAR(EdgePixels(fixed), 30.0, 1e-9);
}

TEST_F(LabelUpdateTest, ALabelSeenFromStraightAboveLiesInTheViewPlane) {
    const KORAXAppLabel::LabelModelRecord fixed = AddModel(0);
    camera.eye = AcGePoint3d(0.0, 0.0, 100.0);
    camera.up = AcGeVector3d(0.0, 1.0, 0.0);
    ASSERT_TRUE(UpdateLabelModels(Registry()));
    AcGePoint3d origin;
    AcGeVector3d x, y, z;
    Node(fixed).transform.getCoordSystem(origin, x, y, z);
    EXPECT_TRUE(x.normal().isEqualTo(AcGeVector3d::kXAxis));
    EXPECT_TRUE(y.normal().isEqualTo(AcGeVector3d::kYAxis));
    EXPECT_TRUE(z.normal().isEqualTo(AcGeVector3d::kZAxis));
    EXPECT_TRUE(origin.isEqualTo(AcGePoint3d::kOrigin));
    EXPECT_NEAR(EdgePixels(fixed), 30.0, 1e-9);
}

TEST_F(LabelUpdateTest, TheDistanceRuleShowsHidesAndSkipsPlacement) {
    const struct {
        int32_t kind;
        bool limit;
        bool hidden;
        double depth;
        bool placed;
        std::optional<bool> nodeHidden;  // none: the node's flag is not touched
    } cases[] = {
        {0, true, false, 300.0, true, false},       {0, true, false, 301.0, false, true},
        {1, true, false, 300.0, true, false},       {1, true, false, 301.0, false, true},
        {1, true, true, 10.0, false, true},         {1, false, true, 10.0, true, std::nullopt},
        {0, false, false, 1e6, true, std::nullopt},
    };
    for (const auto& c : cases) {
        Registry().ClearLabelModels();
        KORAXAppLabel::LabelModelRecord& model = AddModel(c.kind);
        model.limitDistance = c.limit;
        model.hidden = c.hidden;
        const KORAXAppLabel::LabelModelRecord copy = model;
        host.State().scene.Find(copy.objectId)->hidden = !c.nodeHidden.value_or(false);  // so a change shows
        ReportDepth(c.depth);
        mark = host.Mark();
        ASSERT_TRUE(UpdateLabelModels(Registry()));
        const std::string what = "kind " + std::to_string(c.kind) + " depth " + std::to_string(c.depth);
        EXPECT_EQ(Transforms(copy), c.placed ? 1u : 0u) << what;
        EXPECT_EQ(CallsSinceMark("p4.ProjectPoint"), c.placed ? 3u : 1u) << what;
        if (c.nodeHidden) {
            EXPECT_EQ(Node(copy).hidden, *c.nodeHidden) << what;
        } else {
            EXPECT_EQ(CallsSinceMark("p5.SetObjectHidden"), 0u) << what;
        }
        // Only a fixed label with a limit takes its named model along.
        const auto models = host.JournalSince(mark).ModelHides();
        if (c.kind == 0 && c.limit) {
            ASSERT_EQ(models.size(), 1u) << what;
            EXPECT_EQ(models[0].name, u"园区.三维块标注组") << what;
            EXPECT_EQ(models[0].hidden, *c.nodeHidden) << what;
        } else {
            EXPECT_TRUE(models.empty()) << what;
        }
    }
}

TEST_F(LabelUpdateTest, RebuildsTheCurrentNodeOfEachSignboardFromItsTemplate) {
    const KORAXAppLabel::SignboardModelEntry entry = QuadSignboard();
    Registry().PutSignboardModel(u"{signboard}", entry);
    const KORAXAppLabel::LabelModelRecord board = AddModel(1, u"{signboard}");
    AddModel(0, u"{no such key}");
    const SceneModelNode before = Registry().FindSignboardModel(u"{signboard}")->CurrentNode();

    ASSERT_TRUE(UpdateLabelModels(Registry()));
    const KORAXAppLabel::SignboardModelEntry& updated = *Registry().FindSignboardModel(u"{signboard}");
    EXPECT_EQ(updated.TemplateNode(), entry.TemplateNode());
    const SceneModelNode template_ = updated.TemplateNode();
    const SceneMesh& from = template_.meshes[0];
    const SceneMesh& to = updated.CurrentNode().meshes[0];
    ASSERT_EQ(GetVertexCount(to), 4u);
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(GetVertex(to, i).position, Node(board).transform * GetVertex(from, i).position);
        EXPECT_EQ(GetVertex(to, i).normal, GetVertex(from, i).normal);
        EXPECT_EQ(GetVertex(to, i).u, GetVertex(from, i).u);
    }
    EXPECT_NE(updated.CurrentNode(), before);
    EXPECT_EQ(Registry().signboardModels.size(), 1u);
}

TEST_F(LabelUpdateTest, TheSignboardHoverListIsMadeFromTheLastUpdateWhenRead) {
    for (const char16_t* key : {u"{a}", u"{b}"}) {
        KORAXAppLabel::SignboardModelEntry entry;
        entry.hoverText = CString(u"提示") + key;
        Registry().PutSignboardModel(key, entry);
    }
    AddModel(0);
    const KORAXAppLabel::LabelModelRecord a = AddModel(1, u"{a}");
    const KORAXAppLabel::LabelModelRecord b = AddModel(1, u"{b}");
    ReportDepth(50.0);
    ASSERT_TRUE(UpdateLabelModels(Registry()));
    KORAXAppLabel::UpdateModelHoverList(Registry());
    ASSERT_EQ(Registry().hoverList.size(), 2u);
    EXPECT_EQ(Registry().hoverList.front().objectId, a.objectId);
    EXPECT_EQ(Registry().hoverList.front().hoverText, u"提示{a}");
    EXPECT_EQ(Registry().hoverList.back().objectId, b.objectId);
    EXPECT_EQ(Registry().hoverList.back().depth, 50.0);
    EXPECT_FALSE(Registry().hoverList.back().hidden);

    // Hidden by the option: the list goes, and the frame before does not bring it back.
    KORAXAppLabel::HideLabelModelsByOption(Registry());
    KORAXAppLabel::UpdateModelHoverList(Registry());
    EXPECT_TRUE(Registry().hoverList.empty());

    // Beyond their display distance the next frame keeps them, hidden.
    ReportDepth(400.0);
    ASSERT_TRUE(UpdateLabelModels(Registry()));
    KORAXAppLabel::UpdateModelHoverList(Registry());
    ASSERT_EQ(Registry().hoverList.size(), 2u);
    EXPECT_TRUE(Registry().hoverList.front().hidden && Registry().hoverList.back().hidden);
}

TEST_F(LabelUpdateTest, ModelsRebuiltDuringAHostCallKeepTheirOwnSignboardNodes) {
    const KORAXAppLabel::SignboardModelEntry entry = QuadSignboard();
    Registry().PutSignboardModel(u"{signboard}", entry);
    const KORAXAppLabel::LabelModelRecord board = AddModel(1, u"{signboard}");
    bool rebuilt = false;
    host.DuringCalls([&](const korax::host::JournalEntry& call) {
        if (call.operation != "p5.SetNodeTransform" || rebuilt) return;
        // The labels are built again with the same key: the new model has not been placed yet.
        rebuilt = true;
        Registry().ClearLabelModels();
        Registry().PutSignboardModel(u"{signboard}", entry);
        AddModel(1, u"{signboard}");
    });
    ASSERT_TRUE(UpdateLabelModels(Registry()));
    host.DuringCalls(nullptr);
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(Transforms(board), 1u);
    EXPECT_EQ(Registry().FindSignboardModel(u"{signboard}")->CurrentNode(), entry.TemplateNode());
    ASSERT_EQ(Registry().labelModels.size(), 1u);
    EXPECT_NE(Registry().labelModels[0].objectId, board.objectId);
}

TEST_F(LabelUpdateTest, AnUnreadableCameraOrAFailedProjectionSkipsOnlyThatLabel) {
    AddModel(0);
    const KORAXAppLabel::LabelModelRecord second = AddModel(1);
    const KORAXAppLabel::LabelModelRecord third = AddModel(1);

    host.Refuse("p2.GetViewCamera");
    EXPECT_TRUE(UpdateLabelModels(Registry()));
    EXPECT_EQ(CallsSinceMark("p4.ProjectPoint"), 0u);
    host.ClearFaults();

    // The first label makes projections 1 to 3; the second one's anchor is the 4th, its edge the
    // 5th and 6th. Whichever fails, that label keeps its placement and the third is placed.
    struct Case {
        uint64_t refused;
        bool visibilityDecided;
    };
    for (const Case c : {Case{4, false}, Case{5, true}}) {
        SCOPED_TRACE(c.refused);
        const size_t placedBefore = Transforms(third);
        const size_t hidesBefore = host.Journal().Ids("p5.SetObjectHidden").size();
        host.Refuse("p4.ProjectPoint", host.State().journal.Count("p4.ProjectPoint") + c.refused, 1);
        EXPECT_FALSE(UpdateLabelModels(Registry()));
        host.ClearFaults();
        EXPECT_EQ(Transforms(second), 0u);
        EXPECT_EQ(Transforms(third), placedBefore + 1);
        // The first and the third label are shown by their distance rule, and the second when its
        // anchor was projected.
        EXPECT_EQ(host.Journal().Ids("p5.SetObjectHidden").size() - hidesBefore,
                  c.visibilityDecided ? 3u : 2u);
    }
}

TEST_F(LabelUpdateTest, AnUndefinedPlacementKeepsThePreviousOne) {
    const KORAXAppLabel::LabelModelRecord fixed = AddModel(0);
    // Looking straight down with z up: no right axis.
    camera.eye = AcGePoint3d(0.0, 0.0, 100.0);
    ReportDepth(400.0);
    ASSERT_TRUE(UpdateLabelModels(Registry()));
    EXPECT_EQ(Transforms(fixed), 0u);
    EXPECT_TRUE(Node(fixed).hidden);  // visibility is still decided

    // An edge that projects to zero height.
    camera = ViewCamera();
    camera.eye = AcGePoint3d(0.0, -100.0, 0.0);
    camera.target = AcGePoint3d::kOrigin;
    host.State().projection = [](const AcGePoint3d&) {
        korax::host::ProjectedPoint projected;
        projected.screen.set(0.5, 0.5, 1.0);
        projected.depth = 1.0;
        return std::optional<korax::host::ProjectedPoint>(projected);
    };
    ASSERT_TRUE(UpdateLabelModels(Registry()));
    EXPECT_EQ(Transforms(fixed), 0u);
    EXPECT_FALSE(Node(fixed).hidden);
}

TEST_F(LabelUpdateTest, NeedsEveryServiceItCalls) {
    AddModel(0);
    for (int missing : {1, 2, 4, 5}) {
        HostInterfaceTable partial = host.Host().Table();
        if (missing == 1) partial.modelTree = nullptr;
        if (missing == 2) partial.view = nullptr;
        if (missing == 4) partial.screenObjects = nullptr;
        if (missing == 5) partial.sceneObjects = nullptr;
        EntryCommand command;
        command.code = 3;
        command.argument = &partial;
        ASSERT_TRUE(KORAXAPPEntryPoint(&command));
        mark = host.Mark();
        EXPECT_FALSE(UpdateLabelModels(Registry())) << missing;
        EXPECT_TRUE(host.JournalSince(mark).Calls().empty()) << missing;
    }
}

TEST_F(LabelUpdateTest, RunsOnTheNextFrameAfterAViewChangeInThreeDimensionalMode) {
    const KORAXAppLabel::LabelModelRecord fixed = AddModel(0);
    Listener().otherLabelMode = true;
    Listener().lastClientWidth = 800;  // as the last reload left it: the refresh pass stays light
    Listener().lastClientHeight = 600;
    ASSERT_TRUE(Send(0x60000001));  // nothing changed yet
    EXPECT_EQ(Transforms(fixed), 0u);
    ASSERT_TRUE(Send(0x60000008));
    ASSERT_TRUE(Send(0x60000001));
    EXPECT_EQ(Transforms(fixed), 1u);
    EXPECT_FALSE(Registry().sceneChanged);
}

}  // namespace
