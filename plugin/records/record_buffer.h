#pragma once
// The calling order the label records share for their byte buffers.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "plugin/base/host_boundary.h"
#include "plugin/records/data_block_file.h"

namespace records {

// Runs writeFields on a fresh file and replaces out with exactly the bytes written. False (out
// untouched) when memory ran out: no exception reaches the host.
template <typename WriteFields>
bool EncodeRecord(std::vector<unsigned char>& out, WriteFields writeFields) {
    return KORAXAppLabel::AtHostBoundary(false, [&] {
        CDataBlockFile file;
        writeFields(file);
        const uint64_t length = file.GetDataLength();
        const std::unique_ptr<unsigned char, decltype(&std::free)> bytes(file.Detach(), &std::free);
        std::vector<unsigned char> encoded(bytes.get(), bytes.get() + length);
        out.swap(encoded);
        return true;
    });
}

// Reads a stored record's fields straight from its bytes, with the results CDataBlockFile gives
// for the same bytes written into it and rewound (partial reads at the end included), without
// copying them.
class RecordReader {
  public:
    RecordReader(const unsigned char* bytes, size_t size) noexcept : bytes_(bytes), size_(size) {}

    // True only when exactly count bytes were there; the bytes that were are copied.
    bool ReadBlock(void* data, uint32_t count) noexcept {
        const size_t got = std::min<size_t>(count, size_ - at_);
        if (got != 0) std::memcpy(data, bytes_ + at_, got);
        at_ += got;
        return got == count;
    }
    bool ReadValue(int32_t& value) noexcept { return ReadField(value); }
    bool ReadValue(DataLong& value) noexcept { return ReadField(value); }
    bool ReadValue(int64_t& value) noexcept { return ReadField(value); }
    bool ReadValue(uint32_t& value) noexcept { return ReadField(value); }
    bool ReadValue(float& value) noexcept { return ReadField(value); }
    bool ReadValue(double& value) noexcept { return ReadField(value); }
    bool ReadValue(DataInt& value) noexcept { return ReadField(value); }
    bool ReadValue(bool& value) noexcept {
        unsigned char byte = 0;
        if (!ReadField(byte)) return false;
        value = byte != 0;
        return true;
    }
    bool ReadValue(CString& value) {
        unsigned char flag = 0;
        if (!ReadField(flag)) return false;
        uint32_t byteCount = 0;
        if (!ReadValue(byteCount)) return false;
        // Documents come from anywhere: a count beyond the data fails before it is allocated.
        if (byteCount > size_ - at_) return false;
        CDataBlockFile::DecodeText(flag, bytes_ + at_, byteCount, value);
        at_ += byteCount;
        return true;
    }

  private:
    // A value of a fixed size: a copy of that size made inline when it is all there, else what
    // ReadBlock does with the bytes that are.
    template <typename Value>
    bool ReadField(Value& value) noexcept {
        if (sizeof value > size_ - at_) return ReadBlock(&value, sizeof value);
        std::memcpy(&value, bytes_ + at_, sizeof value);
        at_ += sizeof value;
        return true;
    }

    const unsigned char* bytes_;
    size_t size_;
    size_t at_ = 0;
};

// Runs readFields, which stops at its first false, over the bytes. An empty buffer is refused
// before anything is touched.
template <typename ReadFields>
bool DecodeRecord(const unsigned char* bytes, size_t size, ReadFields readFields) {
    if (size == 0) return false;
    return KORAXAppLabel::AtHostBoundary(false, [&] {
        RecordReader reader(bytes, size);
        return readFields(reader);
    });
}

}  // namespace records
