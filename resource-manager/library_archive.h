#pragma once
// Export files of a library: one SQLite file holding every item (name, parameter string,
// picture file name) with its picture's bytes, their size and CRC-32.
//
// Export writes the file beside its target and renames it into place, so an existing file is
// either replaced whole or left as it was. Import checks the whole file first (the database's
// own integrity, the format's mark and version, every row and every picture's size and CRC) and
// then adds all its items as new ones in one transaction: a file that is not an export file, or
// is damaged anywhere, adds nothing.

#include <cstddef>
#include <cstdint>
#include <functional>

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
// What an import takes at most; no real library comes near it.
struct ArchiveLimits {
    uint64_t items = 1000000;
    uint64_t pictureBytes = uint64_t{8} << 30;  // all pictures together
};

// Checks an item's parameter string before anything is added: false, with why in `why` (the
// field named), refuses the whole file.
using ItemParamCheck = std::function<bool(const CString& param, CString& why)>;

// Whose fault a failed import is: the file's (not an export file, damaged, an item refused by
// the check) or the library's (a write failed, the disk is full: the file is fine).
enum class ImportFault { None, File, Library };

// `progress`, when given, hears how many items were added so far after each one. A file with
// more items or picture bytes than the limits counts as damaged. `checkParam`, when given, sees
// every item's parameter string first; `fault`, when given, tells whose fault a failure is.
KORAX_RM_API bool ImportLibraryArchive(CDBResource& library, const CString& path, int& count, CString& error,
                                       const std::function<void(size_t done, size_t total)>& progress = {},
                                       const ArchiveLimits& limits = {},
                                       const ItemParamCheck& checkParam = {}, ImportFault* fault = nullptr);

}  // namespace KORAXResourceManager
