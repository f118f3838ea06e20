#pragma once
// CDBResource: the open item store of one kind of library resource, with its picture folder.
//
// An item has an id (positive, never reused), a name (not empty), one picture file in the
// picture folder (its name relative to that folder) and one parameter string that the library
// keeps for its callers without reading it. The store is an SQLite database created on first
// use (see library_folder.h for the layout). Every change is one transaction: an item is either
// added with its picture in place, or not at all.
//
// Callers create one object on the stack for every window and every read; several may be open at
// once on the same store. Nothing here throws: operations answer false (with GetLastError) or an
// empty value.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "resource-manager/export.h"

namespace KORAXResourceManager {

struct LibraryItem {
    int id = 0;
    CString name;
    CString pictureName;  // relative to the picture folder
    CString param;
};

// An item to add: its picture is a file to copy (`picturePath`) or, when that is empty, the bytes
// `pictureBytes`, stored under a name made from `pictureFileName`.
struct NewLibraryItem {
    CString name;
    CString param;
    CString picturePath;
    std::string pictureBytes;
    CString pictureFileName;
};

class ItemStore;

class KORAX_RM_API CDBResource {
  public:
    // Opens (creating when missing) the store of `kind`; the signboard library is "Label". A kind
    // that is not a plain folder name, or a store that cannot be opened, leaves the object closed.
    explicit CDBResource(CString kind);
    CDBResource(const CDBResource&) = delete;
    CDBResource& operator=(const CDBResource&) = delete;

    // The picture folder of the "Label" library, a full path without a trailing separator.
    static CString GetItemPictureFolderFullPath();

    // The item's name; empty for an unknown item.
    virtual CString GetItemName(int itemId);
    // The item's picture file name relative to the picture folder; empty for an unknown item and
    // for a stored name that is not a plain file name (see IsSafePictureName).
    virtual CString GetItemPictureName(int itemId);
    // The item's parameter string; null for an unknown item. The string belongs to this object and
    // stays valid (holding the value of the latest read of that item) for the object's lifetime.
    virtual CString* GetItemParam(int itemId);

    virtual ~CDBResource();

    bool IsOpen() const noexcept;
    // What went wrong in the latest failed operation (English, for the command line and logs).
    const CString& GetLastError() const noexcept;
    const CString& GetKind() const noexcept { return kind_; }
    // This kind's picture folder, without a trailing separator.
    CString GetPictureFolder() const;
    // Picture folder + "\" + picture name; empty when the item has no usable picture name.
    CString GetItemPictureFullPath(int itemId);

    // Every item, by id. On failure the list is empty and GetLastError tells why (it is empty
    // after a success).
    std::vector<LibraryItem> ListItems();
    bool GetItem(int itemId, LibraryItem& item);

    // Adds an item whose picture is a copy of `sourcePicture` (any full path; the source is left
    // as it is). On success `newItemId` (when given) receives the id. On failure nothing is left
    // behind: no row and no file.
    bool AddItem(const CString& name, const CString& param, const CString& sourcePicture,
                 int* newItemId = nullptr);
    // Adds every item or none (one transaction); the new ids, in order, when asked for.
    bool AddItems(const std::vector<NewLibraryItem>& items, std::vector<int>* newItemIds = nullptr);
    // The same for `count` items handed over one at a time by `next` (item `index` into `item`;
    // false, with the reason in `error`, adds nothing), so that no more than one picture is held
    // at once. `progress`, when given, hears the number added so far after each item.
    bool AddItemsFrom(size_t count,
                      const std::function<bool(size_t index, NewLibraryItem& item, CString& error)>& next,
                      const std::function<void(size_t done, size_t total)>& progress = {});
    // Stores a new parameter string and/or takes a copy of a new picture (each when given), both
    // in one transaction; the old picture file is removed once the change is stored.
    bool UpdateItem(int itemId, const CString* param, const CString* sourcePicture);
    bool UpdateItemParam(int itemId, const CString& param);
    bool RenameItem(int itemId, const CString& name);
    // Takes a copy of `sourcePicture` as the item's new picture; the old file is removed once the
    // change is stored. On failure the item keeps its old picture.
    bool ReplaceItemPicture(int itemId, const CString& sourcePicture);
    // Removes the row and its picture file. A picture file that cannot be deleted is left behind
    // (the item is gone all the same); a stored name outside the folder is never touched.
    bool RemoveItem(int itemId);

  private:
    bool Fail(const CString& message);

    CString kind_;
    CString lastError_;
    std::unique_ptr<ItemStore> store_;
    struct ParamCache;
    std::unique_ptr<ParamCache> params_;
};

}  // namespace KORAXResourceManager
