#include "plugin/records/record_buffer.h"
#include "sdk/label_proc.h"

namespace KORAXAppLabel {

bool CLabelProc::FixedLabel::GetDataIntoBuffer(std::vector<unsigned char>& out) const {
    return records::EncodeRecord(out, [this](CDataBlockFile& file) {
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
    return records::DecodeRecord(in, [this](CDataBlockFile& file) {
        return file.ReadValue(version) && file.ReadValue(x) && file.ReadValue(y) && file.ReadValue(z) &&
               file.ReadValue(text) && file.ReadValue(limitDistance) && file.ReadValue(maxDistance) &&
               file.ReadValue(heightPixels) && file.ReadValue(factor);
    });
}

}  // namespace KORAXAppLabel
