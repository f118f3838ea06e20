#include "resource-manager/item_store.h"

#include <unistd.h>

#include <cerrno>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>

#include "platform/native_file.h"
#include "platform/paths.h"
#include "platform/utf.h"
#include "resource-manager/change_journal.h"
#include "resource-manager/picture_names.h"

namespace KORAXResourceManager {
namespace {

// Each entry brings a store from the previous version to its own; they run in order, each in its
// own transaction together with the new user_version.
struct Migration {
    // Must rise along the array: Migrate skips entries up to the stored version and then takes
    // this number as the version reached.
    int version;
    const char* statements;
    const char* setVersion;
};

// AUTOINCREMENT makes SQLite remember the highest id in sqlite_sequence, so the id of a removed
// item is not handed out again; RemoveStrayPictures relies on that record. A schema change needs a
// new entry at the end and a higher kStoreSchemaVersion, because stores already at version 1 skip
// the first entry.
constexpr Migration kMigrations[] = {
    {1,
     "CREATE TABLE items ("
     " id INTEGER PRIMARY KEY AUTOINCREMENT,"
     " name TEXT NOT NULL CHECK (length(name) > 0),"
     " picture TEXT NOT NULL DEFAULT '',"
     " param TEXT NOT NULL DEFAULT '');",
     "PRAGMA user_version = 1"},
};
// Catches a version raised without its migration, or the reverse. It compares the count only, not
// the numbers inside the entries.
static_assert(std::size(kMigrations) == kStoreSchemaVersion, "one migration per schema version");

// Removes a file of this call unless the change it belongs to went through.
class FileGuard {
  public:
    explicit FileGuard(CString path) : path_(std::move(path)) {}
    // An empty path means there is nothing to remove: after Release, or when no picture was
    // placed.
    ~FileGuard() {
        if (!path_.IsEmpty()) DeleteFilePath(path_.View());
    }
    // With two guards for one path, one could delete a file the other had released. Guards cannot
    // be moved either, which is why AddEach holds them through unique_ptr.
    FileGuard(const FileGuard&) = delete;
    FileGuard& operator=(const FileGuard&) = delete;

    void Reset(CString path) { path_ = std::move(path); }
    void Release() { path_.Empty(); }

