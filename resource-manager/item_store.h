#pragma once
// The item store behind CDBResource: the SQLite table of items and the picture folder, changed
// together. Each change is one write transaction; the picture files it makes are named in a
// journal beside the store first (change_journal.h), so a failure at any step, or a kill, leaves
// neither a row nor a file behind.

#include <functional>
#include <string_view>
#include <vector>

#include "platform/cstring.h"
#include "resource-manager/db_resource.h"
#include "resource-manager/sqlite_db.h"

namespace KORAXResourceManager {

// The schema version this library writes; stores of a newer version are refused untouched.
inline constexpr int kStoreSchemaVersion = 1;

// A picture for a new or changed item: a file to copy, or bytes with the file name they had.
struct PictureSource {
    CString path;            // a file to copy; when empty, `bytes` are the picture
    std::string_view bytes;  // the picture's content
    CString fileName;        // the name the stored file is made from, for bytes
};

// One item to add together with others.
struct NewItem {
    CString name;
    CString param;
    PictureSource picture;
};

class ChangeJournal;

class ItemStore {
  public:
    // `pictureFolder` must exist; the database file is created when missing and migrated to the
    // current schema.
    ItemStore(CString storePath, CString pictureFolder);

    bool Open(CString& error);
    const CString& PictureFolder() const noexcept { return pictureFolder_; }

    bool List(std::vector<LibraryItem>& items, CString& error);
    // False with an empty error when there is no such item.
    bool Get(int itemId, LibraryItem& item, CString& error);
    bool Add(const CString& name, const CString& param, const CString& sourcePicture, int& newItemId,
             CString& error);
    // Adds every item, or none: one transaction for all rows and pictures. The new ids, in order.
    bool AddAll(const std::vector<NewItem>& items, std::vector<int>& newItemIds, CString& error);
    // The same for `count` items that `next` hands over one at a time (item `index` into `item`,
    // whose bytes must stay valid until the next call; false, with `error` set, ends the change
    // with nothing added), so that a large import never holds every picture at once. `progress`,
    // when given, hears how many items were added so far after each one.
    using ItemSupplier = std::function<bool(size_t index, NewItem& item, CString& error)>;
    using ProgressCallback = std::function<void(size_t done, size_t total)>;
    bool AddEach(size_t count, const ItemSupplier& next, std::vector<int>& newItemIds, CString& error,
                 const ProgressCallback& progress = {});
    // Changes the parameter string (when given) and takes a new picture (when given) in one
    // transaction; the old picture file is removed after the commit.
    bool Update(int itemId, const CString* param, const CString* sourcePicture, CString& error);
    bool UpdateParam(int itemId, const CString& param, CString& error);
    bool Rename(int itemId, const CString& name, CString& error);
    bool ReplacePicture(int itemId, const CString& sourcePicture, CString& error);
    bool Remove(int itemId, CString& error);

  private:
    bool Migrate(CString& error);
    // Removes the files that changes cut short (a killed process) recorded in their journals and
    // no committed item uses; nothing else. See change_journal.h.
    void RecoverCutChanges();
    bool ReadSchemaVersion(int& version, CString& error);
    bool UpdateText(const char* sql, int itemId, const CString& value, CString& error);
    bool ReadPictureName(int itemId, CString& pictureName, CString& error);
    // Chooses a free name for the item's picture, names it in the journal, writes the picture
    // under it and stores it in the row. On success `finalPath` is the picture's full path; on
    // failure no file of this call remains.
    bool PlacePicture(int itemId, const PictureSource& source, const CString& avoidName,
                      ChangeJournal& journal, CString& finalPath, CString& error);
    void RemoveUnusedPicture(const CString& pictureName);
    // True also when the store cannot tell, so that a file is kept rather than lost.
    bool IsPictureInUse(const CString& pictureName);
    CString Fail(const char* what) const;

    CString storePath_;
    CString pictureFolder_;
    SqliteDatabase db_;
};

}  // namespace KORAXResourceManager
