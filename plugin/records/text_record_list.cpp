/*
 * Stores label text records compactly and rebuilds full ones on request. Names lie end to end in
 * one string, and each record keeps its offset and length there. A picture given as shared goes
 * through the picture store; one inside the record is packed, and equal packings are held once.
 * Reading by index, CopyTo and the comparison all build fresh LabelTextRecord values, so changing
 * a result does not change the list.
 */
#include "plugin/records/text_record_list.h"

#include <tuple>
#include <utility>

#include "plugin/records/field_count.h"

namespace KORAXAppLabel {

namespace {

// Every field but the object name and the picture, which the two layouts hold differently, as
// pairs of the same field in LabelTextRecord and in the compact record; copied in both directions.
template <typename Compact>
constexpr auto kPlainFields = std::tuple{
    std::pair{&LabelTextRecord::corner1, &Compact::corner1},
    std::pair{&LabelTextRecord::corner2, &Compact::corner2},
    std::pair{&LabelTextRecord::limitDistance, &Compact::limitDistance},
    std::pair{&LabelTextRecord::maxDistance, &Compact::maxDistance},
    std::pair{&LabelTextRecord::pixelWidth, &Compact::pixelWidth},
    std::pair{&LabelTextRecord::pixelHeight, &Compact::pixelHeight},
    std::pair{&LabelTextRecord::position, &Compact::position},
};

// The fold assigns one field per pair in the list; the object name and the picture are left for
// the caller to fill in.
template <typename Compact>
void CopyToCompact(const LabelTextRecord& from, Compact& to) {
    std::apply([&](const auto&... field) { ((to.*field.second = from.*field.first), ...); },
               kPlainFields<Compact>);
}

template <typename Compact>
void CopyFromCompact(const Compact& from, LabelTextRecord& to) {
    std::apply([&](const auto&... field) { ((to.*field.first = from.*field.second), ...); },
               kPlainFields<Compact>);
}

}  // namespace

// The host's record holds the plain fields, the object name and the picture.
static_assert(kFieldCount<LabelTextRecord> ==
                  std::tuple_size_v<decltype(kPlainFields<TextRecordList::Record>)> + 2,
              "a field of LabelTextRecord is missing from kPlainFields");
// The compact record holds them, the name's place in the block, and the picture shared or packed.
static_assert(kFieldCount<TextRecordList::Record> ==
                  std::tuple_size_v<decltype(kPlainFields<TextRecordList::Record>)> + 4,
              "a field of the compact record is missing from kPlainFields");

// Records and names go together because each record's offset is only meaningful in the block it
// was appended to.
void TextRecordList::clear() {
    records_.clear();
    names_.clear();
    pictures_.Clear();
    packed_.clear();
    lastPacked_.reset();
    lastPicture_ = RgbaImage();
}

std::shared_ptr<const PackedPicture> TextRecordList::Pack(const RgbaImage& picture) {
    // The packing is canonical, so the picture packed last is found again without packing.
    if (lastPacked_ && lastPicture_ == picture) return lastPacked_;
    lastPicture_ = picture;
    PackedPicture packed(picture);
    const uint64_t hash = packed.Hash();
    const auto [first, last] = packed_.equal_range(hash);
    for (auto it = first; it != last; ++it) {
        // Equal hashes do not prove equal pictures, so the packings are compared. Returning the
        // pointer already held is what lets SharePicture compare addresses.
        if (*it->second == packed) return lastPacked_ = it->second;
    }
    lastPacked_ = packed_.emplace(hash, std::make_shared<const PackedPicture>(std::move(packed)))->second;
    return lastPacked_;
}

TextRecordList::Record TextRecordList::Compact(const LabelTextRecord& record, const SharedPicture& picture) {
    Record compact;
    const std::u16string_view name = record.objectName.View();
    // An offset stays right when the block grows and moves, where a pointer would not. With "AB"
    // stored, adding "CDE" gives nameAt 2 and nameLength 3.
    compact.nameAt = names_.size();
    compact.nameLength = name.size();
    names_.append(name);
    CopyToCompact(record, compact);
    compact.picture = picture;
    return compact;
}

// Nothing is moved out of the record: its name is copied into the block and its picture is packed.
void TextRecordList::push_back(LabelTextRecord&& record) {
    push_back(static_cast<const LabelTextRecord&>(record));
}

void TextRecordList::push_back(LabelTextRecord&& record, const SharedPicture& picture) {
    records_.push_back(Compact(record, pictures_.Intern(picture)));
}

void TextRecordList::push_back(const LabelTextRecord& record) {
    // Packed before the append: record may be a copy made from this list.
    std::shared_ptr<const PackedPicture> packed = Pack(record.picture);
    records_.push_back(Compact(record, nullptr));
    records_.back().packed = std::move(packed);
}

// The picture inside record is ignored in favour of the one passed. A null one is stored as null,
// and the record then reads back with an empty picture.
void TextRecordList::push_back(const LabelTextRecord& record, const SharedPicture& picture) {
    records_.push_back(Compact(record, pictures_.Intern(picture)));
}

// The index is not checked, so it must be below size(). A packed picture is unpacked again on
// every call; use PictureOf or SharePicture when the rest of the record is not needed.
LabelTextRecord TextRecordList::operator[](size_t index) const {
    const Record& compact = records_[index];
    LabelTextRecord record;
    record.objectName = std::u16string_view(names_).substr(compact.nameAt, compact.nameLength);
    CopyFromCompact(compact, record);
    record.picture = PictureOf(index);
    return record;
}

RgbaImage TextRecordList::PictureOf(size_t index) const {
    const Record& compact = records_[index];
    if (compact.picture) return *compact.picture;
    return compact.packed ? compact.packed->Unpack() : RgbaImage();
}

// Compares pointers, not pixels, so it is cheap but one-sided: true means the same picture, while
// false can also mean that one is shared and the other packed, or that neither record has a
// picture.
bool TextRecordList::SharePicture(size_t first, size_t second) const {
    const Record& a = records_[first];
    const Record& b = records_[second];
    return a.picture ? a.picture == b.picture : a.packed && a.packed == b.packed;
}

// The copies are completed before out is touched, so an exception while making them leaves out as
// it was.
void TextRecordList::CopyTo(HostVector<LabelTextRecord>& out) const {
    HostVector<LabelTextRecord> copies;
    copies.reserve(records_.size());
    for (size_t i = 0; i < records_.size(); ++i) copies.push_back((*this)[i]);
    out = std::move(copies);
}

bool operator==(const HostVector<LabelTextRecord>& host, const TextRecordList& list) {
    if (host.size() != list.size()) return false;
    for (size_t i = 0; i < host.size(); ++i) {
        // Each list[i] builds a whole record, picture included, so the size check and the stop at
        // the first difference save real work.
        if (!(host[i] == list[i])) return false;
    }
    return true;
}

}  // namespace KORAXAppLabel
