/*
 * Wraps the CFile transfers so that a raised CException, or a short read, comes back as false.
 */
#include "plugin/records/data_file.h"

bool CDataFile::ReadBlock(void* data, uint32_t count) {
    try {
        return Read(data, count) == count;
    } catch (const CException&) {
        return false;
    }
}

bool CDataFile::WriteBlock(const void* data, uint32_t count) {
    try {
        Write(data, count);
        return true;
    } catch (const CException&) {
        return false;
    }
}
