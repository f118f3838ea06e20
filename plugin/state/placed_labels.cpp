#include "plugin/state/placed_labels.h"

#include <utility>

namespace KORAXAppLabel {

namespace {

// The fixed-size fields, which PlacedLabel and PlacedLabelRecord name alike: one list for both
// directions.
template <typename To, typename From>
void CopyRecordFields(To& to, const From& from) {
    to.kind = from.kind;
    to.mode = from.mode;
    to.objectId = from.objectId;
    to.position = from.position;
    to.maxDistance = from.maxDistance;
    to.width = from.width;
    to.height = from.height;
    to.hoverSlot = from.hoverSlot;
    to.limitDistance = from.limitDistance;
    to.hasNode = from.hasNode;
    to.hidden = from.hidden;
}

}  // namespace

uint32_t PlacedLabels::Append(PlacedLabel label) {
    PlacedLabelRecord record;
    CopyRecordFields(record, label);
    // label is the caller's own value, never a reference into the arrays that grow below.
    PlacedLabelStrings strings{std::move(label.nodeName), std::move(label.groupName), std::move(label.text)};
    records_.push_back(record);
    strings_.push_back(std::move(strings));
    ++generation_;
    return static_cast<uint32_t>(records_.size() - 1);
}

void PlacedLabels::clear() {
    records_.clear();
    strings_.clear();
    ++generation_;
}

PlacedLabel PlacedLabels::Label(size_t id) const {
    const PlacedLabelStrings& strings = strings_[id];
    PlacedLabel label;
    CopyRecordFields(label, records_[id]);
    label.nodeName = strings.nodeName;
    label.groupName = strings.groupName;
    label.text = strings.text;
    return label;
}

}  // namespace KORAXAppLabel
