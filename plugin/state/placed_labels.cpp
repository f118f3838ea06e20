#include "plugin/state/placed_labels.h"

#include <utility>

namespace KORAXAppLabel {

uint32_t PlacedLabels::Append(PlacedLabel label) {
    // label is the caller's own value, never a reference into the arrays that grow below.
    records_.push_back(static_cast<const PlacedLabelRecord&>(label));
    strings_.push_back(std::move(static_cast<PlacedLabelStrings&>(label)));
    ++generation_;
    return static_cast<uint32_t>(records_.size() - 1);
}

void PlacedLabels::clear() {
    records_.clear();
    strings_.clear();
    // Counts on instead of restarting: three appends, a clear and three more appends give 7, so a
    // refilled table of the same size still shows as changed.
    ++generation_;
}

PlacedLabel PlacedLabels::Label(size_t id) const {
    return PlacedLabel{records_[id], strings_[id]};
}

}  // namespace KORAXAppLabel
