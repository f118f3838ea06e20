#pragma once
// The host's side of signboards, as the host application keeps them: a signboard is a document
// node of type "标识牌标注" whose first buffer is its record (GetDataIntoBuffer) and whose second
// buffer is a copy of its picture file, from which the plug-in restores a picture the library
// lacks. After a change the host announces the document (AnnounceDocumentChange) so that the
// plug-in rebuilds its labels.
//
// Pictures are named as the records name them: relative to the library's picture folder, or a
// full Windows path (one with ":").

#include <optional>
#include <string>
#include <vector>

#include "host/services/reference_host.h"
#include "sdk/label_proc.h"

namespace korax::host {

using PicLabel = KORAXAppLabel::CLabelProc::PicLabel;

struct StoredSignboard {
    std::string node;  // the node's name
    PicLabel record;
};

// The picture file of a record as a Windows path.
CString SignboardPicturePath(const PicLabel& record);
// The bytes of that file; throws HostError naming it when it cannot be read or is empty.
std::vector<unsigned char> ReadSignboardPicture(const PicLabel& record);

// Signboards the user draws into open document `document` while the library's manager window
// runs. Each draw is checked and kept at once (so that the draw command can answer); the nodes
// join the document together when Commit is called after the window has closed.
class SignboardDrawing {
  public:
    // `document`: none when no document is open, and every draw is refused.
    SignboardDrawing(ReferenceHost& host, std::optional<size_t> document)
        : host_(host), document_(document) {}

    // One draw command's record, already placed. False, with the reason in Refusals(), when there
    // is no document or the picture cannot be read.
    bool Take(const PicLabel& placed);
    const std::vector<std::string>& Refusals() const { return refusals_; }

    // Appends a node for each signboard taken, named after its record's name made unique in the
    // document with " 2", " 3", …, and announces the change when there was one. Returns them.
    std::vector<StoredSignboard> Commit();

  private:
    struct Pending {
        PicLabel record;
        std::vector<unsigned char> buffer;
        std::vector<unsigned char> picture;
    };
    ReferenceHost& host_;
    std::optional<size_t> document_;
    std::vector<Pending> pending_;
    std::vector<std::string> refusals_;
};

// Placed signboards of an open document edited in the plug-in's configuration dialog
// (CLabelProc::EditPicLable), one dialog after another in the order named.
class SignboardEditing {
  public:
    // The signboard nodes with these names (found at any depth). Throws HostError naming the
    // problem: no such node, a name given twice, a node whose first buffer holds no signboard.
    static SignboardEditing ForNodes(ReferenceHost& host, size_t document,
                                     const std::vector<std::string>& names);

    // Runs the dialog for each node with `parent` as owner; what was confirmed is kept.
    void RunDialogs(KORAXAppLabel::CLabelProc& proc, CWnd* parent);
    // For each node, whether its dialog was confirmed, in the order named.
    const std::vector<bool>& Confirmed() const { return confirmed_; }

    // Stores each confirmed record into its node, with a fresh copy of the picture when the
    // record names another one, then announces the change when there was one. Nothing is stored
    // when one picture cannot be read (HostError). Returns the nodes stored.
    std::vector<StoredSignboard> Commit();

  private:
    SignboardEditing(ReferenceHost& host, size_t document) : host_(host), document_(document) {}
    DocumentNode& NodeAt(const std::vector<size_t>& path);

    ReferenceHost& host_;
    size_t document_;
    std::vector<std::vector<size_t>> paths_;  // child indices from the document's top level
    std::vector<PicLabel> records_;           // as stored, then as edited
    std::vector<bool> confirmed_;
};

}  // namespace korax::host
