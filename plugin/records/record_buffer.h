#pragma once
// The calling order the label records share for their byte buffers.

#include <algorithm>
#include <cstdlib>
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

// Copies in into a fresh file, rewinds, and runs readFields, which stops at its first false.
// An empty buffer is refused before anything is touched.
template <typename ReadFields>
bool DecodeRecord(const std::vector<unsigned char>& in, ReadFields readFields) {
    if (in.empty()) return false;
    return KORAXAppLabel::AtHostBoundary(false, [&] {
        CDataBlockFile file;
        const unsigned char* next = in.data();
        size_t left = in.size();
        while (left > 0) {
            const uint32_t chunk =
                static_cast<uint32_t>(std::min<size_t>(left, std::numeric_limits<uint32_t>::max()));
            if (!file.WriteBlock(next, chunk)) return false;
            next += chunk;
            left -= chunk;
        }
        file.Rewind();
        return readFields(file);
    });
}

}  // namespace records
