/*
 * Writes a library's items into one SQLite file and reads such a file back into a library. Export
 * gathers the items with their pictures in memory, fills a temporary database in the target's
 * folder and moves it into place once it is complete. Import opens the file read-only, checks all
 * of it, then reads the rows a second time to hand them to the library one by one. The marks,
 * sizes and checksums that WriteArchive stores are the ones CheckArchive compares, so the two must
 * change together.
 */
#include "resource-manager/library_archive.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/native_file.h"
#include "platform/paths.h"
#include "resource-manager/picture_names.h"
#include "resource-manager/sqlite_db.h"

namespace KORAXResourceManager {
namespace {

// "KXLB" in the database header's application id marks an export file.
constexpr int kArchiveApplicationId = 0x4B584C42;

// picture_size and picture_crc repeat what picture already implies, so that a reader can tell
// changed bytes from intact ones. seq keeps the order of the export.
constexpr const char* kArchiveSchema =
    "CREATE TABLE items ("
    " seq INTEGER PRIMARY KEY,"
    " name TEXT NOT NULL,"
    " param TEXT NOT NULL,"
    " picture_name TEXT NOT NULL,"
    " picture BLOB NOT NULL,"
    " picture_size INTEGER NOT NULL,"
    " picture_crc INTEGER NOT NULL);";

// The common reflected CRC-32, with the register inverted at the start and the end: "123456789"
// gives 0xCBF43926 and empty input gives 0. The table is built once, on the first call. Changing
// the result would make existing export files fail their check.
uint32_t Crc32(std::string_view bytes) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> entries{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t value = i;
            for (int bit = 0; bit < 8; ++bit) value = (value & 1) ? 0xEDB88320u ^ (value >> 1) : value >> 1;
            entries[i] = value;
        }
        return entries;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) crc = table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// "a/b.db" gives "a"; a bare "b.db" has no separator and gives ".", the current folder. Taking the
// larger index finds the last separator when both kinds are mixed.
CString FolderOf(const CString& path) {
    const int slash = std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/'));
    return slash < 0 ? CString(u".") : path.Left(slash);
}

// Removes a file of this call unless it was moved into place.
struct TemporaryFile {
    // Empty means there is nothing to delete; ExportLibraryArchive clears it after the move.
    CString path;
    ~TemporaryFile() {
        if (!path.IsEmpty()) DeleteFilePath(path.View());
    }
};

// Returns false so that a caller can set the message and leave in one statement. `error` is
// overwritten before `detail` is appended, so `detail` must not refer to the same string.
bool Fail(CString& error, const char16_t* what, const CString& detail = {}) {
    error = CString(what);
    if (!detail.IsEmpty()) error += CString(u": ") + detail;
    return false;
}

// The table, the rows and the header marks are committed together, so a file without its marks
// holds no items either.
bool WriteArchive(SqliteDatabase& db, const std::vector<NewLibraryItem>& items, CString& error) {
    SqliteTransaction transaction(db);
    if (!transaction.IsActive() || !db.Execute(kArchiveSchema))
        return Fail(error, u"cannot write the export file", db.ErrorMessage());
    for (size_t i = 0; i < items.size(); ++i) {
        const NewLibraryItem& item = items[i];
        SqliteStatement insert(db,
                               "INSERT INTO items (seq, name, param, picture_name, picture, picture_size, "
                               "picture_crc) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        // seq counts from 1. The checksum is bound as 64 bits because half of its range does not
        // fit an int: 0xCBF43926 is stored as 3421780262, and CheckArchive compares it in that
        // form.
        if (!insert.Bind(1, static_cast<int>(i + 1)) || !insert.Bind(2, item.name) ||
            !insert.Bind(3, item.param) || !insert.Bind(4, item.pictureFileName) ||
            !insert.BindBlob(5, item.pictureBytes) ||
            !insert.BindInt64(6, static_cast<int64_t>(item.pictureBytes.size())) ||
            !insert.BindInt64(7, Crc32(item.pictureBytes)) || !insert.Run())
            return Fail(error, u"cannot write the export file", db.ErrorMessage());
    }
    const std::string marks = "PRAGMA application_id = " + std::to_string(kArchiveApplicationId) +
                              "; PRAGMA user_version = " + std::to_string(kArchiveVersion) + ";";
    if (!db.Execute(marks.c_str()) || !transaction.Commit())
        return Fail(error, u"cannot write the export file", db.ErrorMessage());
    return true;
}

// A failed read returns 0, which is also what SQLite reports for a mark that was never set; `ok`
// tells the two apart.
int ReadPragma(SqliteDatabase& db, const char* sql, bool& ok) {
    SqliteStatement statement(db, sql);
    ok = statement.IsValid() && statement.Step() == SQLITE_ROW;
    return ok ? statement.ColumnInt(0) : 0;
}

constexpr const char16_t* kNotArchive = u"the file is not an export file of the library";
constexpr const char16_t* kDamaged = u"the export file is damaged";

// Checks the whole file: its marks, the database's integrity and every row, without keeping the
// pictures. `count` is the number of items.
bool CheckArchive(SqliteDatabase& db, const ArchiveLimits& limits, const ItemParamCheck& checkParam,
                  size_t& count, CString& error) {
    bool ok = false;
    if (ReadPragma(db, "PRAGMA application_id", ok) != kArchiveApplicationId || !ok)
        return Fail(error, kNotArchive);
    const int version = ReadPragma(db, "PRAGMA user_version", ok);
    // user_version is 0 in a database that never set it, so numbering starts at 1.
    if (!ok || version < 1) return Fail(error, kNotArchive);
    if (version > kArchiveVersion) {
        error.Format(u"the export file has version %d; this library reads up to %d", version,
                     kArchiveVersion);
        return false;
    }
    {
        // quick_check yields the single row "ok" for a sound database and descriptions of the
        // problems otherwise.
        SqliteStatement check(db, "PRAGMA quick_check");
        if (!check.IsValid() || check.Step() != SQLITE_ROW || check.ColumnText(0) != u"ok")
            return Fail(error, kDamaged);
    }
    {
        // Sizes come from the records, so an oversized file is refused before its pictures are read.
        SqliteStatement totals(db, "SELECT count(*), coalesce(sum(length(picture)), 0) FROM items");
        // sum() over no rows is NULL, hence the coalesce; a file without items passes with a count
        // of 0. The casts turn a negative value into a huge one, which exceeds the limits.
        if (!totals.IsValid() || totals.Step() != SQLITE_ROW) return Fail(error, kDamaged, db.ErrorMessage());
        if (static_cast<uint64_t>(totals.ColumnInt64(0)) > limits.items ||
            static_cast<uint64_t>(totals.ColumnInt64(1)) > limits.pictureBytes)
            return Fail(error, kDamaged);
    }
    SqliteStatement rows(
        db, "SELECT name, picture_name, picture, picture_size, picture_crc, param FROM items ORDER BY seq");
    if (!rows.IsValid()) return Fail(error, kDamaged, db.ErrorMessage());
    int result;
    count = 0;
    uint64_t totalBytes = 0;
    while ((result = rows.Step()) == SQLITE_ROW) {
        const std::string picture = rows.ColumnBlob(2);
        // Counted again from the bytes read, because length() counts characters when a value is
        // stored as text.
        totalBytes += picture.size();
        const bool intact = static_cast<int64_t>(picture.size()) == rows.ColumnInt64(3) &&
                            static_cast<int64_t>(Crc32(picture)) == rows.ColumnInt64(4);
        // `count` goes up only for rows that passed the tests before it. With a limit of 2 items,
        // the third row makes it 3 and is refused.
        if (rows.ColumnText(0).IsEmpty() || !IsSafePictureName(rows.ColumnText(1)) || !intact ||
            ++count > limits.items || totalBytes > limits.pictureBytes)
            return Fail(error, kDamaged);
        CString why;
        // An empty checkParam accepts every parameter string. `count` already includes this row,
        // so the message numbers items from 1.
        if (checkParam && !checkParam(rows.ColumnText(5), why)) {
            error.Format(u"item %d (%s) of the export file is refused: %s", static_cast<int>(count),
                         rows.ColumnText(0).GetString(), why.GetString());
            return false;
        }
    }
    // The loop also ends on a read error; only SQLITE_DONE shows that every row was seen.
    if (result != SQLITE_DONE) return Fail(error, kDamaged, db.ErrorMessage());
    return true;
}

// A picture name of the store starts with "<id>-"; the export keeps the name the user gave.
CString WithoutItemPrefix(const CString& pictureName) {
    int digits = 0;
    while (digits < pictureName.GetLength() && pictureName[digits] >= u'0' && pictureName[digits] <= u'9')
        ++digits;
    // "12-cat.png" becomes "cat.png". "cat.png", "-cat.png" and "12-" stay as they are, so a name
    // that is not empty never becomes empty.
    if (digits > 0 && digits + 1 < pictureName.GetLength() && pictureName[digits] == u'-')
        return pictureName.Mid(digits + 1);
    return pictureName;
}

}  // namespace

bool ExportLibraryArchive(CDBResource& library, const CString& path, int& count, CString& error) {
    count = 0;
    const std::vector<LibraryItem> listed = library.ListItems();
    // An empty list can mean an empty library or a failed listing; only the error text separates
    // them. An empty library is exported as a file without items.
    if (listed.empty() && !library.GetLastError().IsEmpty())
        return Fail(error, u"cannot list the items", library.GetLastError());

    std::vector<NewLibraryItem> items;
    for (const LibraryItem& listedItem : listed) {
        NewLibraryItem item{
            listedItem.name, listedItem.param, {}, {}, WithoutItemPrefix(listedItem.pictureName)};
        const CString picture = library.GetItemPictureFullPath(listedItem.id);
        // One unreadable picture ends the export before any file is created.
        if (picture.IsEmpty() || !ReadNativeFile(ToNativePath(picture.View()), item.pictureBytes)) {
            error.Format(u"cannot read the picture of item %d (%s)", listedItem.id,
                         listedItem.name.GetString());
            return false;
        }
        items.push_back(std::move(item));
    }

    // Being in the target's folder keeps the final move within one volume, and a file already at
    // `path` is not touched until the new one is complete.
    TemporaryFile temporary{CreateUniqueTempFile(FolderOf(path).View(), u"exp")};
    if (temporary.path.IsEmpty()) return Fail(error, u"cannot create a file in the folder", FolderOf(path));
    {
        // The inner scope closes the database before the move, since Windows does not normally let
        // an open database file be renamed. It also ends before `temporary` deletes the file on
        // failure.
        SqliteDatabase db;
        if (!db.Open(ToNativePath(temporary.path.View())))
            return Fail(error, u"cannot write the export file", db.ErrorMessage());
        if (!WriteArchive(db, items, error)) return false;
    }
    if (!MoveFilePath(temporary.path.View(), path.View()))
        return Fail(error, u"cannot write the export file", path);
    temporary.path.Empty();
    count = static_cast<int>(items.size());
    return true;
}

// `fault` may be null. The blame starts as File, so every early return reports the file; it
// becomes Library only when adding fails for another reason than reading a row. `count` stays 0
// unless the whole import succeeds.
bool ImportLibraryArchive(CDBResource& library, const CString& path, int& count, CString& error,
                          const std::function<void(size_t done, size_t total)>& progress,
                          const ArchiveLimits& limits, const ItemParamCheck& checkParam, ImportFault* fault) {
    count = 0;
    ImportFault ignored;
    ImportFault& blame = fault ? *fault : ignored;
    blame = ImportFault::File;
    if (!PathFileExists(path.View()) || IsDirectory(path.View()))
        return Fail(error, u"there is no such file", path);
    SqliteDatabase db;
    if (!db.OpenReadOnly(ToNativePath(path.View())))
        return Fail(error, u"the file is not an export file of the library");
    // One read transaction: the items added are exactly those checked.
    if (!db.Execute("BEGIN")) return Fail(error, u"the file is not an export file of the library");
    size_t items = 0;
    if (!CheckArchive(db, limits, checkParam, items, error)) return false;
    // The same order as in CheckArchive, so item numbers in its messages match the order of
    // adding.
    SqliteStatement rows(db, "SELECT name, param, picture_name, picture FROM items ORDER BY seq");
    if (!rows.IsValid()) return Fail(error, kDamaged, db.ErrorMessage());
    bool fileFailed = false;
    // The index is ignored because `rows` moves forward by itself; the supplier therefore has to
    // be called once per item, in order.
    auto next = [&](size_t, NewLibraryItem& item, CString& why) {
        if (rows.Step() != SQLITE_ROW) {
            fileFailed = true;
            return Fail(why, kDamaged, db.ErrorMessage());
        }
        item.name = rows.ColumnText(0);
        item.param = rows.ColumnText(1);
        item.pictureFileName = rows.ColumnText(2);
        item.pictureBytes = rows.ColumnBlob(3);
        return true;
    };
    if (!library.AddItemsFrom(items, next, progress)) {
        // When reading a row failed, the library's last error is passed on without the prefix that
        // would blame the library.
        if (fileFailed) {
            error = library.GetLastError();
            return false;
        }
        blame = ImportFault::Library;
        return Fail(error, u"the library could not store the items", library.GetLastError());
    }
    blame = ImportFault::None;
    count = static_cast<int>(items);
    return true;
}

}  // namespace KORAXResourceManager
