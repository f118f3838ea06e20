/*
 * Edits the label nodes of a document's tree by name and tells the host afterwards. Delete, paste
 * and move change the tree through the model tree's EditDocument or AddNode and then announce the
 * change; undo and redo reload the documents instead. A label's position lives inside its encoded
 * record, so moving one means decoding the first buffer, changing the anchor and encoding it
 * again. LabelDrag only keeps the state of the pointer gesture, from Press through Motion to
 * Release or Cancel, and leaves the document alone.
 */
#include "host/viewer/editing_commands.h"

#include <cstdlib>
#include <iterator>

#include "host/document/document_nodes.h"
#include "host/document/guid_text.h"
#include "host/host_error.h"
#include "host/records/label_records.h"
#include "host/services/optional_services.h"
#include "host/session/fixed_label_editing.h"
#include "sdk/label_proc.h"

namespace korax::host::viewer {

namespace {

using KORAXAppLabel::CLabelProc;

// The test for a buffer is also what lets WithRecord read buffers[0] unchecked, so call that only
// for nodes that pass here.
bool IsLabelNode(const DocumentNode& node) {
    return !node.data.buffers.empty() && KindOfCaption(node.data.text2).has_value();
}

// Calls `use` with the label node's record decoded; false when it does not decode.
template <typename Use>
bool WithRecord(const DocumentNode& node, Use use) {
    // The two kinds of record are different types, so the lambda is generic and `use` must compile
    // for both. When decoding fails, `use` is not called.
    auto run = [&](auto record) {
        if (!record.SetDataFromBuffer(node.data.buffers[0])) return false;
        use(record);
        return true;
    };
    if (KindOfCaption(node.data.text2) == RecordKind::Fixed) return run(CLabelProc::FixedLabel());
    return run(CLabelProc::PicLabel());
}

// Stores the record's anchor at `to`; a node whose record does not decode is left as it is.
void PlaceRecord(DocumentNode& node, const AcGePoint3d& to) {
    WithRecord(node, [&](auto record) {
        record.x = to.x, record.y = to.y, record.z = to.z;
        std::vector<unsigned char> buffer;
        // Encoding goes to a separate buffer that replaces the node's own only on success, so the
        // throw leaves the old record in place.
        if (!record.GetDataIntoBuffer(buffer)) throw HostError("cannot encode the label: out of memory");
        node.data.buffers[0] = std::move(buffer);
    });
}

// Moves the record's anchor by `shift`.
void ShiftRecord(DocumentNode& node, const AcGeVector3d& shift) {
    if (const auto anchor = LabelAnchorOf(node)) PlaceRecord(node, *anchor + shift);
}

template <typename Visit>
void ForEachNamedLabel(std::vector<DocumentNode>& nodes, const std::set<std::string>& names, Visit visit) {
    for (DocumentNode& node : nodes) {
        // The walk goes on below a matching label, so a named label nested in another is visited
        // too. `visit` may change a node but must not add or remove siblings, which would break
        // the loop over the vector.
        if (IsLabelNode(node) && names.count(node.name)) visit(node);
        ForEachNamedLabel(node.children, names, visit);
    }
}

size_t RemoveNamed(std::vector<DocumentNode>& nodes, const std::set<std::string>& names) {
    size_t removed = 0;
    for (auto node = nodes.begin(); node != nodes.end();) {
        if (IsLabelNode(*node) && names.count(node->name)) {
            // A label node's children go with it, as they came with it when it was reported.
            node = nodes.erase(node);
            // Only the matched node is counted; labels erased as its children do not add to the
            // number.
            ++removed;
            continue;
        }
        removed += RemoveNamed(node->children, names);
        ++node;
    }
    return removed;
}

void CollectNamed(const std::vector<DocumentNode>& nodes, const std::set<std::string>& names,
                  std::vector<DocumentNode>& found) {
    for (const DocumentNode& node : nodes) {
        if (IsLabelNode(node) && names.count(node.name)) {
            found.push_back(node);
            // The copy already holds the whole subtree, so descending further would collect a
            // named label below this one twice.
            continue;
        }
        CollectNamed(node.children, names, found);
    }
}

void Renew(DocumentNode& node, NodeNames& names) {
    node.name = names.Choose("", node.name);
    node.data.id = NewGuidText();
    node.feature.reset();
    // Children are renewed as well, since a pasted subtree must not share ids with the one it was
    // copied from.
    for (DocumentNode& child : node.children) Renew(child, names);
}

}  // namespace

std::optional<AcGePoint3d> LabelAnchorOf(const DocumentNode& node) {
    std::optional<AcGePoint3d> anchor;
    if (IsLabelNode(node))
        WithRecord(node, [&](const auto& record) { anchor = AcGePoint3d(record.x, record.y, record.z); });
    return anchor;
}

size_t DeleteLabels(ReferenceHost& host, size_t document, const std::set<std::string>& names) {
    const size_t removed = RemoveNamed(host.State().modelTree.EditDocument(document).nodes, names);
    // Nothing is announced when no name matched.
    if (removed) AnnounceDocumentChange(host);
    return removed;
}

std::vector<DocumentNode> CopyLabels(const Document& document, const std::set<std::string>& names) {
    std::vector<DocumentNode> copied;
    CollectNamed(document.nodes, names, copied);
    return copied;
}

std::vector<std::string> PasteLabels(ReferenceHost& host, size_t document,
                                     const std::vector<DocumentNode>& copied,
                                     const std::optional<AcGePoint3d>& at) {
    std::vector<std::string> pasted;
    if (copied.empty()) return pasted;
    // The names are gathered from the document before anything is added, and all copies are
    // renamed before the first AddNode; `doc` and `names` are not used after that.
    const Document& doc = host.State().modelTree.Documents().at(document).document;
    NodeNames names(doc);
    std::vector<DocumentNode> copies = copied;
    std::optional<AcGeVector3d> shift;
    // One shift serves all copies: with the first anchor at (10, 0, 0) and `at` at (15, 5, 0) it
    // is (5, 5, 0), so a second label at (20, 0, 0) lands at (25, 5, 0). If the first copy's
    // record gives no anchor, there is no shift and the copies keep their places.
    if (at)
        if (const auto first = LabelAnchorOf(copies.front())) shift = *at - *first;
    for (DocumentNode& node : copies) {
        Renew(node, names);
        if (shift) ShiftRecord(node, *shift);
        pasted.push_back(node.name);
    }
    for (DocumentNode& node : copies) host.State().modelTree.AddNode(document, std::move(node));
    AnnounceDocumentChange(host);
    return pasted;
}

bool MoveLabels(ReferenceHost& host, size_t document, const std::set<std::string>& names,
                const std::string& dragged, const AcGePoint3d& to) {
    Document& doc = host.State().modelTree.EditDocument(document);
    std::vector<DocumentNode> found;
    CollectNamed(doc.nodes, {dragged}, found);
    if (found.empty()) return false;
    const auto from = LabelAnchorOf(found.front());
    if (!from) return false;
    // The shift is measured before any record is written, because the loop below overwrites the
    // dragged label's anchor too.
    const AcGeVector3d shift = to - *from;
    std::set<std::string> moved = names;
    // The dragged label moves even if the caller's names leave it out.
    moved.insert(dragged);
    ForEachNamedLabel(doc.nodes, moved, [&](DocumentNode& node) {
        // The dragged label lands exactly on the point, whatever the sum's rounding.
        if (node.name == dragged)
            PlaceRecord(node, to);
        else
            ShiftRecord(node, shift);
    });
    AnnounceDocumentChange(host);
    return true;
}

std::optional<AcGePoint3d> ScenePointAt(HostState& state, POINT pixel) {
    const double width = state.environment.ViewWidth(), height = state.environment.ViewHeight();
    // Guards the divisions below. The fractions aim at pixel centres: pixel 0 of a view 800 wide
    // becomes 0.5 / 800 = 0.000625.
    if (width <= 0 || height <= 0) return std::nullopt;
    ScenePointService service(state);
    AcGePoint3d world;
    // The pixel's centre, as the pointer aims.
    if (!service.FindScenePoint((pixel.x + 0.5) / width, (pixel.y + 0.5) / height, GUID_NULL, world))
        return std::nullopt;
    // The service answers in world coordinates, whereas label records hold document coordinates,
    // which lack the origin offset.
    return world - state.modelTree.originOffset;
}

std::string UndoLastStep(ReferenceHost& host) {
    HostState& state = host.State();
    // With nothing to undo, the returned text says so and the documents are not reloaded;
    // RedoNextStep follows the same pattern.
    if (!state.commands.Undo(state.modelTree)) return "没有可撤销的操作";
    ReloadDocuments(host);
    return "已撤销";
}

std::string RedoNextStep(ReferenceHost& host) {
    HostState& state = host.State();
    if (!state.commands.Redo(state.modelTree)) return "没有可重做的操作";
    ReloadDocuments(host);
    return "已重做";
}

// Reaching the slop on either axis is enough: with a slop of 4, a move of (3, 3) is still a click
// and (4, 0) is a drag. Once dragging, it stays so even if the pointer comes back to its start. An
// empty label counts as no press.
bool LabelDrag::Motion(POINT at, int slop) {
    if (label_.empty()) return false;
    if (!dragging_ && (std::abs(at.x - from_.x) >= slop || std::abs(at.y - from_.y) >= slop))
        dragging_ = true;
    return dragging_;
}

// The label is copied out before the state is cleared. A press that never became a drag returns
// nothing, which lets the caller tell a click from a drop.
std::optional<std::string> LabelDrag::Release() {
    std::optional<std::string> dropped;
    if (dragging_) dropped = label_;
    label_.clear();
    dragging_ = false;
    return dropped;
}

bool LabelDrag::Cancel() {
    // Read before the reset below, which would otherwise make the answer false each time.
    const bool was = dragging_;
    label_.clear();
    dragging_ = false;
    return was;
}

}  // namespace korax::host::viewer
