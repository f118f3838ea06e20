#pragma once
// The callback base of the library's windows, and the windows themselves.
//
// The manager window (ShowManager) lists the items of a library and lets the user add, edit,
// delete, export and import them; the selection window (ShowSelect) lets the user pick one item.
// Neither knows what the items mean: they ask an object derived from CManagerInterface for their
// menus, titles and the work of each command. Every callback has a harmless default, so a caller
// overrides only what it needs.

#include <vector>

#include "platform/cstring.h"
#include "resource-manager/db_resource.h"
#include "resource-manager/export.h"

class CWnd;
class CDialog;

namespace KORAXResourceManager {

// Callbacks of the library windows. Not meant to be deleted through a base pointer: callers keep
// their callback object on the stack while a window runs.
class KORAX_RM_API CManagerInterface {
  public:
    // A new item handed to the manager window: its name, parameter string and the full path of the
    // picture file the library takes a copy of.
    struct ItemNodeAdded {
        CString name;
        CString param;
        CString picture;
    };

    // `resource` is the open library the window works on; it must outlive this object.
    explicit CManagerInterface(CDBResource* resource) noexcept : resource_(resource) {}

    // Entries of the window's add menu, appended to `entries`. True when there are any.
    virtual bool GetAddItemMenum(std::vector<CString>& entries);
    // The add command for `entry`. True when items were appended to `added`; the window then
    // stores each of them.
    virtual bool ON_AddItemMenuProc(CDialog* window, const CString& entry, std::vector<ItemNodeAdded>& added);
    // The right-click command `entry` on an item. `param` holds the item's parameter string and
    // `picture` the full path of its picture; a callback that changes them sets the flags, and the
    // window stores the new parameter string and takes a copy of the new picture file.
    virtual bool ON_ItemRClickMenuProc(CDialog* window, const CString& entry, int itemId, CString& param,
                                       CString& picture, bool& paramChanged, bool& pictureChanged);
    // Told after an item was deleted: its name and the full path its picture had.
    virtual void ON_ItemDeleteAppendProc(CDialog* window, const CString& name, const CString& picture);
    // A double click on an item, with the same contract as ON_ItemRClickMenuProc; `entry` starts
    // empty. False lets the window do its own double-click action.
    virtual bool ON_ItemDoubleClickProc(CDialog* window, CString& entry, int itemId, CString& param,
                                        CString& picture, bool& paramChanged, bool& pictureChanged);
    // False keeps the window from opening.
    virtual bool IsEnabled();
    // Entries of an item's right-click menu, appended to `entries`. True when there are any.
    virtual bool GetItemRClickMenum(std::vector<CString>& entries);
    virtual CString GetManagerTitle();
    // What the items are called in the window's texts.
    virtual CString GetResourceTypeName();
    virtual bool IsEnableExportImport();
    // The extension of export files, without the dot.
    virtual CString GetExportImportPosfix();
    // The file name proposed for an export, without the extension.
    virtual CString GetDefaultExportName();
    // Whether an item's parameter string from an export file may be imported; false with why
    // (the field named) refuses the whole file. The default takes every string.
    virtual bool CheckImportedParam(const CString& param, CString& why);

    CDBResource* GetDBResource() const noexcept { return resource_; }
    // The id of the item chosen in a selection window; 0 before a choice.
    int GetSelectedItemId() const noexcept { return selectedItemId_; }
    void SetSelectedItemId(int itemId) noexcept { selectedItemId_ = itemId; }

  private:
    CDBResource* resource_;
    int selectedItemId_ = 0;
};

// Runs the modal manager window over `callbacks` (a CManagerInterface-derived object). `text` is
// a caller's string the window may fill; the result tells whether the window was shown.
KORAX_RM_API bool ShowManager(CWnd* parent, void* callbacks, CString& text);
// Runs the modal selection window; true when the user chose an item, whose id `callbacks` then
// holds (GetSelectedItemId).
KORAX_RM_API bool ShowSelect(CWnd* parent, void* callbacks, CString& text);

}  // namespace KORAXResourceManager
