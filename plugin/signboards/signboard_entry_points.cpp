/*
 * Runs the signboard dialogs, each under a CResourceSwitch declared first so that it is destroyed
 * after the function's other locals. Picking and editing work on a local record that is copied to
 * the caller's only on success, so a cancelled dialog leaves picLabel as it was.
 */
#include "plugin/signboards/signboard_entry_points.h"

#include "plugin/signboards/pic_label_cfg_dialog.h"
#include "plugin/signboards/pic_label_library.h"
#include "plugin/signboards/signboard_paths.h"
#include "plugin/state/resource_switch.h"
#include "resource-manager/db_resource.h"
#include "sdk/label_proc.h"

namespace KORAXAppLabel {

using KORAXResourceManager::CDBResource;

void ManageSignboards(CLabelProc& callbacks, CWnd* parent) {
    CResourceSwitch resources;
    CDBResource library(kSignboardLibraryKind);
    // The manager goes before the library closes; with it go its working copies.
    CPicLabelManger manager(&library, &callbacks);
    CString text;
    KORAXResourceManager::ShowManager(parent, &manager, text);
}

bool SelectSignboard(CWnd* parent, void* picLabel) {
    using PicLabel = CLabelProc::PicLabel;
    {
        CResourceSwitch resources;
        if (!parent || !picLabel) return false;
        PicLabel record;
        if (!SelectFromLibrary(parent, record)) return false;
        // With the picture folder C:\lib, C:\lib\a.png is handed back as a.png; a picture outside
        // the folder keeps its full path.
        record.picture = MakeRelativePicturePath(record.picture, CDBResource::GetItemPictureFolderFullPath());
        *static_cast<PicLabel*>(picLabel) = record;
        return true;
    }
}

bool EditSignboard(CWnd* parent, void* picLabel) {
    using PicLabel = CLabelProc::PicLabel;
    {
        CResourceSwitch resources;
        if (!parent || !picLabel) return false;
        PicLabel record = *static_cast<PicLabel*>(picLabel);
        CDBResource library(kSignboardLibraryKind);
        const CString folder = CDBResource::GetItemPictureFolderFullPath();
        // The dialog works on a full path; converting back with the same folder returns an
        // unchanged picture inside it to its relative form.
        record.picture = MakeFullPicturePath(record.picture, folder);
        if (!ShowPicLabelCfg(parent, record.name, record, false, false)) return false;
        record.picture = MakeRelativePicturePath(record.picture, folder);
        *static_cast<PicLabel*>(picLabel) = record;
        return true;
    }
}

}  // namespace KORAXAppLabel
