// The viewer's editing commands without a window: the real plug-in in the reference host, a small
// document with a building, and what delete, paste and move leave in the document and in the
// plug-in's labels, undone and redone through the host's command stack.

#include "host/viewer/editing_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "host/document/document.h"
#include "host/document/guid_text.h"
#include "host/picking/view_projection.h"
#include "host/records/label_records.h"
#include "host/reports/label_census.h"
#include "host/services/reference_host.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace korax::host::viewer {
namespace {

// Runs the editing commands on a host with the plug-in loaded and checks both the document,
// compared as JSON text, and the labels counted in the host's state. SetUp opens a document with
// two labels at the top level and one inside a group, and keeps its JSON as the baseline. Each
// fixture test makes one edit that takes effect, looks at the result, and lets ExpectUndoAndRedo
// go back to the baseline and forward again. LabelDrag is tested by itself on pixel positions.
constexpr uint32_t kWidth = 800, kHeight = 600;

// The name and the record's text start out equal, so a test can tell which of them a command
// changed. No z is given; the tests read it back as 0.
DocumentNode Fixed(const std::string& text, double x, double y) {
    DocumentNode node;
    node.name = text;
    node.data.id = NewGuidText();
    node.data.text2 = ModelTypeCaption(RecordKind::Fixed);
    node.data.buffers.push_back(EncodeRecord(RecordKind::Fixed, Json{{"text", text}, {"x", x}, {"y", y}}));
    return node;
}

class EditingCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::WriteText(home_.path() / "Config.ini", "[Options]\r\nShowOtherLabelMode=0\r\n");
        HostConfig config;
        config.home = home_.path();
        config.offerServices = true;
        host_ = std::make_unique<ReferenceHost>(config);
        ASSERT_TRUE(host_->LoadPlugin(test::PluginFile()));
        host_->StartScene();
        host_->ResizeView(kWidth, kHeight);
        Document document;
        // The footprint runs from (10, 30) to (50, 70) with the top at 18, so (30, 50, 18) is the
        // middle of the roof.
        document.scene.buildings.push_back({"库", {10, 30, 0}, {50, 70, 18}, "#a7b8c8"});
        document.nodes.push_back(Fixed("甲", 0, 0));
        DocumentNode group;
        group.name = "组";
        group.children.push_back(Fixed("乙", 20, -10));
        document.nodes.push_back(std::move(group));
        document.nodes.push_back(Fixed("丙", -20, 5));
        // Only this label has a feature source, so that the paste test can see that a copy drops
        // it.
        document.nodes[0].feature = FeatureSource{"pois.geojson", "pois", 7};
        host_->OpenDocument(std::move(document), (home_.path() / "doc.kxdoc.json").string());
        // Taken from the opened document, not from the one built above, so whatever opening
        // changes is part of the baseline.
        original_ = Saved();
    }
    std::string Saved() const { return DocumentToJson(Shown()).dump(); }
    // The reference leads into the host's own tree. Take node references after an edit, since an
    // edit can move the nodes.
    const Document& Shown() const { return host_->State().modelTree.Documents()[0].document; }
    size_t LabelsShown() const { return TakeLabelCensus(host_->State()).labels.size(); }
    // Undo, then redo: the document is as it was before and then after, and the plug-in follows.
    void ExpectUndoAndRedo(size_t labelsAfter) {
        // Call this with exactly one step on the stack. It ends with the step redone, so the
        // caller's later checks see the edited document.
        const std::string after = Saved();
        EXPECT_EQ(LabelsShown(), labelsAfter);
        EXPECT_EQ(UndoLastStep(*host_), "已撤销");
        EXPECT_EQ(Saved(), original_);
        EXPECT_EQ(LabelsShown(), 3u);
        EXPECT_FALSE(host_->State().commands.HasUnsavedEdits());
        EXPECT_EQ(RedoNextStep(*host_), "已重做");
        EXPECT_EQ(Saved(), after);
        EXPECT_EQ(LabelsShown(), labelsAfter);
        EXPECT_TRUE(host_->State().commands.HasUnsavedEdits());
        EXPECT_EQ(host_->State().commands.UndoDepth(), 1u) << "one step";
    }
    static AcGePoint3d AnchorOf(const DocumentNode& node) { return *LabelAnchorOf(node); }

    // Declared before the host, so the folder is removed only after the host is destroyed.
    test::TempFolder home_;
    std::unique_ptr<ReferenceHost> host_;
    std::string original_;
};

