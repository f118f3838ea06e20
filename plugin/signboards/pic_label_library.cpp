/*
 * Supplies the fixed answers the signboard library's windows ask for (titles, menu entries, export
 * names) and turns a chosen library item into a PicLabel record. Selection runs from
 * SelectFromLibrary, which opens the window, to ReadLibraryItem, which fetches the item's
 * parameter string by id and has ParseItemParam decode it. Import checking relies on the same
 * parser, so both paths accept the same strings.
 */
#include "plugin/signboards/pic_label_library.h"

#include "plugin/base/host_boundary.h"
#include "plugin/state/resource_switch.h"
#include "resource-manager/db_resource.h"

namespace KORAXAppLabel {

using KORAXResourceManager::CDBResource;

bool CPicLabelMangerBase::IsEnabled() {
    CResourceSwitch resources;
    return true;
}

CString CPicLabelMangerBase::GetResourceTypeName() {
    // The explicit CString return type matters: without it the lambda would return a bare pointer
    // to the literal.
    return AtHostBoundary(CString(), [&]() -> CString {
        CResourceSwitch resources;
        return u"标识牌";
    });
}

bool CPicLabelManger::GetAddItemMenum(std::vector<CString>& entries) {
    return AtHostBoundary(false, [&] {
        CResourceSwitch resources;
        entries.emplace_back(kAddSignboardEntry);
        return true;
    });
}

bool CPicLabelManger::GetItemRClickMenum(std::vector<CString>& entries) {
    return AtHostBoundary(false, [&] {
        CResourceSwitch resources;
        entries.emplace_back(kDrawIntoSceneEntry);
        entries.emplace_back(kEditParamsEntry);
        return true;
    });
}

CString CPicLabelManger::GetManagerTitle() {
    return AtHostBoundary(CString(), [&]() -> CString {
        CResourceSwitch resources;
        return u"标识牌管理";
    });
}

bool CPicLabelManger::IsEnableExportImport() {
    CResourceSwitch resources;
    return true;
}

CString CPicLabelManger::GetExportImportPosfix() {
    return AtHostBoundary(CString(), [&]() -> CString {
        CResourceSwitch resources;
        return u"LabelExport";
    });
}

CString CPicLabelManger::GetDefaultExportName() {
    return AtHostBoundary(CString(), [&]() -> CString {
        CResourceSwitch resources;
        return u"标识牌管理器";
    });
}

bool CPicLabelManger::CheckImportedParam(const CString& param, CString& why) {
    return AtHostBoundary(false, [&] {
        // A scratch record: only the verdict and the reason in `why` leave this function.
        CLabelProc::PicLabel record;
        return ParseItemParam(record, param, &why);
    });
}

CString CPicLabelSelect::GetManagerTitle() {
    return AtHostBoundary(CString(), [&]() -> CString {
        CResourceSwitch resources;
        return u"标识牌选择";
    });
}

bool ReadLibraryItem(const CPicLabelSelect& selection, CLabelProc::PicLabel& record) {
    CDBResource* library = selection.GetDBResource();
    if (!library) return false;
    const int itemId = selection.GetSelectedItemId();
    const CString* param = library->GetItemParam(itemId);
    if (!param || param->IsEmpty()) return false;
    // Parsing comes before the assignments below, so a refused string leaves the record untouched.
    // "20140815;1;2.5;4;0;50;Gate;" gives height 2.5, width 4, no distance limit and hover text
    // "Gate".
    if (!ParseItemParam(record, *param)) return false;
    record.picture =
        CDBResource::GetItemPictureFolderFullPath() + u"\\" + library->GetItemPictureName(itemId);
    record.itemId = itemId;
    record.name = library->GetItemName(itemId);
    return true;
}

bool SelectFromLibrary(CWnd* parent, CLabelProc::PicLabel& record) {
    CResourceSwitch resources;
    // Declared before `selection`, which keeps using it through a pointer and is destroyed first.
    CDBResource library(kSignboardLibraryKind);
    CPicLabelSelect selection(&library);
    // Reset before the window opens, so a cancelled selection also leaves defaults, not the
    // caller's earlier values.
    record = CLabelProc::PicLabel();
    CString text;
    if (!KORAXResourceManager::ShowSelect(parent, &selection, text)) return false;
    return ReadLibraryItem(selection, record);
}

}  // namespace KORAXAppLabel
