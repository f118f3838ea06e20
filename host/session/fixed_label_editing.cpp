/*
 * Carries one edit of fixed labels from a document through the dialog and back. ForNodes or
 * ForNewLabel fills the labels' own records and the single record shown; RunDialog must then
 * answer true before Commit, because Commit applies the record that RunDialog stored. The object
 * holds a reference to the host, a document index and child-index paths, so the host must outlive
 * it and the document's tree must keep its shape until Commit. Commit ends with one entry on the
 * command stack and a reload.
 */
#include "host/session/fixed_label_editing.h"

#include <functional>
#include <set>

#include "host/document/document_nodes.h"
#include "host/document/guid_text.h"
#include "host/host_error.h"
#include "host/records/label_records.h"

namespace korax::host {

namespace {

using KORAXAppLabel::CLabelProc;

const std::string& FixedCaption() {
    static const std::string caption = ModelTypeCaption(RecordKind::Fixed);
    return caption;
}

// Walks the tree depth first. A node whose text2 is a model type is reported and its children are
// not visited; any other node is treated as a group and searched further.
void ReportLabelNodes(ReferenceHost& host, const std::vector<DocumentNode>& nodes) {
    for (const DocumentNode& node : nodes) {
        if (host.State().modelTree.IsModelType(node.data.text2)) {
            // Lives only for this turn of the loop, so the pointer delivered is good only during
            // the call.
            SceneModelNode scene = ToSceneModelNode(node);
            host.Deliver(HostMessageCode::ModelNodeReported, &scene);
        } else {
            ReportLabelNodes(host, node.children);
        }
    }
}

std::vector<unsigned char> Encode(const FixedLabel& label) {
    std::vector<unsigned char> buffer;
    if (!label.GetDataIntoBuffer(buffer)) throw HostError("cannot encode the fixed label: out of memory");
    return buffer;
}

}  // namespace

FixedLabel CombineFixedLabels(const std::vector<FixedLabel>& labels) {
    const double various = CLabelProc::GetMutiDoubleValue();
    // front() needs at least one label. Fields not merged below, such as limitDistance, stay the
    // first label's.
    FixedLabel shown = labels.front();
    // Cleared for the dialog only: ApplyFixedLabelEdit never reads this field from the edited
    // record, so each label keeps its own flag.
    shown.positionFixed = false;
    auto merge = [various](double& shownValue, double value) {
        // NaN never equals itself, so it is shown as various too, and kept.
        if (!(value == shownValue)) shownValue = various;
    };
    // Once a field holds the marker it stays so: x values 1, 2, 1 give 1, then the marker, and the
    // last 1 differs from the marker and sets it again.
    for (const FixedLabel& label : labels) {
        merge(shown.x, label.x);
        merge(shown.y, label.y);
        merge(shown.z, label.z);
        merge(shown.maxDistance, label.maxDistance);
        if (label.text != shown.text) shown.text = CLabelProc::GetMutiStrValue();
    }
    return shown;
}

FixedLabel ApplyFixedLabelEdit(const FixedLabel& own, const FixedLabel& edited) {
    const double various = CLabelProc::GetMutiDoubleValue();
    // With an own x of 5, an edited marker gives 5 and an edited 7 gives 7. The comparison is
    // exact, so the marker has to come back unchanged.
    auto choose = [various](double ownValue, double editedValue) {
        return editedValue == various ? ownValue : editedValue;
    };
    // Starting from the label's own record preserves every field that is not assigned below.
    FixedLabel result = own;
    result.x = choose(own.x, edited.x);
    result.y = choose(own.y, edited.y);
    result.z = choose(own.z, edited.z);
    if (edited.text != CLabelProc::GetMutiStrValue()) result.text = edited.text;
    // A flag has no marker for "various", so the confirmed value replaces each label's own.
    result.limitDistance = edited.limitDistance;
    result.maxDistance = choose(own.maxDistance, edited.maxDistance);
    return result;
}

void AnnounceDocumentChange(ReferenceHost& host) {
    // Records the tree as it now stands, so call this only after the change has been made.
    host.State().commands.Record(host.State().modelTree);
    ReloadDocuments(host);
}

void ReloadDocuments(ReferenceHost& host) {
    // Has to come first: starting the scene empties the plug-in's node lists, which would lose
    // nodes reported earlier. For the same reason all open documents are reported again, not only
    // the changed one.
    host.StartScene();
    for (const OpenDocument& open : host.State().modelTree.Documents())
        ReportLabelNodes(host, open.document.nodes);
    host.Deliver(HostMessageCode::ReloadPending);
    host.Deliver(HostMessageCode::DocumentReload);
}

FixedLabelEditing FixedLabelEditing::ForNodes(ReferenceHost& host, size_t document,
                                              const std::vector<std::string>& names) {
    FixedLabelEditing editing(host, document);
    if (names.empty()) throw HostError("no label to edit");
    const Document& doc = host.State().modelTree.Documents().at(document).document;
    editing.paths_ = FindNamedLabelNodes(doc, names, RecordKind::Fixed, "fixed label");
    for (const auto& nodePath : editing.paths_) {
        // labels_ runs parallel to paths_: entry i of one belongs to entry i of the other, and
        // Commit relies on it.
        editing.labels_.push_back(DecodeNodeRecord<FixedLabel>(editing.NodeAt(nodePath), "fixed label"));
    }
    editing.shown_ = CombineFixedLabels(editing.labels_);
    return editing;
}

FixedLabelEditing FixedLabelEditing::ForNewLabel(ReferenceHost& host, size_t document, std::string name) {
    FixedLabelEditing editing(host, document);
    const Document& doc = host.State().modelTree.Documents().at(document).document;
    // An empty name is settled in Commit, since it comes from the text the user has yet to enter.
    // A given name is checked here only, so no other node may take it before Commit.
    if (!name.empty() && NameTaken(doc.nodes, name))
        throw HostError("a node named '" + name + "' already exists");
    editing.adding_ = true;
    editing.newName_ = std::move(name);
    FixedLabel label;
    label.text = kNewLabelText;
    editing.labels_.push_back(label);
    editing.shown_ = label;
    return editing;
}

bool FixedLabelEditing::RunDialog(CLabelProc& proc) {
    // The dialog works on a copy, so cancelling leaves shown_ and edited_ as they were, and
    // running it again starts from shown_.
    FixedLabel record = shown_;
    CString unused;
    if (!proc.EditFixedLabel(nullptr, &record, unused)) return false;
    edited_ = record;
    return true;
}

DocumentNode& FixedLabelEditing::NodeAt(const std::vector<size_t>& path) {
    // Qualified because the member of the same name hides the free function.
    return korax::host::NodeAt(host_.State().modelTree.EditDocument(document_), path);
}

std::vector<StoredLabel> FixedLabelEditing::Commit() {
    std::vector<StoredLabel> stored;
    if (adding_) {
        const FixedLabel label = ApplyFixedLabelEdit(labels_.front(), edited_);
        DocumentNode node;
        node.name = newName_;
        if (node.name.empty()) {
            const std::string base = label.text.ToUtf8();
            const auto& nodes = host_.State().modelTree.Documents().at(document_).document.nodes;
            node.name = base;
            // Counts up from 2 until a name is free: if "Door" and "Door 2" are taken, the node
            // becomes "Door 3".
            for (int n = 2; NameTaken(nodes, node.name); ++n) node.name = base + " " + std::to_string(n);
        }
        node.data.id = NewGuidText();
        node.data.text2 = FixedCaption();
        node.data.buffers.push_back(Encode(label));
        // Copies the name before the node is moved into the tree on the next line.
        stored.push_back(StoredLabel{node.name, label});
        host_.State().modelTree.AddNode(document_, std::move(node));
    } else {
        // Every buffer first, so that a failure leaves all nodes as they were.
        std::vector<std::vector<unsigned char>> buffers;
        for (size_t i = 0; i < paths_.size(); ++i) {
            stored.push_back(StoredLabel{NodeAt(paths_[i]).name, ApplyFixedLabelEdit(labels_[i], edited_)});
            buffers.push_back(Encode(stored.back().record));
        }
        // Only moves finished buffers into place. buffers[0] exists in each node because ForNodes
        // decoded its record from there.
        for (size_t i = 0; i < paths_.size(); ++i) NodeAt(paths_[i]).data.buffers[0] = std::move(buffers[i]);
    }
    // Called once for the whole commit, so several labels edited together become a single step of
    // the command stack.
    AnnounceDocumentChange(host_);
    return stored;
}

}  // namespace korax::host
