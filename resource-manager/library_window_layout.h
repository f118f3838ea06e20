#pragma once
// The layout of the library's windows: control ids, the dialog templates built from the
// callbacks' menus, and this library's own module and resources.

#include <vector>

#include "platform/cstring.h"
#include "platform/environment.h"
#include "platform/ui/dialog_template.h"

namespace KORAXResourceManager::layout {

inline constexpr int kManagerTemplateId = 100;
inline constexpr int kSelectTemplateId = 101;

// A page of cells, row by row.
inline constexpr int kColumns = 4;
inline constexpr int kRows = 3;
inline constexpr int kCellsPerPage = kColumns * kRows;

inline constexpr int kCellPictureBase = 1000;  // + cell index
inline constexpr int kCellNameBase = 1100;     // + cell index
inline constexpr int kAddEntryBase = 1200;     // + entry index
inline constexpr int kItemEntryBase = 1300;    // + entry index
inline constexpr int kMaxEntryButtons = 99;
inline constexpr int kDeleteButton = 1400;
inline constexpr int kExportButton = 1401;
inline constexpr int kImportButton = 1402;
inline constexpr int kPreviousPage = 1403;
inline constexpr int kNextPage = 1404;
inline constexpr int kPageText = 1405;

struct WindowLayoutRequest {
    bool manager = true;
    CString title;
    std::vector<CString> addEntries;
    std::vector<CString> itemEntries;
    bool exportImport = false;
};

// The window's template. Entry buttons that do not fit the button column are left out; their
// entries stay reachable through the window's "menu" step.
ui::DialogTemplate BuildWindowTemplate(const WindowLayoutRequest& request);

// This library's module handle, registered on first use.
HMODULE LibraryModule();
// Registers the template as the dialog resource `id` of this library's module.
bool RegisterWindowTemplate(int id, const ui::DialogTemplate& dialog);

// While it lives, the framework's resource handle is this library's.
class LibraryResources {
  public:
    LibraryResources();
    ~LibraryResources();
    LibraryResources(const LibraryResources&) = delete;
    LibraryResources& operator=(const LibraryResources&) = delete;

  private:
    HINSTANCE saved_;
};

}  // namespace KORAXResourceManager::layout
