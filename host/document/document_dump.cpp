/*
 * Prints a document in two forms, as lines of text on a stream and as one JSON value. Both walk
 * the node tree depth first and send each node through the same decoding step, so they agree on
 * which nodes are label nodes and which records fail. A failure is kept as a text beside the node
 * instead of ending the listing. One counter, handed down the recursion by reference, adds up the
 * failures at every depth.
 */
#include "host/document/document_dump.h"

#include <algorithm>
#include <optional>
#include <string>

#include "host/host_error.h"
#include "host/records/label_records.h"

namespace korax::host {

namespace {

// What a label node holds once its record is decoded (or why it could not be).
struct NodeRecord {
    // Empty for a node that is no label node; then the other two members stay empty as well. With
    // a kind set, either `record` holds the decoded fields or `error` says why there are none.
    std::optional<RecordKind> kind;
    std::optional<Json> record;
    std::string error;
};

// The caption is looked up first, so a node that is no label node is never blamed for having no
// buffer. Only HostError is turned into an error text; any other exception passes through to the
// caller.
NodeRecord DecodeNode(const DocumentNode& node) {
    NodeRecord result;
    result.kind = KindOfCaption(node.data.text2);
    if (!result.kind) return result;
    if (node.data.buffers.empty()) {
        result.error = "no record buffer";
        return result;
    }
    try {
        result.record = DecodeRecord(*result.kind, node.data.buffers[0]);
    } catch (const HostError& e) {
        result.error = e.what();
    }
    return result;
}

// Goes through the JSON writer so that numbers look the same in both listings: 400 comes out as
// "400.0", and a value that is not finite as "null".
std::string Number(double value) {
    return Json(value).dump();
}

// JSON escaping keeps a text with line breaks on its one line. Bytes that are not valid UTF-8 are
// replaced, because the writer's default is to throw on them.
std::string Quoted(const std::string& text) {
    return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string Point(const std::array<double, 3>& p) {
    return "(" + Number(p[0]) + ", " + Number(p[1]) + ", " + Number(p[2]) + ")";
}

// `label` is the node's place counted from 1 at each level, such as "2.1" for the first child of
// the second top-level node. Nested nodes are not indented further, so the label alone shows the
// depth. `undecodable` is only added to, never reset.
void DumpNode(const DocumentNode& node, const std::string& label, std::ostream& out, size_t& undecodable) {
    const std::string indent = "    ";
    out << "node " << label << ": " << Quoted(node.name) << " [" << node.data.text2 << "] id " << node.data.id
        << "\n";
    // Fields at their default value are left out. The `int{}` is needed because a uint8_t would be
    // streamed as a character.
    if (node.flag != 0) out << indent << "flag: " << int{node.flag} << "\n";
    if (node.flags4 != std::array<uint8_t, 4>{}) {
        out << indent << "flags4: " << int{node.flags4[0]} << " " << int{node.flags4[1]} << " "
            << int{node.flags4[2]} << " " << int{node.flags4[3]} << "\n";
    }
    if (!node.records.empty()) out << indent << "records: " << node.records.size() << " of 200 bytes\n";
    if (!node.data.text1.empty()) out << indent << "text1: " << Quoted(node.data.text1) << "\n";
    if (node.data.value != 0) out << indent << "value: " << node.data.value << "\n";

    NodeRecord decoded = DecodeNode(node);
    // How many of the leading buffers the lines above the final buffer loop account for; that loop
    // lists the rest by size. A decoded signboard with three buffers gets 2 here, so only "buffer
    // 2" is listed.
    size_t explained = 0;
    if (!decoded.kind) {
        out << indent << "(not a label node)\n";
    } else if (!decoded.record) {
        ++undecodable;
        // The error line speaks for the first buffer, if there is one, so it is not listed again
        // by size.
        explained = node.data.buffers.empty() ? 0 : 1;
        out << indent << "record: " << decoded.error << "\n";
    } else {
        explained = 1;
        // The values are lined up in a column after the longest key. With keys of 4 and 6
        // characters the width is 6, so the shorter key gets 6 + 1 - 4 = 3 spaces after its colon
        // and the longer one gets 1.
        size_t width = 0;
        for (auto it = decoded.record->begin(); it != decoded.record->end(); ++it)
            width = std::max(width, it.key().size());
        for (auto it = decoded.record->begin(); it != decoded.record->end(); ++it) {
            out << indent << it.key() << ":" << std::string(width + 1 - it.key().size(), ' ')
                << it.value().dump(-1, ' ', false, Json::error_handler_t::replace) << "\n";
        }
        const char* unseen = *decoded.kind == RecordKind::Fixed ? "text" : "picture";
        if ((*decoded.record)[unseen].get<std::string>().empty()) {
            out << indent << "(empty " << unseen << ": the label is never shown)\n";
        }
    }
    // Comparing an empty optional with a value gives false, so nodes without a kind need no test
    // of their own. The picture is reported even when the record did not decode, as it sits in a
    // buffer of its own.
    if (decoded.kind == RecordKind::Signboard && node.data.buffers.size() > 1) {
        out << indent << "picture file: " << node.data.buffers[1].size() << " bytes embedded\n";
        explained = 2;
    }
    for (size_t i = explained; i < node.data.buffers.size(); ++i) {
        out << indent << "buffer " << i << ": " << node.data.buffers[i].size() << " bytes\n";
    }
    if (!node.data.children.empty()) out << indent << "data children: " << node.data.children.size() << "\n";
    if (node.feature) {
        out << indent << "imported from: " << (node.feature->data.empty() ? "" : node.feature->data + ", ")
            << "layer " << Quoted(node.feature->layer) << ", feature " << node.feature->fid << "\n";
    }
    for (size_t i = 0; i < node.children.size(); ++i) {
        DumpNode(node.children[i], label + "." + std::to_string(i + 1), out, undecodable);
    }
}

// A label node gets either "record" or "error", and a node of another type gets neither. Flags,
// opaque records and further buffers appear only in the text listing.
Json NodeJson(const DocumentNode& node, size_t& undecodable) {
    Json out = Json::object();
    out["name"] = node.name;
    out["type"] = node.data.text2;
    out["id"] = node.data.id;
    NodeRecord decoded = DecodeNode(node);
    if (decoded.record) {
        out["record"] = *decoded.record;
    } else if (decoded.kind) {
        ++undecodable;
        out["error"] = decoded.error;
    }
    if (node.feature) {
        Json feature = Json::object();
        feature["data"] = node.feature->data;
        feature["layer"] = node.feature->layer;
        feature["fid"] = node.feature->fid;
        out["feature"] = std::move(feature);
    }
    if (decoded.kind == RecordKind::Signboard) {
        // Written for every signboard, with 0 when there is no second buffer, so a script can rely
        // on the key whenever the type is a signboard.
        out["pictureBytes"] = node.data.buffers.size() > 1 ? node.data.buffers[1].size() : 0;
    }
    if (!node.children.empty()) {
        Json children = Json::array();
        for (const auto& child : node.children) children.push_back(NodeJson(child, undecodable));
        out["children"] = std::move(children);
    }
    return out;
}

}  // namespace

size_t DumpDocument(const Document& document, std::ostream& out,
                    const std::function<std::string(const std::string&)>& describeCrs) {
    const GroundGrid& g = document.scene.ground;
    out << "scene: ground " << Number(g.size) << " m square around (" << Number(g.centerX) << ", "
        << Number(g.centerY) << ") at z " << Number(g.z) << ", grid every " << Number(g.spacing) << " m; "
        << document.scene.buildings.size() << " building(s)\n";
    for (const Building& b : document.scene.buildings) {
        out << "building " << Quoted(b.name) << ": " << Point(b.min) << " to " << Point(b.max) << ", "
            << b.color << "\n";
    }
    // An empty std::function tests as false, and then the definition is printed just as it is
    // stored.
    if (const auto& georef = document.scene.georef) {
        out << "georeference: " << (describeCrs ? describeCrs(georef->crs) : georef->crs) << ", origin E "
            << Number(georef->origin[0]) << ", N " << Number(georef->origin[1]) << ", H "
            << Number(georef->origin[2]) << "\n";
    } else {
        out << "coordinates: local (no georeference)\n";
    }
    // Counts the top-level nodes only, while the returned failure count covers the nested ones
    // too.
    out << "nodes: " << document.nodes.size() << "\n";
    size_t undecodable = 0;
    for (size_t i = 0; i < document.nodes.size(); ++i) {
        DumpNode(document.nodes[i], std::to_string(i + 1), out, undecodable);
    }
    return undecodable;
}

DocumentJson DumpDocumentJson(const Document& document, size_t& undecodable) {
    // The recursion only adds to the counter, so it has to start from zero here whatever the
    // caller passed in.
    undecodable = 0;
    Json out = Json::object();
    out["scene"] = SceneToJson(document.scene);
    Json nodes = Json::array();
    for (const auto& node : document.nodes) nodes.push_back(NodeJson(node, undecodable));
    out["nodes"] = std::move(nodes);
    return out;
}

}  // namespace korax::host
