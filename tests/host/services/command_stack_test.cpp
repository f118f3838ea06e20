// The host's command stack on its own: the open documents' changes recorded as steps, taken back
// and replayed exactly, and the unsaved mark following the saved state.

#include "host/model/command_stack.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/document/document.h"
#include "host/document/guid_text.h"
#include "host/model/model_tree.h"
#include "host/records/label_records.h"

namespace korax::host {
namespace {

// Builds a label node around one encoded record. The id is made anew on each call, so two labels
// with equal text still differ in the saved JSON.
DocumentNode Label(const std::string& text, double x) {
    DocumentNode node;
    node.name = text;
    node.data.id = NewGuidText();
    node.data.text2 = ModelTypeCaption(RecordKind::Fixed);
    node.data.buffers.push_back(EncodeRecord(RecordKind::Fixed, Json{{"text", text}, {"x", x}}));
    return node;
}

// One building, four plain labels, then a group holding a single label. The tests lean on this
// shape: nodes[3] is the last plain label, nodes.back() is the group, and a full document has five
// top-level nodes.
Document Sample() {
    Document document;
    document.scene.buildings.push_back({"楼", {0, 0, 0}, {10, 10, 20}, "#b4b4b4"});
    for (const char* text : {"甲", "乙", "丙", "丁"}) document.nodes.push_back(Label(text, 1.0));
    DocumentNode group;
    group.name = "组";
    group.children.push_back(Label("戊", 2.0));
    document.nodes.push_back(std::move(group));
    return document;
}

// Turns a whole document into one string, so a single comparison covers everything that
// DocumentToJson writes, ids and scene included.
std::string Saved(const Document& document) {
    return DocumentToJson(document).dump();
}

class CommandStackTest : public ::testing::Test {
  protected:
    void SetUp() override { Open(Sample()); }
    // Adds first and tracks second: the index size() - 1 and the stored document that Track reads
    // exist only once the tree has taken the document over. The name uses the size before the
    // addition, giving doc0, doc1 and so on.
    void Open(Document document) {
        tree_.AddDocument("doc" + std::to_string(tree_.Documents().size()), std::move(document));
        stack_.Track(tree_.Documents().size() - 1, tree_.Documents().back().document);
    }
    // Changes the tree's document directly, behind the stack's back. The change becomes a step
    // only at the next Record call, so several edits before it form one step.
    Document& Edit(size_t index = 0) { return tree_.EditDocument(index); }
    const Document& Shown(size_t index = 0) const { return tree_.Documents()[index].document; }