TEST_F(EditingCommandsTest, DeleteRemovesTheNamedLabelsAtAnyDepthInOneStep) {
    EXPECT_EQ(LabelsShown(), 3u);
    EXPECT_EQ(DeleteLabels(*host_, 0, {"乙", "丙", "组"}), 2u) << "the group is no label";
    // The three top-level nodes become two: 丙 is gone, while the group stays although its only
    // label was deleted.
    ASSERT_EQ(Shown().nodes.size(), 2u);
    EXPECT_TRUE(Shown().nodes[1].children.empty());
    ExpectUndoAndRedo(1);
    EXPECT_EQ(DeleteLabels(*host_, 0, {"无"}), 0u);
    EXPECT_EQ(host_->State().commands.UndoDepth(), 1u) << "deleting nothing is no step";
}

TEST_F(EditingCommandsTest, PastedCopiesAreNewLabelsAtThePointKeepingTheirPlacesToEachOther) {
    const auto copied = CopyLabels(Shown(), {"甲", "乙"});
    ASSERT_EQ(copied.size(), 2u);
    // The first copied label lands on the point and the second keeps its offset from it: 乙 was at
    // (20, -10) from 甲, so it goes to (120, 90).
    const auto names = PasteLabels(*host_, 0, copied, AcGePoint3d(100, 100, 0));
    ASSERT_EQ(names, (std::vector<std::string>{"甲 2", "乙 2"}));
    ASSERT_EQ(Shown().nodes.size(), 5u);
    // Copies are appended at the top level, even that of 乙, whose original is inside the group.
    const DocumentNode& first = Shown().nodes[3];
    const DocumentNode& second = Shown().nodes[4];
    EXPECT_NE(first.data.id, Shown().nodes[0].data.id);
    EXPECT_FALSE(first.feature) << "a new import of the data updates the original only";
    EXPECT_EQ(AnchorOf(first), AcGePoint3d(100, 100, 0));
    EXPECT_EQ(AnchorOf(second), AcGePoint3d(120, 90, 0));
    EXPECT_EQ(DecodeRecord(RecordKind::Fixed, first.data.buffers[0])["text"], "甲") << "the text is kept";
    ExpectUndoAndRedo(5);
}

TEST_F(EditingCommandsTest, ALabelDroppedOnTheRoofStandsOnTheScenePointThere) {
    const ViewCamera& camera = host_->State().camera;
    const auto roof = Project(camera, kWidth, kHeight, AcGePoint3d(30, 50, 18));
    ASSERT_TRUE(roof && roof->depth > 0);
    // Project gives fractions of the view, scaled here to whole pixels. The rounding shifts the
    // point sideways, hence the tolerance of 1 in x, while z stays exact on the flat roof.
    const POINT pixel{int(roof->screen.x * kWidth), int(roof->screen.y * kHeight)};
    const auto point = ScenePointAt(host_->State(), pixel);
    ASSERT_TRUE(point);
    EXPECT_NEAR(point->z, 18.0, 1e-9) << "the roof, not the ground or the label standing there";
    EXPECT_NEAR(point->x, 30.0, 1.0);

    // 甲 is the label held, so it lands on the point itself, and 丙 moves by the same shift.
    ASSERT_TRUE(MoveLabels(*host_, 0, {"甲", "丙"}, "甲", *point));
    EXPECT_EQ(AnchorOf(Shown().nodes[0]), *point);
    const AcGePoint3d other = AnchorOf(Shown().nodes[2]);
    EXPECT_NEAR(other.x, point->x - 20, 1e-9);
    EXPECT_NEAR(other.z, point->z, 1e-9);
    EXPECT_EQ(AnchorOf(Shown().nodes[1].children[0]), AcGePoint3d(20, -10, 0)) << "not selected";
    ExpectUndoAndRedo(3);
    EXPECT_FALSE(MoveLabels(*host_, 0, {}, "组", *point));

    // Nothing under a pixel above the horizon.
    EXPECT_FALSE(ScenePointAt(host_->State(), POINT{int(kWidth / 2), 0}));
}

TEST(LabelDragTest, APressBecomesADragBeyondTheSlopAndEscapeCancelsIt) {
    LabelDrag drag;
    drag.Press("甲", POINT{100, 100});
    // The pointer is about 3.6 pixels from the press, within the slop of 5; the next drag goes 6
    // pixels and passes it.
    EXPECT_FALSE(drag.Motion(POINT{103, 98}, 5)) << "within the slop it is a click";
    EXPECT_FALSE(drag.Release()) << "a click drops nothing";
    drag.Press("甲", POINT{100, 100});
    EXPECT_TRUE(drag.Motion(POINT{100, 106}, 5));
    EXPECT_EQ(drag.Release(), "甲");
    EXPECT_FALSE(drag.Pressed());
    drag.Press("甲", POINT{100, 100});
    drag.Motion(POINT{140, 100}, 5);
    EXPECT_TRUE(drag.Cancel());
    EXPECT_FALSE(drag.Release()) << "the button let go after Escape drops nothing";
}

}  // namespace
}  // namespace korax::host::viewer
