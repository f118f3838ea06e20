#pragma once
// The stored layouts of the label record buffers, as field names and widths.
//
// Values are always decoded by the records themselves; these tables only say, for a buffer the
// record refused, at which field its bytes ran out.

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace korax::host {

enum class WireType { Int32, Double, Bool, Text };

struct LayoutField {
    const char* name;
    WireType type;
};

// Buffer order of the fixed label record and of the signboard record.
std::span<const LayoutField> FixedLabelLayout();
std::span<const LayoutField> SignboardLayout();

struct LayoutBreak {
    const LayoutField* field = nullptr;  // nullptr: every field fits
    size_t fieldOffset = 0;              // where that field starts in the buffer
};

// Walks the layout over `bytes` and reports the first field that does not fit. A text needs
// its flag byte, its 4-byte count and then that many bytes.
LayoutBreak FindLayoutBreak(std::span<const LayoutField> layout, const std::vector<unsigned char>& bytes);

}  // namespace korax::host