    ModelTree tree_;
    CommandStack stack_;
};

TEST_F(CommandStackTest, UndoPutsEachKindOfChangeBackExactlyAndRedoReplaysIt) {
    struct Case {
        const char* what;
        std::function<void(Document&)> change;
    };
    // Each change takes a different place or shape: the end, a gap, a record, two distant nodes, a
    // nested node, the whole list, and the scene together with the nodes. The indexes hold because
    // every round starts from the sample again.
    const std::vector<Case> cases{
        {"a label added at the end", [](Document& d) { d.nodes.push_back(Label("新", 5.0)); }},
        {"a label removed between others", [](Document& d) { d.nodes.erase(d.nodes.begin() + 1); }},
        {"a record edited in the middle",
         [](Document& d) {
             // The new record has x but no text, so undo has to bring back a field that is gone as
             // well as the old value.
             d.nodes[2].data.buffers[0] = EncodeRecord(RecordKind::Fixed, Json{{"x", 9.0}});
         }},
        {"two labels far apart edited at once",
         [](Document& d) {
             // Nodes 0 and 3 change while 1 and 2 between them stay as they are, yet one Record
             // call must cover both.
             d.nodes[0].name = "甲 2";
             d.nodes[3].data.id = NewGuidText();
         }},
        {"a label inside a group removed", [](Document& d) { d.nodes.back().children.clear(); }},
        {"every label removed", [](Document& d) { d.nodes.clear(); }},
        {"the scene and a label changed",
         [](Document& d) {
             d.scene.buildings[0].max[2] = 30.0;
             // Inserting at the front shifts every later node by one, in the same step as the
             // scene's change.
             d.nodes.insert(d.nodes.begin(), Label("首", 0.0));
         }},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        const std::string before = Saved(Shown());
        each.change(Edit());
        const std::string after = Saved(Shown());
        ASSERT_TRUE(stack_.Record(tree_));
        ASSERT_TRUE(stack_.Undo(tree_));
        EXPECT_EQ(Saved(Shown()), before);
        ASSERT_TRUE(stack_.Redo(tree_));
        EXPECT_EQ(Saved(Shown()), after);
        // Takes the replayed change back, so that the next case starts from the sample and the
        // depth after the loop is 0.
        ASSERT_TRUE(stack_.Undo(tree_));
        EXPECT_FALSE(stack_.Record(tree_)) << "undo is no change of its own";
    }
    EXPECT_EQ(stack_.UndoDepth(), 0u);
}

TEST_F(CommandStackTest, StepsUndoInOrderAndANewStepDropsWhatWasUndone) {
    const std::string start = Saved(Shown());
    EXPECT_FALSE(stack_.Record(tree_)) << "nothing changed";
    // Goes round Open, so Track is never called for this document. The first Record only takes
    // note of it; the pop_back after that is its first step, and undoing it gives five nodes
    // again.
    tree_.AddDocument("unfollowed", Sample());
    EXPECT_FALSE(stack_.Record(tree_)) << "a document the stack was not told of is followed from now";
    tree_.EditDocument(1).nodes.pop_back();
    ASSERT_TRUE(stack_.Record(tree_));
    ASSERT_TRUE(stack_.Undo(tree_));
    EXPECT_EQ(tree_.Documents()[1].document.nodes.size(), 5u);
    EXPECT_FALSE(stack_.Undo(tree_));
    // states[i] is the document after i added labels. Two undos from states[3] therefore land on
    // states[1] and leave two steps to redo.
    std::vector<std::string> states{start};
    for (int i = 0; i < 3; ++i) {
        Edit().nodes.push_back(Label("第" + std::to_string(i), i));
        ASSERT_TRUE(stack_.Record(tree_));
        states.push_back(Saved(Shown()));
    }
    ASSERT_TRUE(stack_.Undo(tree_));
    ASSERT_TRUE(stack_.Undo(tree_));
    EXPECT_EQ(Saved(Shown()), states[1]);
    EXPECT_EQ(stack_.RedoDepth(), 2u);

    // A change recorded at states[1] replaces the two undone steps. What remains is the first
    // added label and this removal, so two more undos lead through states[1] to the start.
    Edit().nodes.erase(Edit().nodes.begin());
    ASSERT_TRUE(stack_.Record(tree_));
    EXPECT_FALSE(stack_.CanRedo()) << "the undone steps are gone";
    EXPECT_FALSE(stack_.Redo(tree_));
    ASSERT_TRUE(stack_.Undo(tree_));
    EXPECT_EQ(Saved(Shown()), states[1]);
    ASSERT_TRUE(stack_.Undo(tree_));
    EXPECT_EQ(Saved(Shown()), start);
    EXPECT_FALSE(stack_.CanUndo());
}

TEST_F(CommandStackTest, TheUnsavedMarkFollowsTheSavedStateAcrossUndoAndRedo) {
    // SetUp has already opened one document; this one gets index 1.
    Open(Sample());
    EXPECT_FALSE(stack_.HasUnsavedEdits()) << "documents as opened";
    Edit(0).nodes.pop_back();
    ASSERT_TRUE(stack_.Record(tree_));
    EXPECT_TRUE(stack_.HasUnsavedEdits(0));
    EXPECT_FALSE(stack_.HasUnsavedEdits(1)) << "the other document is untouched";

    stack_.MarkSaved(0);
    EXPECT_FALSE(stack_.HasUnsavedEdits());
    ASSERT_TRUE(stack_.Undo(tree_));
    EXPECT_TRUE(stack_.HasUnsavedEdits(0)) << "behind the saved state";
    ASSERT_TRUE(stack_.Redo(tree_));
    EXPECT_FALSE(stack_.HasUnsavedEdits(0)) << "back at it";

    // The two documents share one history. Document 1 is changed first and document 0 second, so
    // the first undo below touches document 0 and the second document 1.
    Edit(1).nodes.clear();
    ASSERT_TRUE(stack_.Record(tree_));
    Edit(0).nodes.clear();
    ASSERT_TRUE(stack_.Record(tree_));
    EXPECT_TRUE(stack_.HasUnsavedEdits(0));
    EXPECT_TRUE(stack_.HasUnsavedEdits(1));
    ASSERT_TRUE(stack_.Undo(tree_));
    EXPECT_FALSE(stack_.HasUnsavedEdits(0)) << "undone back to the saved state";
    EXPECT_TRUE(stack_.HasUnsavedEdits(1));
    ASSERT_TRUE(stack_.Undo(tree_));
    EXPECT_FALSE(stack_.HasUnsavedEdits());

    // Saved, then left for another branch: the saved state is out of reach until saved again.
    ASSERT_TRUE(stack_.Undo(tree_));
    // Document 0 is back at five nodes, while it was saved with four. Recording a sixth drops the
    // redo step that led to the four, so undoing it gives five again, which is still not what was
    // saved.
    Edit(0).nodes.push_back(Label("别", 3.0));
    ASSERT_TRUE(stack_.Record(tree_));
    EXPECT_TRUE(stack_.HasUnsavedEdits(0));
    ASSERT_TRUE(stack_.Undo(tree_));
    EXPECT_TRUE(stack_.HasUnsavedEdits(0)) << "the saved state had a label less";
}

}  // namespace
}  // namespace korax::host
