/*
 * Builds the node names that file a fixed label under its group, and reads the group back from a
 * label.
 */
#include "host/gis/label_groups.h"

namespace korax::host::gis {

namespace {

constexpr const char* kGroupMarker = "三维块标注";
constexpr const char* kGroupPrefix = "三维块标注组.";

}  // namespace

std::string GroupedFixedLabelName(const std::string& group, const std::string& text) {
    std::string name = kGroupPrefix + group + ".";
    for (char c : text) name += c == '.' ? '_' : c;
    return name;
}

std::string LabelGroup(const DocumentNode& node, RecordKind kind, const Json& record) {
    if (kind == RecordKind::Signboard) return record["name"].get<std::string>();
    // Cutting at the last dot keeps dots inside the group: "三维块标注组.a.b.Main_1" gives "三维块标注组.a.b",
    // then "a.b" once the prefix is gone.
    const size_t dot = node.name.rfind('.');
    if (node.name.find(kGroupMarker) == std::string::npos || dot == std::string::npos) return "";
    std::string group = node.name.substr(0, dot);
    const std::string prefix = kGroupPrefix;
    if (group.rfind(prefix, 0) == 0 && group.size() > prefix.size()) group.erase(0, prefix.size());
    return group;
}

}  // namespace korax::host::gis
