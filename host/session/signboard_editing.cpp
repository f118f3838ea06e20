/*
 * Carries signboard records between the plug-in's dialogs and the nodes of a document, for newly
 * drawn signboards and for placed ones. Both classes first do the work that can be refused,
 * encoding the record and reading its picture, into lists of their own, and change the document
 * only afterwards. For drawing, Take does the first part at each draw and Commit the second; for
 * editing, ForNodes loads the records, RunDialogs changes them in memory and Commit does both
 * parts. A Commit that stored something announces the document once, at its end.
 */
#include "host/session/signboard_editing.h"

#include <algorithm>
#include <optional>
#include <set>

#include "host/document/bounded_input.h"
#include "host/document/document_nodes.h"
#include "host/document/guid_text.h"
#include "host/host_error.h"
#include "host/records/label_records.h"
#include "host/session/fixed_label_editing.h"
#include "platform/paths.h"
#include "resource-manager/db_resource.h"

namespace korax::host {

namespace {

// Looked up on the first call and kept for the rest of the process, so the returned reference
// stays valid.
const std::string& SignboardCaption() {
    static const std::string caption = ModelTypeCaption(RecordKind::Signboard);
    return caption;
}

std::vector<unsigned char> Encode(const PicLabel& record) {
    std::vector<unsigned char> buffer;
    if (!record.GetDataIntoBuffer(buffer)) throw HostError("cannot encode the signboard: out of memory");
    return buffer;
}

}  // namespace

CString SignboardPicturePath(const PicLabel& record) {
    // A colon anywhere marks a full path, which is returned as it stands: "C:\pics\stop.png"
    // stays, while "stop.png" is put behind the library's picture folder.
    if (record.picture.Find(u':') >= 0) return record.picture;
    return KORAXResourceManager::CDBResource::GetItemPictureFolderFullPath() + u"\\" + record.picture;
}

std::vector<unsigned char> ReadSignboardPicture(const PicLabel& record) {
    const CString path = SignboardPicturePath(record);
    const std::string shown = "the picture '" + path.ToUtf8() + "'";
    // With an empty name the path built above would be the picture folder itself, so this case
    // gets its own message before the file system is asked.
    if (record.picture.IsEmpty()) throw HostError("the signboard names no picture");
    // A name relative to the library stays inside its picture folder.
    if (record.picture.Find(u':') < 0 && !IsContainedRelativePath(record.picture.View()))
        throw HostError(shown + " lies outside the library's picture folder");
    if (!PathFileExists(path.View())) throw HostError(shown + " is not a file");
    // The size limit is passed to the read, so it bounds what a record can pull into the document.
    const std::string bytes = ReadInputFile(ToNativePath(path.View()), kMaxPictureBytes, "the picture");
    if (bytes.empty()) throw HostError(shown + " is empty");
    return {bytes.begin(), bytes.end()};
}

// Called while the manager window is still running, so a HostError is turned into a refusal text
// and a false result instead of travelling up through the window's code.
bool SignboardDrawing::Take(const PicLabel& placed) {
    if (!document_) {
        refusals_.push_back("no document is open");
        return false;
    }
    try {
        // Encoding and reading finish before anything is appended, so a failure in either leaves
        // the earlier draws untouched and adds no half-filled entry.
        pending_.push_back(Pending{placed, Encode(placed), ReadSignboardPicture(placed)});
    } catch (const HostError& error) {
        refusals_.push_back(error.what());
        return false;
    }
    return true;
}

std::vector<StoredSignboard> SignboardDrawing::Commit() {
    std::vector<StoredSignboard> stored;
    if (pending_.empty()) return stored;
    for (Pending& pending : pending_) {
        const auto& nodes = host_.State().modelTree.Documents().at(*document_).document.nodes;
        // An unnamed signboard takes the name a fresh record has.
        const std::string base =
            (pending.record.name.IsEmpty() ? PicLabel().name : pending.record.name).ToUtf8();
        DocumentNode node;
        node.name = base;
        // The node list is fetched anew for each signboard, so names given earlier in this loop
        // count as taken. Two draws named "Stop" in a document without that name become "Stop" and
        // "Stop 2".
        for (int n = 2; NameTaken(nodes, node.name); ++n) node.name = base + " " + std::to_string(n);
        node.data.id = NewGuidText();
        node.data.text2 = SignboardCaption();
        // The order matters: the record must be buffer 0 and the picture buffer 1, as
        // SignboardEditing reads and replaces them by index.
        node.data.buffers.push_back(std::move(pending.buffer));
        node.data.buffers.push_back(std::move(pending.picture));
        // Must come before AddNode, which is given the node by move; its name cannot be relied on
        // afterwards.
        stored.push_back(StoredSignboard{node.name, pending.record});
        host_.State().modelTree.AddNode(*document_, std::move(node));
    }
    // Emptied so that a second Commit neither adds the same signboards again nor uses the buffers
    // moved out above.
    pending_.clear();
    AnnounceDocumentChange(host_);
    return stored;
}

SignboardEditing SignboardEditing::ForNodes(ReferenceHost& host, size_t document,
                                            const std::vector<std::string>& names) {
    SignboardEditing editing(host, document);
    if (names.empty()) throw HostError("no signboard to edit");
    const Document& doc = host.State().modelTree.Documents().at(document).document;
    // Nodes are remembered as index paths, not pointers, and looked up again at each use. The
    // paths, records and confirmed flags run in parallel: index i means the same node in all
    // three.
    editing.paths_ = FindNamedLabelNodes(doc, names, RecordKind::Signboard, "signboard");
    for (const auto& nodePath : editing.paths_) {
        editing.records_.push_back(DecodeNodeRecord<PicLabel>(editing.NodeAt(nodePath), "signboard"));
    }
    editing.confirmed_.assign(editing.records_.size(), false);
    return editing;
}

void SignboardEditing::RunDialogs(KORAXAppLabel::CLabelProc& proc, CWnd* parent) {
    for (size_t i = 0; i < records_.size(); ++i) {
        // The dialog works on a copy, so whatever it changed before being cancelled is dropped and
        // the loaded record stays.
        PicLabel record = records_[i];
        CString unused;
        if (!proc.EditPicLable(parent, &record, unused)) continue;
        records_[i] = record;
        confirmed_[i] = true;
    }
}

DocumentNode& SignboardEditing::NodeAt(const std::vector<size_t>& path) {
    // The qualified name is needed; a plain NodeAt here would find this member and hide the free
    // function.
    return korax::host::NodeAt(host_.State().modelTree.EditDocument(document_), path);
}

std::vector<StoredSignboard> SignboardEditing::Commit() {
    // Every buffer first, so that a failure leaves all nodes as they were.
    struct Change {
        size_t index;
        std::vector<unsigned char> buffer;
        std::optional<std::vector<unsigned char>> picture;
    };
    std::vector<Change> changes;
    std::vector<StoredSignboard> stored;
    for (size_t i = 0; i < paths_.size(); ++i) {
        if (!confirmed_[i]) continue;
        const DocumentNode& node = NodeAt(paths_[i]);
        PicLabel before;
        // The stored record is decoded again because records_ already holds the edited one, and
        // the old picture name is needed for the comparison below.
        before.SetDataFromBuffer(node.data.buffers[0]);
        Change change{i, Encode(records_[i]), std::nullopt};
        // A picture reselected in the dialog goes into the document too.
        if (records_[i].picture != before.picture) change.picture = ReadSignboardPicture(records_[i]);
        changes.push_back(std::move(change));
        stored.push_back(StoredSignboard{node.name, records_[i]});
    }
    if (changes.empty()) return stored;
    for (Change& change : changes) {
        auto& buffers = NodeAt(paths_[change.index]).data.buffers;
        buffers[0] = std::move(change.buffer);
        if (!change.picture) continue;
        // A node that held only its record grows to two buffers; one with more keeps them all,
        // since the size never shrinks here.
        buffers.resize(std::max<size_t>(buffers.size(), 2));
        buffers[1] = std::move(*change.picture);
    }
    AnnounceDocumentChange(host_);
    return stored;
}

}  // namespace korax::host
