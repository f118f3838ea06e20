#pragma once
// The open documents' history: every change made to them, by the host or by the plug-in through
// the host, is one step that undo takes back and redo replays.
//
// What a caller may rely on:
// - A step keeps the nodes and the scene as they were before and after the change, so that undo
//   puts a document back exactly (saved again, it is the same file) and redo replays it. Steps are
//   kept as long as the process runs; recording a step drops the steps that were undone.
// - Record compares each document with what the stack last saw of it, so a change is recorded
//   however it was made; changes to several documents between two records are one step. Nothing
//   else (the picture library, the settings, the camera) is a document's change.
// - A document has unsaved edits when the steps done on it since it was opened or last saved
//   differ from those done when it was saved: undoing back to the saved state clears the mark.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "host/document/document.h"
#include "host/model/model_tree.h"

namespace korax::host {

class CommandStack {
  public:
    // Starts following an open document as it is now, which counts as saved.
    void Track(size_t document, const Document& opened);
    // One step for whatever changed in the open documents since the last record (documents not
    // followed yet are followed from now on). False when nothing changed.
    bool Record(const ModelTree& tree);
    // Takes back the last step (or replays the next one) in the model tree's documents; false when
    // there is none. The documents it changed, for the caller to announce.
    std::optional<std::vector<size_t>> Undo(ModelTree& tree);
    std::optional<std::vector<size_t>> Redo(ModelTree& tree);
    bool CanUndo() const { return done_ > 0; }
    bool CanRedo() const { return done_ < steps_.size(); }
    size_t UndoDepth() const { return done_; }
    size_t RedoDepth() const { return steps_.size() - done_; }

    // The document was written as it is now.
    void MarkSaved(size_t document);
    bool HasUnsavedEdits(size_t document) const;
    bool HasUnsavedEdits() const;  // in any open document

  private:
    // The top-level nodes [at, at + before.size()) became `after`; the scene changed when both
    // scenes are set.
    struct Change {
        size_t document = 0;
        size_t at = 0;
        std::vector<DocumentNode> before;
        std::vector<DocumentNode> after;
        std::optional<Scene> sceneBefore;
        std::optional<Scene> sceneAfter;
    };
    struct Step {
        uint64_t id = 0;
        std::vector<Change> changes;
    };
    struct Followed {
        Document seen;         // the document as the last step left it
        uint64_t savedAt = 0;  // the id of the last step done on it when it was saved (0: none)
        bool known = false;    // false: a document opened without Track, seen from its first Record
    };
    static std::optional<Change> Compare(size_t document, const Document& seen, const Document& now);
    void Apply(ModelTree& tree, const Change& change, bool forward);
    uint64_t LastStepOn(size_t document) const;

    std::vector<Followed> followed_;  // by document index
    std::vector<Step> steps_;
    size_t done_ = 0;  // steps_[0, done_) are done, the rest undone
    uint64_t nextId_ = 1;
};

}  // namespace korax::host
