#pragma once
// Label nodes of a document found by name, the way the host reports nodes: depth first, in
// document order.

#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/document/document.h"
#include "host/host_error.h"
#include "host/records/label_records.h"

namespace korax::host {

// Child indices from the document's top level down to a node.
using NodePath = std::vector<size_t>;

// Appends the path of every node of `kind` named `name` below `nodes`.
void FindLabelNodes(const std::vector<DocumentNode>& nodes, const std::string& name, RecordKind kind,
                    NodePath& path, std::vector<NodePath>& found);

// The nodes of `kind` that the names pick, in the names' order. Throws HostError for a name
// given twice or one that names no such node ("no <what> node is named '<name>'").
std::vector<NodePath> FindNamedLabelNodes(const Document& document, const std::vector<std::string>& names,
                                          RecordKind kind, const std::string& what);

// The node a path leads to.
DocumentNode& NodeAt(Document& document, const NodePath& path);

// The record a label node carries in its first buffer. Throws HostError ("the node '<name>' holds
// no <what> record") when it has none or it does not decode.
template <class Record>
Record DecodeNodeRecord(const DocumentNode& node, const std::string& what) {
    Record record;
    if (node.data.buffers.empty() || !record.SetDataFromBuffer(node.data.buffers[0]))
        throw HostError("the node '" + node.name + "' holds no " + what + " record");
    return record;
}

// True when a node anywhere below `nodes` has that name.
bool NameTaken(const std::vector<DocumentNode>& nodes, const std::string& name);

// The names of a document's nodes, for naming new ones. Signboards are keyed by node name in the
// plug-in, so names stay unique within a document: a default name gets " 2", " 3", … when taken;
// an explicit one that is taken is an error.
class NodeNames {
  public:
    explicit NodeNames(const Document& document);

    bool Taken(const std::string& name) const { return names_.count(name) != 0; }
    // Reserves and returns `requested` (HostError when taken), or when it is empty `fallback`
    // made unique.
    std::string Choose(const std::string& requested, const std::string& fallback);
    // A name that no node carries any more (a node renamed).
    void Release(const std::string& name) { names_.erase(name); }

  private:
    void Add(const std::vector<DocumentNode>& nodes);

    std::unordered_set<std::string> names_;
    std::unordered_map<std::string, int> nextNumber_;  // per fallback: the first number to try
};

// A label node as `doc add-fixed` and `doc add-signboard` make it: the record built from `fields`
// (absent keys keep the record's defaults) in its first buffer, the model type caption, the id
// given (a new one when empty) and a name from `names`: `requestedName`, or else `fallbackName`
// made unique (by default the record's text or name, or the caption when that is empty). Throws
// HostError for fields the record does not take.
DocumentNode MakeLabelNode(RecordKind kind, const Json& fields, NodeNames& names,
                           const std::string& requestedName = {}, std::string id = {},
                           const std::string& fallbackName = {});

// The default name of a label node whose record `buffer` was built from `fields`: the record's
// text (fixed labels) or name (signboards), or the model type caption when that is empty.
std::string LabelNodeFallbackName(RecordKind kind, const Json& fields,
                                  const std::vector<unsigned char>& buffer);

}  // namespace korax::host
