/*
 * Splits each whole label into a fixed-size record and a set of strings on the way in, and joins
 * the two again on the way out. Append and clear always change both arrays together, so one id
 * indexes either of them.
 */
#include "plugin/state/placed_labels.h"

#include <utility>

namespace KORAXAppLabel {

uint32_t PlacedLabels::Append(PlacedLabel label) {
    PlacedLabelRecord record;
    record.kind = label.kind;
    record.mode = label.mode;
    record.objectId = label.objectId;
    record.position = label.position;
    record.maxDistance = label.maxDistance;
    record.width = label.width;
    record.height = label.height;
    record.hoverSlot = label.hoverSlot;
    record.limitDistance = label.limitDistance;
    record.hasNode = label.hasNode;
    record.hidden = label.hidden;
    // label is the caller's own value, never a reference into the arrays that grow below.
    PlacedLabelStrings strings{std::move(label.nodeName), std::move(label.groupName), std::move(label.text)};
    records_.push_back(record);
    strings_.push_back(std::move(strings));
    ++generation_;
    // The size after the push gives the id, so the first label after a clear gets 1 - 1 = 0.
    return static_cast<uint32_t>(records_.size() - 1);
}

void PlacedLabels::clear() {
    records_.clear();
    strings_.clear();
    // Counts on instead of restarting: three appends, a clear and three more appends give 7, so a
    // refilled table of the same size still shows as changed.
    ++generation_;
}

// Needs id below size(); nothing checks it.
PlacedLabel PlacedLabels::Label(size_t id) const {
    const PlacedLabelRecord& record = records_[id];
    const PlacedLabelStrings& strings = strings_[id];
    PlacedLabel label;
    label.kind = record.kind;
    label.objectId = record.objectId;
    label.position = record.position;
    label.limitDistance = record.limitDistance;
    label.maxDistance = record.maxDistance;
    label.mode = record.mode;
    label.hasNode = record.hasNode;
    label.nodeName = strings.nodeName;
    label.groupName = strings.groupName;
    label.text = strings.text;
    label.width = record.width;
    label.height = record.height;
    label.hidden = record.hidden;
    label.hoverSlot = record.hoverSlot;
    return label;
}

}  // namespace KORAXAppLabel
