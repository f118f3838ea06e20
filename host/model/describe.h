#pragma once
// Short, stable texts of the values that cross the host boundary, for the journal.

#include <cstdint>
#include <string>

#include "platform/cstring.h"
#include "platform/geometry.h"
#include "platform/guid.h"
#include "sdk/records.h"

namespace korax::host {

std::string Text(const CString& text);         // the string quoted, in UTF-8
std::string Text(const GUID& id);              // "{…}"
std::string Text(const AcGePoint3d& point);    // "(x, y, z)" with up to 9 significant digits
std::string Text(const AcGeVector3d& vector);  // as a point
std::string Text(double value);                // up to 9 significant digits
std::string Text(bool value);                  // "true" / "false"
std::string Hex(uint32_t value);               // "0x60000008"
std::string Text(const AcGeMatrix3d& matrix);  // "[m00 m01 … m33]" row by row
std::string Text(const PictureItem& item);     // placement, size, mode and picture size
std::string Text(const TextItem& item);
std::string Text(const ViewCamera& camera);

std::string Utf8(const CString& text);

}  // namespace korax::host
