// ShowManager: the library's manager window.

#include "platform/ui/message_box.h"
#include "resource-manager/library_window.h"
#include "resource-manager/manager_interface.h"

namespace KORAXResourceManager {

// `callbacks` must have been converted to CManagerInterface* before it became void*, since the
// cast back adjusts nothing. A disabled manager returns false silently; a library that is not open
// is reported first.
bool ShowManager(CWnd* parent, void* callbacks, CString& /*text*/) {
    auto* manager = static_cast<CManagerInterface*>(callbacks);
    if (!manager || !manager->IsEnabled()) return false;
    CDBResource* library = manager->GetDBResource();
    if (!library || !library->IsOpen()) {
        const CString text = CString(u"无法打开") + manager->GetResourceTypeName() + u"库。\n" +
                             (library ? library->GetLastError() : CString());
        MessageBox(parent, text, manager->GetManagerTitle(), MB_OK | MB_ICONWARNING);
        return false;
    }
    LibraryWindow window(LibraryWindow::Mode::Manager, *manager, parent);
    // Only -1 means the window was not shown, so closing it with IDCANCEL still returns true.
    return window.Run() != -1;
}

}  // namespace KORAXResourceManager