  private:
    CString path_;
};

CString Message(const char16_t* text) {
    return CString(text);
}

// The picture's bytes: those given, or the source file's read into `fileBytes`.
bool PictureBytes(const PictureSource& source, std::string& fileBytes, std::string_view& bytes,
                  CString& error) {
    bytes = source.bytes;
    if (source.path.IsEmpty()) return true;
    if (!PathFileExists(source.path.View()) || IsDirectory(source.path.View())) {
        error = Message(u"the picture file does not exist: ") + source.path;
        return false;
    }
    if (!ReadNativeFile(ToNativePath(source.path.View()), fileBytes)) {
        error = Message(u"cannot copy the picture file: ") + source.path;
        return false;
    }
    bytes = fileBytes;
    return true;
}

// A picture that could not be written names the file and the cause, a full disk above all.
CString WriteFailure(const std::string& nativePath) {
    return CString::FromUtf8("cannot write the picture file '" + nativePath +
                             "': " + DescribeWriteError(errno));
}

}  // namespace

// Only keeps the paths; the database is not touched until Open.
ItemStore::ItemStore(CString storePath, CString pictureFolder)
    : storePath_(std::move(storePath)), pictureFolder_(std::move(pictureFolder)) {}

// Adds SQLite's message for the latest error on the connection, so call it before another
// statement runs on db_ and replaces that message.
CString ItemStore::Fail(const char* what) const {
    return CString::FromUtf8(what) + u": " + db_.ErrorMessage();
}

bool ItemStore::Open(CString& error) {
    if (!db_.Open(ToNativePath(storePath_.View()))) {
        error = Fail("cannot open the item store");
        return false;
    }
    // Picture names compare as the platform finds files: without regard to case, for every letter.
    sqlite3_create_collation_v2(
        db_.Handle(), "FOLDED", SQLITE_UTF16_ALIGNED, nullptr,
        [](void*, int leftBytes, const void* left, int rightBytes, const void* right) {
            return CompareIgnoringCase(
                {static_cast<const char16_t*>(left), static_cast<size_t>(leftBytes) / 2},
                {static_cast<const char16_t*>(right), static_cast<size_t>(rightBytes) / 2});
        },
        nullptr);
    if (!Migrate(error)) return false;
    RecoverCutChanges();
    return true;
}

// A database just created answers 0, so every migration is still due.
bool ItemStore::ReadSchemaVersion(int& version, CString& error) {
    SqliteStatement statement(db_, "PRAGMA user_version");
    if (!statement.IsValid() || statement.Step() != SQLITE_ROW) {
        error = Fail("cannot read the item store");
        return false;
    }
    version = statement.ColumnInt(0);
    return true;
}

bool ItemStore::Migrate(CString& error) {
    int version = 0;
    if (!ReadSchemaVersion(version, error)) return false;
    if (version > kStoreSchemaVersion) {
        error.Format(u"the item store has schema version %d; this library knows up to %d", version,
                     kStoreSchemaVersion);
        return false;
    }
    for (const Migration& migration : kMigrations) {
        // This first test runs without the lock, so a store that is already current needs no write
        // lock for its schema.
        if (migration.version <= version) continue;
        SqliteTransaction transaction(db_);
        if (!transaction.IsActive()) {
            error = Fail("cannot lock the item store");
            return false;
        }
        // Another connection may have migrated while this one waited for the lock.
        if (!ReadSchemaVersion(version, error)) return false;
        // Two programs may open a new store and both read 0 above; the one that had to wait now
        // reads 1 and leaves its transaction without changing anything.
        if (migration.version <= version) continue;
        if (!db_.Execute(migration.statements) || !db_.Execute(migration.setVersion) ||
            !transaction.Commit()) {
            error = Fail("cannot create the item store");
            return false;
        }
        version = migration.version;
    }
    return true;
}

// Appends to `items`. Rows read before an error stay in it, so a caller must ignore the list when
// the answer is false.
bool ItemStore::List(std::vector<LibraryItem>& items, CString& error) {
    SqliteStatement statement(db_, "SELECT id, name, picture, param FROM items ORDER BY id");
    if (!statement.IsValid()) {
        error = Fail("cannot list the items");
        return false;
    }
    int result;
    while ((result = statement.Step()) == SQLITE_ROW)
        items.push_back({statement.ColumnInt(0), statement.ColumnText(1), statement.ColumnText(2),
                         statement.ColumnText(3)});
    // The loop ends on an error as well as after the last row; only SQLITE_DONE proves that the
    // list is complete.
    if (result != SQLITE_DONE) {
        error = Fail("cannot list the items");
        return false;
    }
    return true;
}

bool ItemStore::Get(int itemId, LibraryItem& item, CString& error) {
    SqliteStatement statement(db_, "SELECT id, name, picture, param FROM items WHERE id = ?1");
    if (!statement.Bind(1, itemId)) {
        error = Fail("cannot read the item");
        return false;
    }
    const int result = statement.Step();
    if (result == SQLITE_ROW) {
        item = {statement.ColumnInt(0), statement.ColumnText(1), statement.ColumnText(2),
                statement.ColumnText(3)};
        return true;
    }
    // Keeps a missing item apart from a database error: only the first leaves `error` empty, and
    // ReadPictureName then fills in its own message.
    error = result == SQLITE_DONE ? CString() : Fail("cannot read the item");
    return false;
}

// Update and Remove call this inside their write transaction, so the name cannot change between
// this read and their own change.
bool ItemStore::ReadPictureName(int itemId, CString& pictureName, CString& error) {
    LibraryItem item;
    if (!Get(itemId, item, error)) {
        if (error.IsEmpty()) error.Format(u"there is no item %d", itemId);
        return false;
    }
    pictureName = item.pictureName;
    return true;
}

bool ItemStore::PlacePicture(int itemId, const PictureSource& source, const CString& avoidName,
                             ChangeJournal& journal, CString& finalPath, CString& error) {
    const bool fromFile = !source.path.IsEmpty();
    const CString& nameSource = fromFile ? source.path : source.fileName;
    if (MakeStoredPictureName(itemId, nameSource).IsEmpty()) {
        error = Message(u"the picture path names no file: ") + nameSource;
        return false;
    }
    std::string fileBytes;
    std::string_view bytes;
    if (!PictureBytes(source, fileBytes, bytes, error)) return false;
    // The folder may have been removed by hand while the store was open.
    CreateDirectoryPath(pictureFolder_.View());

    CString name;
    for (int attempt = 1; attempt <= 1000 && name.IsEmpty(); ++attempt) {
        CString candidate = MakeStoredPictureName(itemId, nameSource, attempt);
        // The old picture must stay until the commit, so the new one never takes its name.
        if (candidate.CompareNoCase(avoidName.View()) == 0) continue;
        if (!PathFileExists((pictureFolder_ + u"\\" + candidate).View())) name = std::move(candidate);
    }
    if (name.IsEmpty()) {
        error = Message(u"no free picture file name in the picture folder");
        return false;
    }
    if (!journal.Record(name)) {
        error = Message(u"cannot write beside the item store: ") + storePath_;
        return false;
    }
    const CString target = pictureFolder_ + u"\\" + name;
    const std::string folder = ToNativePath(pictureFolder_.View());
    if (!WriteNewNativeFile(folder + "/" + name.ToUtf8(), bytes)) {
        error = WriteFailure(folder + "/" + name.ToUtf8());
        return false;
    }
    FileGuard guard(target);
    // The picture reaches the disk before the row that names it.
    if (!SyncNativeFileSystem(folder)) {
        error = Message(u"cannot write the picture folder: ") + pictureFolder_;
        return false;
    }
    if (!UpdateText("UPDATE items SET picture = ?2 WHERE id = ?1", itemId, name, error)) return false;
    guard.Release();
    finalPath = target;
    return true;
}

// A list of one, so a single item follows the same steps as an import. After success there is
// exactly one id, which makes front() valid.
bool ItemStore::Add(const CString& name, const CString& param, const CString& sourcePicture, int& newItemId,
                    CString& error) {
    std::vector<int> ids;
    if (!AddAll({NewItem{name, param, PictureSource{sourcePicture, {}, {}}}}, ids, error)) return false;
    newItemId = ids.front();
    return true;
}

// Copying a NewItem copies only the view in `bytes`, so the caller's picture data must live until
// this returns.
bool ItemStore::AddAll(const std::vector<NewItem>& items, std::vector<int>& newItemIds, CString& error) {
    return AddEach(
        items.size(),
        [&](size_t index, NewItem& item, CString&) {
            item = items[index];
            return true;
        },
        newItemIds, error);
}

bool ItemStore::AddEach(size_t count, const ItemSupplier& next, std::vector<int>& newItemIds, CString& error,
                        const ProgressCallback& progress) {
    SqliteTransaction transaction(db_);
    if (!transaction.IsActive()) {
        error = Fail("cannot lock the item store");
        return false;
    }
    // The folder is listed once; every name chosen below is checked against that list, so the cost
    // of an item does not grow with the folder.
    CreateDirectoryPath(pictureFolder_.View());
    const std::string folder = ToNativePath(pictureFolder_.View());
    std::vector<std::string> listed;
    if (!ListNativeFolder(folder, listed)) {
        error = Message(u"cannot read the picture folder: ") + pictureFolder_;
        return false;
    }
    std::unordered_set<std::u16string> taken;  // names without regard to case, as Windows sees them
    auto folded = [](std::u16string_view name) { return FoldCaseText(name); };
    for (const std::string& name : listed) taken.insert(folded(Utf8ToUtf16(name)));

    SqliteStatement insert(db_, "INSERT INTO items (name, param) VALUES (?1, ?2)");
    SqliteStatement setPicture(db_, "UPDATE items SET picture = ?2 WHERE id = ?1");
    if (!insert.IsValid() || !setPicture.IsValid()) {
        error = Fail("cannot add the item");
        return false;
    }
    // Each picture is written under its final name, named in the journal first, so that the
    // next opening removes it if this change is cut short before its commit.
    ChangeJournal journal;
    if (count > 0 && !journal.Begin(ToNativePath(storePath_.View()))) {
        error = Message(u"cannot write beside the item store: ") + storePath_;
        return false;
    }
    std::vector<std::unique_ptr<FileGuard>> placed;
    placed.reserve(count);
    std::vector<int> ids;
    ids.reserve(count);
    NewItem item;
    for (size_t index = 0; index < count; ++index) {
        if (!next(index, item, error)) return false;
        if (!insert.Reset() || !insert.Bind(1, item.name) || !insert.Bind(2, item.param) || !insert.Run()) {
            error = Fail("cannot add the item");
            return false;
        }
        const int itemId = static_cast<int>(sqlite3_last_insert_rowid(db_.Handle()));
        const PictureSource& source = item.picture;
        const bool fromFile = !source.path.IsEmpty();
        const CString& nameSource = fromFile ? source.path : source.fileName;
        CString name;
        for (int attempt = 1; attempt <= 1000 && name.IsEmpty(); ++attempt) {
            CString candidate = MakeStoredPictureName(itemId, nameSource, attempt);
            if (candidate.IsEmpty()) break;
            if (taken.insert(folded(candidate.View())).second) name = std::move(candidate);
        }
        if (name.IsEmpty()) {
            error = MakeStoredPictureName(itemId, nameSource).IsEmpty()
                        ? Message(u"the picture path names no file: ") + nameSource
                        : Message(u"no free picture file name in the picture folder");
            return false;
        }
        std::string fileBytes;
        std::string_view bytes;
        if (!PictureBytes(source, fileBytes, bytes, error)) return false;
        const std::string target = folder + "/" + name.ToUtf8();
        if (!journal.Record(name)) {
            error = Message(u"cannot write beside the item store: ") + storePath_;
            return false;
        }
        if (!WriteNewNativeFile(target, bytes)) {
            error = WriteFailure(target);
            return false;
        }
        placed.push_back(std::make_unique<FileGuard>(FromNativePath(target)));
        if (!setPicture.Reset() || !setPicture.Bind(1, itemId) || !setPicture.Bind(2, name) ||
            !setPicture.Run()) {
            error = Fail("cannot add the item");
            return false;
        }
        ids.push_back(itemId);
        if (progress) progress(ids.size(), count);
    }
    // The pictures reach the disk before the rows that name them.
    if (count > 0 && !SyncNativeFileSystem(folder)) {
        error = Message(u"cannot write the picture folder: ") + pictureFolder_;
        return false;
    }
    if (!transaction.Commit()) {
        error = Fail("cannot store the item");
        return false;
    }
    for (auto& guard : placed) guard->Release();
    journal.End();
    newItemIds = std::move(ids);
    return true;
}

void ItemStore::RecoverCutChanges() {
    const std::string store = ToNativePath(storePath_.View());
    // A clean store has no journal: its opening neither locks nor changes anything.
    if (!HasChangeJournals(store)) return;
    // Under the write lock, so that no change is between creating its journal and locking it;
    // when another connection writes, a later opening does this.
    sqlite3_busy_timeout(db_.Handle(), 0);
    const bool locked = db_.Execute("BEGIN IMMEDIATE");
    sqlite3_busy_timeout(db_.Handle(), 5000);
    if (!locked) return;
    RecoverChangeJournals(store, ToNativePath(pictureFolder_.View()),
                          [this](const CString& pictureName) { return IsPictureInUse(pictureName); });
    db_.Execute("ROLLBACK");
}

bool ItemStore::Update(int itemId, const CString* param, const CString* sourcePicture, CString& error) {
    SqliteTransaction transaction(db_);
    if (!transaction.IsActive()) {
        error = Fail("cannot lock the item store");
        return false;
    }
    CString oldName;
    if (!ReadPictureName(itemId, oldName, error)) return false;
    if (param && !UpdateText("UPDATE items SET param = ?2 WHERE id = ?1", itemId, *param, error))
        return false;
    // The journal names the new picture (gone again if the change is cut before its commit) and
    // the old one (unused after it), so that the next opening rolls back or finishes the change.
    ChangeJournal journal;
    if (sourcePicture && (!journal.Begin(ToNativePath(storePath_.View())) ||
                          (IsSafePictureName(oldName) && !journal.Record(oldName)))) {
        error = Message(u"cannot write beside the item store: ") + storePath_;
        return false;
    }
    CString picturePath;
    if (sourcePicture &&
        !PlacePicture(itemId, PictureSource{*sourcePicture, {}, {}}, oldName, journal, picturePath, error))
        return false;
    FileGuard guard(picturePath);
    if (!transaction.Commit()) {
        error = Fail("cannot store the item");
        return false;
    }
    guard.Release();
    // After the commit the old file belongs to no item; one that cannot be deleted is only litter.
    if (sourcePicture) RemoveUnusedPicture(oldName);
    return true;
}

// Call it after the row has changed or gone; before that the row itself would count as a use and
// the file would stay.
void ItemStore::RemoveUnusedPicture(const CString& pictureName) {
    if (IsSafePictureName(pictureName) && !IsPictureInUse(pictureName))
        DeleteFilePath((pictureFolder_ + u"\\" + pictureName).View());
}

// `sql` must take the id as ?1 and the text as ?2. It opens no transaction: called alone, the
// statement commits by itself; within Update it belongs to that change.
bool ItemStore::UpdateText(const char* sql, int itemId, const CString& value, CString& error) {
    SqliteStatement statement(db_, sql);
    if (!statement.Bind(1, itemId) || !statement.Bind(2, value) || !statement.Run()) {
        error = Fail("cannot change the item");
        return false;
    }
    // An UPDATE that matches no row is no error in SQLite, so only the count reveals an unknown
    // id. Storing the same value again still counts as 1.
    if (sqlite3_changes(db_.Handle()) == 0) {
        error.Format(u"there is no item %d", itemId);
        return false;
    }
    return true;
}

bool ItemStore::UpdateParam(int itemId, const CString& param, CString& error) {
    return UpdateText("UPDATE items SET param = ?2 WHERE id = ?1", itemId, param, error);
}

// An empty name is refused by the table's CHECK and comes back as a failed statement.
bool ItemStore::Rename(int itemId, const CString& name, CString& error) {
    return UpdateText("UPDATE items SET name = ?2 WHERE id = ?1", itemId, name, error);
}

bool ItemStore::ReplacePicture(int itemId, const CString& sourcePicture, CString& error) {
    return Update(itemId, nullptr, &sourcePicture, error);
}

bool ItemStore::Remove(int itemId, CString& error) {
    SqliteTransaction transaction(db_);
    if (!transaction.IsActive()) {
        error = Fail("cannot lock the item store");
        return false;
    }
    CString pictureName;
    if (!ReadPictureName(itemId, pictureName, error)) return false;
    // The picture is unused from the commit on: named first, so that a cut leaves no litter.
    ChangeJournal journal;
    if (IsSafePictureName(pictureName) &&
        (!journal.Begin(ToNativePath(storePath_.View())) || !journal.Record(pictureName))) {
        error = Message(u"cannot write beside the item store: ") + storePath_;
        return false;
    }
    SqliteStatement remove(db_, "DELETE FROM items WHERE id = ?1");
    if (!remove.Bind(1, itemId) || !remove.Run() || !transaction.Commit()) {
        error = Fail("cannot remove the item");
        return false;
    }
    RemoveUnusedPicture(pictureName);
    return true;
}

bool ItemStore::IsPictureInUse(const CString& pictureName) {
    // Stored names are unique, but a store edited by hand may share a file between items.
    SqliteStatement statement(db_, "SELECT 1 FROM items WHERE picture = ?1 COLLATE FOLDED LIMIT 1");
    return !statement.Bind(1, pictureName) || statement.Step() != SQLITE_DONE;
}

}  // namespace KORAXResourceManager
