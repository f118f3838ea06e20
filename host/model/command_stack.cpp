/*
 * Keeps a private copy of each followed document and turns its differences from the live one into
 * steps that can be applied in either direction. Recording, undo and redo all bring that copy
 * along with the model tree, so the next comparison finds only newer edits. Step ids, rather than
 * positions in the history, decide whether a document still matches its saved state.
 */
#include "host/model/command_stack.h"

#include <algorithm>
#include <iterator>

namespace korax::host {

namespace {

void Splice(std::vector<DocumentNode>& nodes, size_t at, size_t count, const std::vector<DocumentNode>& put) {
    nodes.erase(nodes.begin() + long(at), nodes.begin() + long(at + count));
    nodes.insert(nodes.begin() + long(at), put.begin(), put.end());
}

}  // namespace

void CommandStack::Track(size_t document, const Document& opened) {
    // Growing the list may leave entries for lower indexes that aren't known yet; Record starts
    // following those when it meets them.
    if (followed_.size() <= document) followed_.resize(document + 1);
    followed_[document] = Followed{opened, LastStepOn(document), true};
}

std::optional<CommandStack::Change> CommandStack::Compare(size_t document, const Document& seen,
                                                          const Document& now) {
    // Only the run of top-level nodes between the unchanged ones at either end is kept: an added,
    // removed or edited label costs its own nodes, not the document's.
    const std::vector<DocumentNode>& was = seen.nodes;
    const std::vector<DocumentNode>& is = now.nodes;
    size_t head = 0;
    while (head < was.size() && head < is.size() && was[head] == is[head]) ++head;
    // The tail may not reach into the head, or repeated nodes would count twice: from [A, A] to
    // [A], head is 1 and tail 0, so one A is removed at 1. From [A, B] to [A, X, B], head and tail
    // are both 1, and X replaces nothing at 1.
    size_t tail = 0;
    while (tail < was.size() - head && tail < is.size() - head &&
           was[was.size() - 1 - tail] == is[is.size() - 1 - tail])
        ++tail;
    const bool sceneChanged = !(seen.scene == now.scene);
    if (head == was.size() && head == is.size() && !sceneChanged) return std::nullopt;
    Change change;
    change.document = document;
    change.at = head;
    change.before.assign(was.begin() + long(head), was.end() - long(tail));
    change.after.assign(is.begin() + long(head), is.end() - long(tail));
    // Both scenes are set together; Apply tests only the first before it reads either.
    if (sceneChanged) change.sceneBefore = seen.scene, change.sceneAfter = now.scene;
    return change;
}

bool CommandStack::Record(const ModelTree& tree) {
    const auto& documents = tree.Documents();
    Step step;
    for (size_t i = 0; i < documents.size(); ++i) {
        if (i >= followed_.size() || !followed_[i].known) {
            Track(i, documents[i].document);
            continue;
        }
        std::optional<Change> change = Compare(i, followed_[i].seen, documents[i].document);
        if (!change) continue;
        Document& seen = followed_[i].seen;
        // Replaying the change on the copy makes it equal to the live document without copying all
        // the nodes again.
        Splice(seen.nodes, change->at, change->before.size(), change->after);
        if (change->sceneAfter) seen.scene = *change->sceneAfter;
        step.changes.push_back(std::move(*change));
    }
    if (step.changes.empty()) return false;
    step.id = nextId_++;
    // Ids aren't reused when undone steps are dropped. Saved at step 2, undone and edited anew, a
    // document has last step 3, so it still counts as unsaved.
    steps_.erase(steps_.begin() + long(done_), steps_.end());
    steps_.push_back(std::move(step));
    done_ = steps_.size();
    return true;
}

// The position and count fit only a document that equals the followed copy, so edits not yet
// recorded must be recorded before an undo or redo. The copy gets the same replacement, or the
// next Record would take the undo itself for a new edit.
void CommandStack::Apply(ModelTree& tree, const Change& change, bool forward) {
    const std::vector<DocumentNode>& from = forward ? change.before : change.after;
    const std::vector<DocumentNode>& to = forward ? change.after : change.before;
    tree.ReplaceNodes(change.document, change.at, from.size(), to);
    Document& seen = followed_.at(change.document).seen;
    Splice(seen.nodes, change.at, from.size(), to);
    if (change.sceneBefore) {
        const Scene& scene = forward ? *change.sceneAfter : *change.sceneBefore;
        tree.EditDocument(change.document).scene = scene;
        seen.scene = scene;
    }
}

std::optional<std::vector<size_t>> CommandStack::Undo(ModelTree& tree) {
    if (!CanUndo()) return std::nullopt;
    // Lowering the count first makes it the index of the step to take back, which stays in the
    // list for Redo.
    const Step& step = steps_[--done_];
    std::vector<size_t> documents;
    for (auto change = step.changes.rbegin(); change != step.changes.rend(); ++change) {
        Apply(tree, *change, false);
        documents.push_back(change->document);
    }
    return documents;
}

std::optional<std::vector<size_t>> CommandStack::Redo(ModelTree& tree) {
    if (!CanRedo()) return std::nullopt;
    const Step& step = steps_[done_++];
    std::vector<size_t> documents;
    for (const Change& change : step.changes) {
        Apply(tree, change, true);
        documents.push_back(change.document);
    }
    return documents;
}

// Searches only the steps that are done, newest first; 0 can't be mistaken for a step, as ids
// start at 1.
uint64_t CommandStack::LastStepOn(size_t document) const {
    for (size_t i = done_; i-- > 0;) {
        const auto& changes = steps_[i].changes;
        if (std::any_of(changes.begin(), changes.end(),
                        [&](const Change& change) { return change.document == document; }))
            return steps_[i].id;
    }
    return 0;
}

void CommandStack::MarkSaved(size_t document) {
    if (document < followed_.size()) followed_[document].savedAt = LastStepOn(document);
}

bool CommandStack::HasUnsavedEdits(size_t document) const {
    return document < followed_.size() && followed_[document].savedAt != LastStepOn(document);
}

bool CommandStack::HasUnsavedEdits() const {
    for (size_t i = 0; i < followed_.size(); ++i)
        if (HasUnsavedEdits(i)) return true;
    return false;
}

}  // namespace korax::host
