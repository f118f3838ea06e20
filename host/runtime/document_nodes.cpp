/*
 * Finds nodes in a document's tree by name and kind and hands them out as index paths, which
 * NodeAt follows back to the node. A path stays right only while no sibling is inserted or removed
 * before any node along it.
 */
#include "host/runtime/document_nodes.h"

#include <set>

#include "host/host_error.h"

namespace korax::host {

// `path` is shared by the whole recursion and is back to its incoming value on return. A match
// does not stop the descent, so matching nodes beneath it are found too.
void FindLabelNodes(const std::vector<DocumentNode>& nodes, const std::string& name, RecordKind kind,
                    NodePath& path, std::vector<NodePath>& found) {
    const std::string caption = ModelTypeCaption(kind);
    for (size_t i = 0; i < nodes.size(); ++i) {
        path.push_back(i);
        // The kind is recognised by its caption in text2.
        if (nodes[i].name == name && nodes[i].data.text2 == caption) found.push_back(path);
        FindLabelNodes(nodes[i].children, name, kind, path, found);
        path.pop_back();
    }
}

std::vector<NodePath> FindNamedLabelNodes(const Document& document, const std::vector<std::string>& names,
                                          RecordKind kind, const std::string& what) {
    std::vector<NodePath> found;
    std::set<std::string> seen;
    for (const std::string& name : names) {
        if (!seen.insert(name).second) throw HostError("the node '" + name + "' is named twice");
        NodePath path;
        const size_t before = found.size();
        FindLabelNodes(document.nodes, name, kind, path, found);
        // An unchanged count means this name matched nothing; several matches are all kept.
        if (found.size() == before) throw HostError("no " + what + " node is named '" + name + "'");
    }
    return found;
}

// The path must hold at least one index, as the top level itself is not a node. An index out of
// range throws std::out_of_range.
DocumentNode& NodeAt(Document& document, const NodePath& path) {
    std::vector<DocumentNode>* level = &document.nodes;
    DocumentNode* node = nullptr;
    for (size_t index : path) {
        node = &level->at(index);
        level = &node->children;
    }
    return *node;
}

// Compares names whatever the node's kind, and stops at the first match.
bool NameTaken(const std::vector<DocumentNode>& nodes, const std::string& name) {
    for (const DocumentNode& node : nodes) {
        if (node.name == name || NameTaken(node.children, name)) return true;
    }
    return false;
}

}  // namespace korax::host
