#pragma once
// Export files of a library: one SQLite file holding every item (name, parameter string,
// picture file name) with its picture's bytes, their size and CRC-32.
//
// Export writes the file beside its target and renames it into place, so an existing file is
// either replaced whole or left as it was. Import checks the whole file first (the database's
// own integrity, the format's mark and version, every row and every picture's size and CRC) and
// then adds all its items as new ones in one transaction: a file that is not an export file, or
// is damaged anywhere, adds nothing.

#include "platform/cstring.h"
#include "resource-manager/db_resource.h"
#include "resource-manager/export.h"

namespace KORAXResourceManager {

// The format's version; files of a newer version are refused.
inline constexpr int kArchiveVersion = 1;

// Writes every item of `library` to `path` (a Windows path). `count` is the number of items
// written. False with the reason in `error` (English) when an item's picture cannot be read or
// the file cannot be written; nothing is written then.
KORAX_RM_API bool ExportLibraryArchive(CDBResource& library, const CString& path, int& count, CString& error);

// Adds the items of the export file at `path` to `library` as new items. `count` is the number
// of items added. False with the reason in `error` when the file is not a readable export file
// or the library refuses the items; nothing is added then.
KORAX_RM_API bool ImportLibraryArchive(CDBResource& library, const CString& path, int& count, CString& error);

}  // namespace KORAXResourceManager
