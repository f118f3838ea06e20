#pragma once
// CDataBlockFile: typed, failure-reporting reads and writes over a memory file. Every byte the
// label records store in documents is produced here, so the encodings below are fixed:
//
// - numbers: their own bytes, little-endian, no tag, no padding (int 4, int64 8, float 4,
//   double 8, bool 1 byte 0 or 1);
// - text: flag byte 1, then the byte count 2n + 2 (4 bytes), then the n UTF-16 code units in
//   reverse order (last one first) and a 0x0000 terminator. "AB" -> 01 06000000 4200 4100 0000.
//
// A typed read at the end of the data copies the bytes that remain into the low-order bytes of
// the destination and returns false.

#include <cstdint>

#include "platform/cstring.h"
#include "platform/files.h"

// The second and third 32-bit integer overloads. The framework spells them with its own 32-bit
// integer types; here they are distinct 4-byte types so that overload resolution stays exact.
enum class DataLong : int32_t {};
enum class DataInt : int32_t {};

class CDataBlockFile : public CMemFile {
  public:
    static constexpr unsigned kGrowBytes = 1024;

    CDataBlockFile() noexcept : CMemFile(kGrowBytes) {}

    // The virtual operations below keep this slot order.
    virtual uint64_t Rewind();
    virtual uint64_t GetDataLength();
    // False when the memory file raises (the exception is swallowed).
    virtual bool WriteBlock(const void* data, uint32_t count);

    // Typed writes append at the position and return true; a failed growth of the memory file
    // raises CMemoryException to the caller.
    virtual bool WriteValue(int32_t value);
    virtual bool WriteValue(DataLong value);
    virtual bool WriteValue(int64_t value);
    virtual bool WriteValue(uint32_t value);
    virtual bool WriteValue(const CString& value);
    virtual bool WriteValue(float value);
    virtual bool WriteValue(double value);
    virtual bool WriteValue(bool value);
    virtual bool WriteValue(DataInt value);

    // True only when exactly count bytes were read; false when fewer remained or the memory
    // file raised (swallowed).
    virtual bool ReadBlock(void* data, uint32_t count);

    // Typed reads: true when all of the value's bytes were there.
    virtual bool ReadValue(int32_t& value);
    virtual bool ReadValue(DataLong& value);
    virtual bool ReadValue(int64_t& value);
    virtual bool ReadValue(uint32_t& value);
    // Flag 1: UTF-16LE up to the first 0x0000 unit (or the end of the data); any other flag:
    // bytes in the ANSI code page up to the first zero byte, converted (empty when they do not
    // convert). The result is then reversed by code unit. A byte count larger than the bytes
    // that remain fails before anything is allocated.
    virtual bool ReadValue(CString& value);
    virtual bool ReadValue(float& value);
    virtual bool ReadValue(double& value);
    // Any non-zero byte reads as true.
    virtual bool ReadValue(bool& value);
    virtual bool ReadValue(DataInt& value);

    // Text flag values.
    static constexpr unsigned char kTextUtf16 = 1;

    // The text of a stored text's byteCount bytes (those after its flag and count), as
    // ReadValue(CString&) decodes them.
    static void DecodeText(unsigned char flag, const unsigned char* bytes, uint32_t byteCount,
                           CString& value);
};
