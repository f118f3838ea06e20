#pragma once
// PlacedLabels: the labels placed in the view as picture objects, by a dense label id (0, 1, ...
// in append order until the table is cleared).
//
// Each label is kept in two parts with the same id: its record (PlacedLabelRecord: every fixed-size
// field, what a refresh pass reads) in one contiguous array, and its strings (PlacedLabelStrings)
// in a parallel array, so that a pass over the records reads memory in sequence and never touches
// a string it does not need. PlacedLabel is the whole label, as builders make it and as Label()
// gives it back.
//
// What a caller may rely on:
// - Ids run in append order; appending a label read from this table (Label) is safe.
// - Generation() changes at every append and clear. References to records and strings taken
//   before a host call are still valid after it exactly when Generation() is unchanged: a host
//   call may deliver messages that rebuild the labels (reload, start-up), which clear the table
//   and append anew.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/cstring.h"
#include "platform/geometry.h"
#include "platform/guid.h"
#include "plugin/records/field_count.h"
#include "plugin/state/hover_list.h"

namespace KORAXAppLabel {

// The two kinds of label. None marks a placed label not yet given one.
enum class LabelKind : int32_t {
    None = -1,
    FixedLabel = 0,
    Signboard = 1,
};

// The fixed-size fields of a placed label, what a refresh pass reads.
struct PlacedLabelRecord {
    LabelKind kind = LabelKind::None;
    int32_t mode = 7;      // placement mode handed to the host with the picture
    GUID objectId{};       // the host picture object
    AcGePoint3d position;  // anchor, document coordinates
    double maxDistance = 0.0;
    double width = 0.0;   // fraction of the view's width
    double height = 0.0;  // fraction of the view's height
    // Signboards: the slot of their hover entry (kNoHoverSlot when not known; the entry is then
    // found by objectId).
    uint32_t hoverSlot = kNoHoverSlot;
    bool limitDistance = false;
    bool hasNode = false;  // a named host model node follows the label's visibility
    bool hidden = false;   // hidden by a scene-tree command

    bool operator==(const PlacedLabelRecord&) const = default;
};

// The strings of a placed label.
struct PlacedLabelStrings {
    CString nodeName;
    CString groupName;  // signboards: their name field, matched by the switch commands
    CString text;

    bool operator==(const PlacedLabelStrings&) const = default;
};

// A label drawn as a view-anchored picture object, whole, as builders make it: its record and its
// strings. Every field is declared once, in one of the two parts, so the table keeps each field
// without a list of its own to forget one in.
struct PlacedLabel : PlacedLabelRecord, PlacedLabelStrings {
    int32_t reserved = 0;  // always 0; not kept by the table
};
// The two parts and reserved, nothing else: a field declared in PlacedLabel itself would not be
// kept.
static_assert(kFieldCount<PlacedLabel> == 3, "declare a placed label's field in its record or its strings");

class PlacedLabels {
  public:
    size_t size() const { return records_.size(); }
    bool empty() const { return records_.empty(); }
    // Appends the label (moved in, or a copy); returns the new label's id.
    uint32_t Append(PlacedLabel label);
    void clear();

    PlacedLabelRecord& Record(size_t id) { return records_[id]; }
    const PlacedLabelRecord& Record(size_t id) const { return records_[id]; }
    PlacedLabelStrings& Strings(size_t id) { return strings_[id]; }
    const PlacedLabelStrings& Strings(size_t id) const { return strings_[id]; }
    // Every record, by id.
    std::span<PlacedLabelRecord> Records() { return records_; }
    std::span<const PlacedLabelRecord> Records() const { return records_; }
    // The whole label, copied out.
    PlacedLabel Label(size_t id) const;
    PlacedLabel back() const { return Label(size() - 1); }

    uint64_t Generation() const { return generation_; }

  private:
    std::vector<PlacedLabelRecord> records_;
    std::vector<PlacedLabelStrings> strings_;
    uint64_t generation_ = 0;
};

}  // namespace KORAXAppLabel
