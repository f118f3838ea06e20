/*
 * Gives callers one object per library kind in front of an ItemStore, turning its error texts into
 * a false or empty result plus a stored message. The constructor opens the store or leaves the
 * object closed; the operations that need the store check for that first. The single-item readers
 * all go through GetItem, while the changes pass straight to the store, which runs the
 * transactions and handles the picture files.
 */
#include "resource-manager/db_resource.h"

#include <unordered_map>
#include <utility>

#include "platform/paths.h"
#include "resource-manager/item_store.h"
#include "resource-manager/library_folder.h"
#include "resource-manager/picture_names.h"

namespace KORAXResourceManager {

// Parameter strings handed out by address, one per item id, kept until the object goes.
struct CDBResource::ParamCache {
    // Each string has its own allocation, so its address holds while the map grows.
    std::unordered_map<int, std::unique_ptr<CString>> strings;
};

// Each early return leaves store_ null and the reason in lastError_, so a caller checks IsOpen
// after construction.
CDBResource::CDBResource(CString kind) : kind_(std::move(kind)), params_(std::make_unique<ParamCache>()) {
    // The kind names a folder of the library; it must not lead anywhere else.
    if (!IsSafePictureName(kind_)) {
        Fail(CString(u"the library kind is not a plain folder name: ") + kind_);
        return;
    }
    const CString pictureFolder = KORAXResourceManager::GetPictureFolder(kind_);
    if (!CreateDirectoryPath(pictureFolder.View())) {
        Fail(CString(u"cannot create the picture folder: ") +
             CString::FromUtf8(ToNativePath(pictureFolder.View())));
        return;
    }
    auto store = std::make_unique<ItemStore>(GetStorePath(kind_), pictureFolder);
    CString error;
    if (!store->Open(error)) {
        Fail(error);
        return;
    }
    // Set only after Open succeeded: a non-null store_ is what the other methods take as open.
    store_ = std::move(store);
}

// Defined here because unique_ptr needs the complete ItemStore and ParamCache types to destroy
// them.
CDBResource::~CDBResource() = default;

CString CDBResource::GetItemPictureFolderFullPath() {
    return KORAXResourceManager::GetPictureFolder(u"Label");
}

bool CDBResource::IsOpen() const noexcept {
    return store_ != nullptr;
}

const CString& CDBResource::GetLastError() const noexcept {
    return lastError_;
}

// Returns false so that a caller can report and leave in one statement. Apart from ListItems, a
// success does not clear the message, so look at the result before reading GetLastError.
bool CDBResource::Fail(const CString& message) {
    lastError_ = message;
    return false;
}

// A closed object still answers, with the path worked out from its kind.
CString CDBResource::GetPictureFolder() const {
    return store_ ? store_->PictureFolder() : KORAXResourceManager::GetPictureFolder(kind_);
}

bool CDBResource::GetItem(int itemId, LibraryItem& item) {
    if (!store_) return Fail(u"the library is not open");
    CString error;
    if (store_->Get(itemId, item, error)) return true;
    // The store leaves the error empty when the query ran but found no row, and fills it when the
    // database failed; only the first case gets this text.
    if (error.IsEmpty()) error.Format(u"there is no item %d", itemId);
    return Fail(error);
}

CString CDBResource::GetItemName(int itemId) {
    LibraryItem item;
    return GetItem(itemId, item) ? item.name : CString();
}

CString CDBResource::GetItemPictureName(int itemId) {
    LibraryItem item;
    if (!GetItem(itemId, item)) return {};
    // The name comes from the database and is about to be joined to a folder path, so it is
    // checked on every read.
    if (!IsSafePictureName(item.pictureName)) {
        Fail(CString(u"the stored picture name leaves the picture folder: ") + item.pictureName);
        return {};
    }
    return item.pictureName;
}

CString* CDBResource::GetItemParam(int itemId) {
    LibraryItem item;
    if (!GetItem(itemId, item)) return nullptr;
    // Reading item 5 twice returns the same pointer, and the second read overwrites the text an
    // earlier holder sees. A failed read returns null before this point and leaves an older string
    // as it was.
    std::unique_ptr<CString>& slot = params_->strings[itemId];
    if (!slot) slot = std::make_unique<CString>();
    *slot = std::move(item.param);
    return slot.get();
}

CString CDBResource::GetItemPictureFullPath(int itemId) {
    const CString name = GetItemPictureName(itemId);
    return name.IsEmpty() ? CString() : GetPictureFolder() + u"\\" + name;
}

std::vector<LibraryItem> CDBResource::ListItems() {
    std::vector<LibraryItem> items;
    // Cleared first because an empty list can also mean an empty library; the message is what
    // tells the two apart.
    lastError_.Empty();
    if (!store_) {
        Fail(u"the library is not open");
        return items;
    }
    CString error;
    if (!store_->List(items, error)) Fail(error);
    return items;
}

bool CDBResource::AddItem(const CString& name, const CString& param, const CString& sourcePicture,
                          int* newItemId) {
    if (!store_) return Fail(u"the library is not open");
    int itemId = 0;
    CString error;
    if (!store_->Add(name, param, sourcePicture, itemId, error)) return Fail(error);
    // Written only on success; after a failure the caller's variable keeps its value.
    if (newItemId != nullptr) *newItemId = itemId;
    return true;
}

bool CDBResource::AddItems(const std::vector<NewLibraryItem>& items, std::vector<int>* newItemIds) {
    if (!store_) return Fail(u"the library is not open");
    std::vector<NewItem> rows;
    rows.reserve(items.size());
    for (const NewLibraryItem& item : items)
        rows.push_back({item.name, item.param,
                        PictureSource{item.picturePath, item.pictureBytes, item.pictureFileName}});
    std::vector<int> ids;
    CString error;
    if (!store_->AddAll(rows, ids, error)) return Fail(error);
    // Replaces the caller's vector rather than appending to it, and only once all items are
    // committed.
    if (newItemIds != nullptr) *newItemIds = std::move(ids);
    return true;
}

bool CDBResource::AddItemsFrom(
    size_t count, const std::function<bool(size_t index, NewLibraryItem& item, CString& error)>& next,
    const std::function<void(size_t done, size_t total)>& progress) {
    if (!store_) return Fail(u"the library is not open");
    // One object serves every item and is not reset between calls, so next must set each field. A
    // picturePath left over from item 0 would win over the pictureBytes given for item 1.
    NewLibraryItem current;
    auto supply = [&](size_t index, NewItem& row, CString& error) {
        if (!next(index, current, error)) return false;
        row = {current.name, current.param,
               PictureSource{current.picturePath, current.pictureBytes, current.pictureFileName}};
        return true;
    };
    std::vector<int> ids;
    CString error;
    // Progress is reported before the commit, so items already counted are still undone if a later
    // one fails. The new ids are not handed out.
    return store_->AddEach(count, supply, ids, error, progress) || Fail(error);
}

// A null pointer leaves that part unchanged; with both null the call still fails for an unknown
// item.
bool CDBResource::UpdateItem(int itemId, const CString* param, const CString* sourcePicture) {
    if (!store_) return Fail(u"the library is not open");
    CString error;
    return store_->Update(itemId, param, sourcePicture, error) || Fail(error);
}

// A single statement without a journal, since no picture file changes.
bool CDBResource::UpdateItemParam(int itemId, const CString& param) {
    if (!store_) return Fail(u"the library is not open");
    CString error;
    return store_->UpdateParam(itemId, param, error) || Fail(error);
}

// An empty name is refused by the table's own check and comes back as a store error. Two items may
// share a name.
bool CDBResource::RenameItem(int itemId, const CString& name) {
    if (!store_) return Fail(u"the library is not open");
    CString error;
    return store_->Rename(itemId, name, error) || Fail(error);
}

// The copy gets a name different from the old picture's, so both files exist until the commit.
bool CDBResource::ReplaceItemPicture(int itemId, const CString& sourcePicture) {
    if (!store_) return Fail(u"the library is not open");
    CString error;
    return store_->ReplacePicture(itemId, sourcePicture, error) || Fail(error);
}

// Strings handed out by GetItemParam stay valid after the removal, because params_ is not touched.
bool CDBResource::RemoveItem(int itemId) {
    if (!store_) return Fail(u"the library is not open");
    CString error;
    return store_->Remove(itemId, error) || Fail(error);
}

}  // namespace KORAXResourceManager
