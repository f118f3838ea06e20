#pragma once
// The label text records the plug-in keeps for the host, compact: a record's picture is one copy
// for every record that shows the same picture, either the SharedPicture it was given (a
// signboard's, held by the picture cache too) or its own picture packed (PackedPicture: a text
// picture takes a fraction of its pixels), and the object names stand one after the other in one
// block. Records in the host's layout (LabelTextRecord) are made only when asked for.
//
// What the host may rely on when it receives text records (CopyTo, the copy-out command):
// - Its vector holds deep copies in the documented LabelTextRecord layout, pixels included. They
//   belong to the host's vector: they stay valid, whatever the plug-in does later (reloads,
//   clears, unload), until the host changes or destroys that vector.
// - Order and values are exactly those of the records as appended.

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/cstring.h"
#include "platform/geometry.h"
#include "plugin/records/shared_picture.h"
#include "sdk/host_vector.h"
#include "sdk/label_records.h"
#include "sdk/packed_picture.h"

namespace KORAXAppLabel {

class TextRecordList {
  public:
    size_t size() const { return records_.size(); }
    bool empty() const { return records_.empty(); }
    void clear();

    // Appends the record with its picture packed and interned by content.
    void push_back(const LabelTextRecord& record);
    void push_back(LabelTextRecord&& record);
    // Appends the record (its own picture is not read) showing picture.
    void push_back(const LabelTextRecord& record, const SharedPicture& picture);
    void push_back(LabelTextRecord&& record, const SharedPicture& picture);

    // The record in the host's layout, made afresh.
    LabelTextRecord operator[](size_t index) const;
    // The picture of a record, made afresh.
    RgbaImage PictureOf(size_t index) const;
    // Whether two records hold one copy of their picture.
    bool SharePicture(size_t first, size_t second) const;
    // out = the records in the host's layout (what out held before is replaced).
    void CopyTo(HostVector<LabelTextRecord>& out) const;

    friend bool operator==(const HostVector<LabelTextRecord>& host, const TextRecordList& list);

    // A record as the list keeps it (public for the check that its copies name every field).
    struct Record {
        // The object name: nameLength code units of names_ from nameAt.
        size_t nameAt = 0;
        size_t nameLength = 0;
        AcGePoint3d corner1;
        AcGePoint3d corner2;
        bool limitDistance = false;
        double maxDistance = 0.0;
        double pixelWidth = 0.0;
        double pixelHeight = 0.0;
        AcGePoint3d position;
        SharedPicture picture;                        // or
        std::shared_ptr<const PackedPicture> packed;  // when no shared picture was given
    };

  private:
    Record Compact(const LabelTextRecord& record, const SharedPicture& picture);
    std::shared_ptr<const PackedPicture> Pack(const RgbaImage& picture);

    std::vector<Record> records_;
    // Every record's object name, one after the other: one block for all of them, not one each.
    std::u16string names_;
    PictureStore pictures_;
    // The packed pictures by the hash of their packed form, and the last one packed: labels of
    // one text come in runs.
    std::unordered_multimap<uint64_t, std::shared_ptr<const PackedPicture>> packed_;
    std::shared_ptr<const PackedPicture> lastPacked_;
    RgbaImage lastPicture_;  // what lastPacked_ was packed from
};

}  // namespace KORAXAppLabel
