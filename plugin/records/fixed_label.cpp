/*
 * Converts a fixed label to its stored bytes and back. Writing and reading pass the same nine
 * fields in the same order through the shared record helpers, and since numbers carry no tag, that
 * order is the format.
 */
#include "plugin/records/label_decode.h"
#include "plugin/records/record_buffer.h"
#include "sdk/label_proc.h"

namespace KORAXAppLabel {

bool CLabelProc::FixedLabel::GetDataIntoBuffer(std::vector<unsigned char>& out) const {
    return records::EncodeRecord(out, [this](CDataBlockFile& file) {
        // Each field's type picks the overload and thereby its stored width. The results can be
        // ignored because a typed write returns true or raises.
        file.WriteValue(version);
        file.WriteValue(x);
        file.WriteValue(y);
        file.WriteValue(z);
        file.WriteValue(text);
        file.WriteValue(limitDistance);
        file.WriteValue(maxDistance);
        file.WriteValue(heightPixels);
        file.WriteValue(factor);
    });
}

bool CLabelProc::FixedLabel::SetDataFromBuffer(const std::vector<unsigned char>& in) {
    return DecodeFixedLabel(in.data(), in.size(), *this);
}

bool DecodeFixedLabel(const unsigned char* bytes, size_t size, CLabelProc::FixedLabel& label) {
    return records::DecodeRecord(bytes, size, [&label](records::RecordReader& file) {
        // The chain stops at the first field that cannot be read; those before it are already
        // overwritten in the label.
        return file.ReadValue(label.version) && file.ReadValue(label.x) && file.ReadValue(label.y) &&
               file.ReadValue(label.z) && file.ReadValue(label.text) && file.ReadValue(label.limitDistance) &&
               file.ReadValue(label.maxDistance) && file.ReadValue(label.heightPixels) &&
               file.ReadValue(label.factor);
    });
}

}  // namespace KORAXAppLabel
