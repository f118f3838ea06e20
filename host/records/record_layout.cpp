/*
 * Finds the field at which a label buffer runs short by stepping an offset through a table of
 * field widths. Values are not decoded; the only content read is a text's byte count, because it
 * decides where the next field starts. The spans and the field pointer in a result refer to static
 * tables, so they stay valid after the call.
 */
#include "host/records/record_layout.h"

#include <cstdint>

namespace korax::host {

namespace {

constexpr LayoutField kFixedLabel[] = {
    {"version", WireType::Int32},      {"x", WireType::Double},           {"y", WireType::Double},
    {"z", WireType::Double},           {"text", WireType::Text},          {"limitDistance", WireType::Bool},
    {"maxDistance", WireType::Double}, {"heightPixels", WireType::Int32}, {"factor", WireType::Double},
};

constexpr LayoutField kSignboard[] = {
    {"version", WireType::Int32},      {"name", WireType::Text},          {"hintText", WireType::Text},
    {"picture", WireType::Text},       {"height", WireType::Double},      {"width", WireType::Double},
    {"x", WireType::Double},           {"y", WireType::Double},           {"z", WireType::Double},
    {"limitDistance", WireType::Bool}, {"maxDistance", WireType::Double},
};

size_t FixedWidth(WireType type) {
    switch (type) {
        case WireType::Int32:
            return 4;
        case WireType::Double:
            return 8;
        case WireType::Bool:
            return 1;
        case WireType::Text:
            return 5;  // flag byte and count; the text itself follows
    }
    return 0;
}

}  // namespace

std::span<const LayoutField> FixedLabelLayout() {
    return kFixedLabel;
}
std::span<const LayoutField> SignboardLayout() {
    return kSignboard;
}

LayoutBreak FindLayoutBreak(std::span<const LayoutField> layout, const std::vector<unsigned char>& bytes) {
    size_t pos = 0;
    for (const LayoutField& field : layout) {
        size_t need = FixedWidth(field.type);
        // pos stays within the buffer, so this subtraction cannot wrap. With 30 bytes of a fixed
        // label, text starts at 28, finds 2 bytes where 5 are needed, and is reported at offset
        // 28.
        if (bytes.size() - pos < need) return {&field, pos};
        if (field.type == WireType::Text) {
            uint32_t count = uint32_t{bytes[pos + 1]} | uint32_t{bytes[pos + 2]} << 8 |
                             uint32_t{bytes[pos + 3]} << 16 | uint32_t{bytes[pos + 4]} << 24;
            // Comparing with what is left, instead of adding count to pos, keeps a huge count from
            // overflowing.
            if (bytes.size() - pos - need < count) return {&field, pos};
            need += count;
        }
        pos += need;
    }
    return {};
}

}  // namespace korax::host
