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
    return records::DecodeRecord(in, [this](CDataBlockFile& file) {
        return file.ReadValue(version) && file.ReadValue(name) && file.ReadValue(hintText) &&
               file.ReadValue(picture) && file.ReadValue(height) && file.ReadValue(width) &&
               file.ReadValue(x) && file.ReadValue(y) && file.ReadValue(z) && file.ReadValue(limitDistance) &&
               file.ReadValue(maxDistance);
    });
}

}  // namespace KORAXAppLabel
