#pragma once
// How an imported label carries its group: a fixed label in its node name, "三维块标注组.<group>.
// <text>" (the plug-in takes the part before the last "." of a name holding "三维块标注" as the
// group), a signboard in its record's name (which the plug-in's switches match).

#include <string>

#include "host/document/document.h"
#include "host/records/label_records.h"

namespace korax::host::gis {

// The node name of a fixed label of `group`; dots of the text would move the group's end, so
// they become "_" in the name (the label shows its record's text, untouched).
std::string GroupedFixedLabelName(const std::string& group, const std::string& text);

// The group of a label node whose decoded record is `record`, as GroupedFixedLabelName and the
// import gave it; for other fixed-label names the plug-in's group, for signboards the record's name.
std::string LabelGroup(const DocumentNode& node, RecordKind kind, const Json& record);

}  // namespace korax::host::gis
