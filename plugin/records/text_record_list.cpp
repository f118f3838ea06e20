#include "plugin/records/text_record_list.h"

namespace KORAXAppLabel {

void TextRecordList::clear() {
    records_.clear();
    pictures_.Clear();
}

TextRecordList::Record TextRecordList::Compact(const LabelTextRecord& record, const SharedPicture& picture) {
    Record compact;
    compact.objectName = record.objectName;
    compact.corner1 = record.corner1;
    compact.corner2 = record.corner2;
    compact.limitDistance = record.limitDistance;
    compact.maxDistance = record.maxDistance;
    compact.pixelWidth = record.pixelWidth;
    compact.pixelHeight = record.pixelHeight;
    compact.position = record.position;
    compact.picture = picture;
    return compact;
}

void TextRecordList::push_back(const LabelTextRecord& record) {
    // Interned before the append: record may be a copy made from this list.
    const SharedPicture picture = pictures_.Intern(record.picture);
    records_.push_back(Compact(record, picture));
}

void TextRecordList::push_back(const LabelTextRecord& record, const SharedPicture& picture) {
    records_.push_back(Compact(record, pictures_.Intern(picture)));
}

LabelTextRecord TextRecordList::operator[](size_t index) const {
    const Record& compact = records_[index];
    LabelTextRecord record;
    record.objectName = compact.objectName;
    record.corner1 = compact.corner1;
    record.corner2 = compact.corner2;
    record.limitDistance = compact.limitDistance;
    record.maxDistance = compact.maxDistance;
    record.pixelWidth = compact.pixelWidth;
    record.pixelHeight = compact.pixelHeight;
    record.position = compact.position;
    if (compact.picture) record.picture = *compact.picture;
    return record;
}

void TextRecordList::CopyTo(HostVector<LabelTextRecord>& out) const {
    HostVector<LabelTextRecord> copies;
    copies.reserve(records_.size());
    for (size_t i = 0; i < records_.size(); ++i) copies.push_back((*this)[i]);
    out = std::move(copies);
}

bool operator==(const HostVector<LabelTextRecord>& host, const TextRecordList& list) {
    if (host.size() != list.size()) return false;
    for (size_t i = 0; i < host.size(); ++i) {
        if (!(host[i] == list[i])) return false;
    }
    return true;
}

}  // namespace KORAXAppLabel
