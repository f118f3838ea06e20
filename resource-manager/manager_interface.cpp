#include "resource-manager/manager_interface.h"

// The defaults let a window run with a callback object that overrides nothing: no extra menus,
// no commands of its own, generic texts and no export or import.

namespace KORAXResourceManager {

bool CManagerInterface::GetAddItemMenum(std::vector<CString>&) {
    return false;
}

bool CManagerInterface::ON_AddItemMenuProc(CDialog*, const CString&, std::vector<ItemNodeAdded>&) {
    return false;
}

bool CManagerInterface::ON_ItemRClickMenuProc(CDialog*, const CString&, int, CString&, CString&, bool&,
                                              bool&) {
    return false;
}

void CManagerInterface::ON_ItemDeleteAppendProc(CDialog*, const CString&, const CString&) {}

bool CManagerInterface::ON_ItemDoubleClickProc(CDialog*, CString&, int, CString&, CString&, bool&, bool&) {
    return false;
}

bool CManagerInterface::IsEnabled() {
    return true;
}

bool CManagerInterface::GetItemRClickMenum(std::vector<CString>&) {
    return false;
}

CString CManagerInterface::GetManagerTitle() {
    return u"资源管理";
}

CString CManagerInterface::GetResourceTypeName() {
    return u"资源";
}

bool CManagerInterface::IsEnableExportImport() {
    return false;
}

CString CManagerInterface::GetExportImportPosfix() {
    return u"ResourceExport";
}

CString CManagerInterface::GetDefaultExportName() {
    return u"资源库";
}

bool CManagerInterface::CheckImportedParam(const CString&, CString&) {
    return true;
}

}  // namespace KORAXResourceManager
