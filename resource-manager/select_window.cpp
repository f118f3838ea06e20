// ShowSelect: the library's selection window.

#include "platform/ui/message_box.h"
#include "resource-manager/library_window.h"
#include "resource-manager/manager_interface.h"

namespace KORAXResourceManager {

// The void pointer must come from a CManagerInterface*, as the cast back does not adjust it.
bool ShowSelect(CWnd* parent, void* callbacks, CString& /*text*/) {
    auto* selection = static_cast<CManagerInterface*>(callbacks);
    if (!selection || !selection->IsEnabled()) return false;
    CDBResource* library = selection->GetDBResource();
    if (!library || !library->IsOpen()) {
        const CString text = CString(u"无法打开") + selection->GetResourceTypeName() + u"库。\n" +
                             (library ? library->GetLastError() : CString());
        MessageBox(parent, text, selection->GetManagerTitle(), MB_OK | MB_ICONWARNING);
        return false;
    }
    LibraryWindow window(LibraryWindow::Mode::Select, *selection, parent);
    // Covers both a cancelled window and -1 for one that could not be shown; the callbacks'
    // earlier selected id then stays unchanged.
    if (window.Run() != IDOK) return false;
    // The window object outlives its modal run, so its selection can still be read here.
    selection->SetSelectedItemId(window.SelectedItemId());
    return true;
}

}  // namespace KORAXResourceManager
