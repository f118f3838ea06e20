#pragma once
// The label text records the plug-in keeps for the host, compact: each record's picture is a
// SharedPicture, one copy of the pixels for every record that shows the same picture, and the
// object names stand one after the other in one block. Records in the host's layout
// (LabelTextRecord) are made only when asked for.
//
// What the host may rely on when it receives text records (CopyTo, the copy-out command):
// - Its vector holds deep copies in the documented LabelTextRecord layout, pixels included. They
//   belong to the host's vector: they stay valid, whatever the plug-in does later (reloads,
//   clears, unload), until the host changes or destroys that vector.
// - Order and values are exactly those of the records as appended.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "platform/geometry.h"
#include "plugin/records/shared_picture.h"
#include "sdk/host_vector.h"
#include "sdk/label_records.h"

namespace KORAXAppLabel {

class TextRecordList {
  public:
    size_t size() const { return records_.size(); }
    bool empty() const { return records_.empty(); }
    void clear();

    // Appends the record with its picture interned by content (taken over when it is new).
    void push_back(const LabelTextRecord& record);
    void push_back(LabelTextRecord&& record);
    // Appends the record (its own picture is not read) showing picture.
    void push_back(const LabelTextRecord& record, const SharedPicture& picture);
    void push_back(LabelTextRecord&& record, const SharedPicture& picture);

    // The record in the host's layout, made afresh.
    LabelTextRecord operator[](size_t index) const;
    // The shared picture of a record.
    const SharedPicture& PictureOf(size_t index) const { return records_[index].picture; }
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
        SharedPicture picture;
    };

  private:
    Record Compact(const LabelTextRecord& record, const SharedPicture& picture);

    std::vector<Record> records_;
    // Every record's object name, one after the other: one block for all of them, not one each.
    std::u16string names_;
    PictureStore pictures_;
};

}  // namespace KORAXAppLabel
