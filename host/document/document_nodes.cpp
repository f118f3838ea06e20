/*
 * Finds label nodes by name and makes new ones whose names do not clash. A search yields paths of
 * child indices, which are later turned back into nodes; a path holds only while no node before it
 * on its levels is added or removed. New nodes take their names from a set filled once from the
 * document, so a name given to a node by other means is unknown to it.
 */
#include "host/document/document_nodes.h"

#include <set>

#include "host/document/guid_text.h"
#include "host/host_error.h"

namespace korax::host {

// `path` is a working stack shared by the whole recursion: each index is pushed before its node is
// looked at and popped afterwards, so it returns as it came. The first child of the third
// top-level node is found as {2, 0}. A match does not stop the descent, so matches nested inside
// it follow it.
void FindLabelNodes(const std::vector<DocumentNode>& nodes, const std::string& name, RecordKind kind,
                    NodePath& path, std::vector<NodePath>& found) {
    const std::string caption = ModelTypeCaption(kind);
    for (size_t i = 0; i < nodes.size(); ++i) {
        path.push_back(i);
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
        // Comparing sizes shows whether this name added anything. Several nodes with the same name
        // are all kept.
        const size_t before = found.size();
        FindLabelNodes(document.nodes, name, kind, path, found);
        if (found.size() == before) throw HostError("no " + what + " node is named '" + name + "'");
    }
    return found;
}

// The path must hold at least one index, since `node` is set only inside the loop. An index beyond
// its level makes `at` throw std::out_of_range.
DocumentNode& NodeAt(Document& document, const NodePath& path) {
    std::vector<DocumentNode>* level = &document.nodes;
    DocumentNode* node = nullptr;
    for (size_t index : path) {
        node = &level->at(index);
        level = &node->children;
    }
    return *node;
}

bool NameTaken(const std::vector<DocumentNode>& nodes, const std::string& name) {
    for (const DocumentNode& node : nodes) {
        if (node.name == name || NameTaken(node.children, name)) return true;
    }
    return false;
}

NodeNames::NodeNames(const Document& document) {
    Add(document.nodes);
}

void NodeNames::Add(const std::vector<DocumentNode>& nodes) {
    for (const DocumentNode& node : nodes) {
        names_.insert(node.name);
        Add(node.children);
    }
}

std::string NodeNames::Choose(const std::string& requested, const std::string& fallback) {
    if (!requested.empty()) {
        if (!names_.insert(requested).second)
            throw HostError("a node named '" + requested + "' already exists");
        return requested;
    }
    if (names_.insert(fallback).second) return fallback;
    // Many labels of one text count on from where the last one stopped.
    int& number = nextNumber_.try_emplace(fallback, 2).first->second;
    std::string name;
    do {
        name = fallback + " " + std::to_string(number++);
    } while (!names_.insert(name).second);
    return name;
}

// A text given but empty counts as given, so it leads to the caption and not to the record's
// default.
std::string LabelNodeFallbackName(RecordKind kind, const Json& fields,
                                  const std::vector<unsigned char>& buffer) {
    const char* key = kind == RecordKind::Fixed ? "text" : "name";
    // The record's default when the fields leave it out.
    std::string name = fields.contains(key) ? fields[key].get<std::string>()
                                            : DecodeRecord(kind, buffer)[key].get<std::string>();
    return name.empty() ? ModelTypeCaption(kind) : name;
}

DocumentNode MakeLabelNode(RecordKind kind, const Json& fields, NodeNames& names,
                           const std::string& requestedName, std::string id,
                           const std::string& fallbackName) {
    DocumentNode node;
    // Encoding comes before naming: if it throws, no name has been reserved, and the fallback name
    // may have to be read from this buffer.
    node.data.buffers.push_back(EncodeRecord(kind, fields));
    node.name = names.Choose(requestedName, fallbackName.empty()
                                                ? LabelNodeFallbackName(kind, fields, node.data.buffers[0])
                                                : fallbackName);
    node.data.id = id.empty() ? NewGuidText() : std::move(id);
    node.data.text2 = ModelTypeCaption(kind);
    return node;
}

}  // namespace korax::host
