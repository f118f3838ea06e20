// The exported signboard operations of CLabelProc: the library's manager window, picking a
// library item, and editing a placed signboard.

#include "plugin/base/host_boundary.h"
#include "plugin/signboards/pic_label_cfg_dialog.h"
#include "plugin/signboards/pic_label_library.h"
#include "plugin/signboards/signboard_paths.h"
#include "plugin/state/resource_switch.h"
#include "resource-manager/db_resource.h"
#include "sdk/label_proc.h"

namespace KORAXAppLabel {

using KORAXResourceManager::CDBResource;

bool CLabelProc::ManagePicLabel(CWnd* parent, void* /*unused*/, CString& /*text*/) {
    // True however the window went, as when the library cannot show it.
    return AtHostBoundary(true, [&] {
        CResourceSwitch resources;
        CDBResource library(kSignboardLibraryKind);
        {
            // The manager goes before the library closes; with it go its working copies.
            CPicLabelManger manager(&library, this);
            CString text;
            KORAXResourceManager::ShowManager(parent, &manager, text);
        }
        return true;
    });
}

bool CLabelProc::SelectPicLabel(CWnd* parent, void* picLabel, CString& /*text*/) {
    return AtHostBoundary(false, [&] {
        CResourceSwitch resources;
        if (!parent || !picLabel) return false;
        PicLabel record;
        if (!SelectFromLibrary(parent, record)) return false;
        record.picture = MakeRelativePicturePath(record.picture, CDBResource::GetItemPictureFolderFullPath());
        *static_cast<PicLabel*>(picLabel) = record;
        return true;
    });
}

bool CLabelProc::EditPicLable(CWnd* parent, void* picLabel, CString& /*text*/) {
    return AtHostBoundary(false, [&] {
        CResourceSwitch resources;
        if (!parent || !picLabel) return false;
        PicLabel record = *static_cast<PicLabel*>(picLabel);
        CDBResource library(kSignboardLibraryKind);
        const CString folder = CDBResource::GetItemPictureFolderFullPath();
        record.picture = MakeFullPicturePath(record.picture, folder);
        if (!ShowPicLabelCfg(parent, record.name, record, false, false)) return false;
        record.picture = MakeRelativePicturePath(record.picture, folder);
        *static_cast<PicLabel*>(picLabel) = record;
        return true;
    });
}

}  // namespace KORAXAppLabel
