#pragma once
// Label nodes of a document found by name, the way the host reports nodes: depth first, in
// document order.

#include <cstddef>
#include <string>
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

}  // namespace korax::host
