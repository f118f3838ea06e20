#pragma once
// The library's windows: a page of item cells (picture and name), the callbacks' commands and,
// in the manager, delete, export and import. The selection window is the same grid with OK and
// Cancel. Both are dialogs built in code (their templates live in this library's resources).
//
// Besides clicks on its controls, a window carries out steps of its own in scripts (the
// scripted UI driver's window steps):
//   {"select": ID}        select the item (the page turns to it)
//   {"doubleClick": ID}   double click the item
//   {"menu": "entry"}     run an add entry, or an item entry on the selected item (manager)
//   {"delete": ID}        delete the item; a confirmation box asks first (manager)
//   {"export": "path"}    export into the file, or into "<default name>.<extension>" in a folder
//   {"import": "path"}    import the export file (manager)

#include <vector>

#include "platform/cstring.h"
#include "platform/ui/dialog.h"
#include "resource-manager/db_resource.h"
#include "resource-manager/manager_interface.h"

namespace ui {
class UiDriver;
}

namespace KORAXResourceManager {

class LibraryWindow : public CDialog {
  public:
    enum class Mode { Manager, Select };

    // `callbacks` must have an open library (GetDBResource).
    LibraryWindow(Mode mode, CManagerInterface& callbacks, CWnd* parent);
    ~LibraryWindow() override;

    // Runs the window modally with this library's resources; the dialog result, or -1 when the
    // window could not be shown.
    int Run();

    // One of the window's own script steps; problems go to `driver`.
    void RunStep(const CString& name, const CString& jsonValue, ui::UiDriver& driver);

    int SelectedItemId() const { return selectedId_; }

  protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, UINT notification) override;
    void OnOK() override;

  private:
    void Reload();
    void ShowPage();
    void UpdateButtons();
    bool Select(int itemId);
    int PageCount() const;

    void RunAddEntry(const CString& entry);
    void RunItemEntry(const CString& entry, int itemId);
    void DoubleClick(int itemId);
    void DeleteItem(int itemId);
    void ExportWithDialog();
    void ImportWithDialog();
    void ExportTo(CString path);
    void ImportFrom(const CString& path);
    // After a command changed an item: stores what the flags say, in one transaction.
    void StoreItemChange(int itemId, const CString& param, const CString& picture, bool paramChanged,
                         bool pictureChanged);
    void Notice(const CString& text, UINT icon = MB_ICONINFORMATION);

    Mode mode_;
    CManagerInterface& callbacks_;
    CDBResource& library_;
    CString title_;
    CString typeName_;
    std::vector<CString> addEntries_;
    std::vector<CString> itemEntries_;
    bool exportImport_ = false;
    std::vector<LibraryItem> items_;
    int page_ = 0;
    int selectedId_ = 0;
    std::vector<HBITMAP> thumbnails_;  // shown in the cells; the window deletes them
};

}  // namespace KORAXResourceManager
