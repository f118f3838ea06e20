/*
 * Converts a picture label to and from its stored byte record. The reader has nothing to tell
 * fields apart but their order, so both lists name the same eleven fields in the same sequence,
 * and a change to one must be made in the other.
 */
#include "plugin/records/label_decode.h"
#include "plugin/records/record_buffer.h"
#include "sdk/label_proc.h"

namespace KORAXAppLabel {

// The texts come first, then the size, then the position: not the declaration order.
bool CLabelProc::PicLabel::GetDataIntoBuffer(std::vector<unsigned char>& out) const {
    return records::EncodeRecord(out, [this](CDataBlockFile& file) {
        file.WriteValue(version);
        file.WriteValue(name);
        file.WriteValue(hintText);
        file.WriteValue(picture);
        file.WriteValue(height);
        file.WriteValue(width);
        file.WriteValue(x);
        file.WriteValue(y);
        file.WriteValue(z);
        file.WriteValue(limitDistance);
        file.WriteValue(maxDistance);
    });
}

bool CLabelProc::PicLabel::SetDataFromBuffer(const std::vector<unsigned char>& in) {
    return DecodePicLabel(in.data(), in.size(), *this);
}

// The chain stops at the first field that cannot be read. Fields before it already hold new values
// and later ones keep their old, so after false the label may be partly overwritten.
bool DecodePicLabel(const unsigned char* bytes, size_t size, CLabelProc::PicLabel& label) {
    return records::DecodeRecord(bytes, size, [&label](records::RecordReader& file) {
        return file.ReadValue(label.version) && file.ReadValue(label.name) &&
               file.ReadValue(label.hintText) && file.ReadValue(label.picture) &&
               file.ReadValue(label.height) && file.ReadValue(label.width) && file.ReadValue(label.x) &&
               file.ReadValue(label.y) && file.ReadValue(label.z) && file.ReadValue(label.limitDistance) &&
               file.ReadValue(label.maxDistance);
    });
}

}  // namespace KORAXAppLabel
