#pragma once
// The host's side of editing fixed labels, as the host application does it: it fills one record
// for the label nodes the user chose, lets the plug-in's dialog edit it (CLabelProc::
// EditFixedLabel), stores each node's record back (GetDataIntoBuffer) and announces the changed
// document so that the plug-in rebuilds its labels.
//
// Several labels edited at once: x, y, z and maxDistance that differ between them are carried as
// GetMutiDoubleValue() and a text that differs as GetMutiStrValue(); whatever comes back as that
// marker keeps each label's own value. The limit flag the dialog opens with is the first label's,
// and the one confirmed applies to all. Fields the dialog does not show keep each label's own.

#include <string>
#include <vector>

#include "host/services/reference_host.h"
#include "sdk/label_proc.h"

namespace korax::host {

using FixedLabel = KORAXAppLabel::CLabelProc::FixedLabel;

// The text a new label starts with: the dialog's own default.
inline constexpr char16_t kNewLabelText[] = u"未命名";

// The record shown for labels edited together. `labels` must not be empty.
FixedLabel CombineFixedLabels(const std::vector<FixedLabel>& labels);
// One label after the dialog confirmed `edited` (which started as CombineFixedLabels).
FixedLabel ApplyFixedLabelEdit(const FixedLabel& own, const FixedLabel& edited);

// What the host does when a person changed a document's label nodes: the change becomes a step of
// the host's command stack, then the documents are reloaded (ReloadDocuments).
void AnnounceDocumentChange(ReferenceHost& host);
// What the host sends when a document's label nodes changed (also by undo and redo): the scene
// starts again (SceneStartup, which empties the plug-in's node lists), every label node of every
// open document is reported (ModelNodeReported), and the document is reloaded (ReloadPending,
// DocumentReload).
void ReloadDocuments(ReferenceHost& host);

struct StoredLabel {
    std::string node;  // the node's name
    FixedLabel record;
};

class FixedLabelEditing {
  public:
    // The fixed label nodes of open document `document` with these names (found at any depth).
    // Throws HostError naming the problem: no such node, a name given twice, a node whose first
    // buffer holds no fixed label.
    static FixedLabelEditing ForNodes(ReferenceHost& host, size_t document,
                                      const std::vector<std::string>& names);
    // A new label for open document `document`, in a node named `name` (empty: after the label's
    // text, made unique in the document with " 2", " 3", …). Throws HostError when `name` is taken.
    static FixedLabelEditing ForNewLabel(ReferenceHost& host, size_t document, std::string name);

    const FixedLabel& Shown() const { return shown_; }
    // Lets the user edit the record in the plug-in's dialog, with `proc` picking points. True on
    // OK; then Edited() holds what came back.
    bool RunDialog(KORAXAppLabel::CLabelProc& proc);
    const FixedLabel& Edited() const { return edited_; }
    // After OK: stores each label's record into its node (a new node for a new label) and
    // announces the change. Returns the labels as stored.
    std::vector<StoredLabel> Commit();

  private:
    FixedLabelEditing(ReferenceHost& host, size_t document) : host_(host), document_(document) {}
    DocumentNode& NodeAt(const std::vector<size_t>& path);

    ReferenceHost& host_;
    size_t document_;
    std::vector<std::vector<size_t>> paths_;  // child indices from the document's top level
    std::vector<FixedLabel> labels_;
    std::string newName_;
    bool adding_ = false;
    FixedLabel shown_;
    FixedLabel edited_;
};

}  // namespace korax::host
