#pragma once
// CDataFile: a disk file whose block reads and writes report failure as false instead of
// raising. The document reload writes stored pictures back to disk with it.

#include <cstdint>

#include "platform/files.h"

class CDataFile : public CFile {
  public:
    CDataFile() noexcept = default;
    // Opens at once; a failure raises CFileException, as CFile's own constructor does.
    CDataFile(const char16_t* fileName, unsigned openFlags) : CFile(fileName, openFlags) {}

    // The virtual operations below keep this slot order.
    // True only when exactly count bytes were read; a file error gives false.
    virtual bool ReadBlock(void* data, uint32_t count);
    // True when all count bytes were written; a file error (closed file, full disk) gives false.
    virtual bool WriteBlock(const void* data, uint32_t count);
};
