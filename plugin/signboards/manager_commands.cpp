// The signboard commands of the library's manager window: add, draw, edit and double click.

#include "plugin/signboards/manager_commands.h"

#include "plugin/base/host_boundary.h"
#include "plugin/base/plugin_context.h"
#include "plugin/signboards/pic_label_cfg_dialog.h"
#include "plugin/signboards/pic_label_library.h"
#include "plugin/signboards/picture_import.h"
#include "plugin/state/resource_switch.h"
#include "resource-manager/db_resource.h"

namespace KORAXAppLabel {

RememberedDistance& LastAddDistance() {
    return CurrentPluginContext().Get<RememberedDistance>();
}

// Imports a picture, proposes a size and the remembered distance, and lets the dialog settle both.
// The list in added gains an item only after OK; each earlier return leaves it as it was.
bool CPicLabelManger::ON_AddItemMenuProc(CDialog* window, const CString& /*entry*/,
                                         std::vector<ItemNodeAdded>& added) {
    return AtHostBoundary(false, [&] {
        CResourceSwitch resources;
        CString workingPath;
        CString itemName;
        if (!SelectAndImportPicture(window, workingPath, itemName)) return false;
        // Listed before the size check and the dialog, so the working copy is on the list even
        // when the add is refused or cancelled.
        m_tempFiles.files.push_back(workingPath);

        int pixelWidth = 0;
        int pixelHeight = 0;
        // A height of 0 would divide by zero in the width below.
        if (!GetPictureSize(workingPath, pixelWidth, pixelHeight) || pixelHeight <= 0) return false;

        CLabelProc::PicLabel record;
        record.picture = workingPath;
        record.lockRatio = true;
        record.height = 4.0;
        // The height starts at 4.0 and the width follows the picture: 800 by 400 pixels gives 4.0
        // * 800 / 400 = 8.0.
        record.width = 4.0 * pixelWidth / pixelHeight;
        const RememberedDistance& remembered = LastAddDistance();
        record.limitDistance = remembered.limitDistance;
        record.maxDistance = remembered.maxDistance;

        if (!ShowPicLabelCfg(window, itemName, record, true, true)) return false;
        // With the limit off the dialog leaves maxDistance alone, so the remembered distance
        // survives an add without a limit.
        LastAddDistance() = {record.limitDistance, record.maxDistance};
        // The dialog made a new picture (changed or transparent): that one is ours to delete too.
        if (record.picture != workingPath) m_tempFiles.files.push_back(record.picture);
        added.push_back({itemName, FormatItemParam(record), record.picture});
        return true;
    });
}

// Handles two entries, draw and edit; for another entry it returns false and leaves param, picture
// and both flags as they were.
bool CPicLabelManger::ON_ItemRClickMenuProc(CDialog* window, const CString& entry, int itemId, CString& param,
                                            CString& picture, bool& paramChanged, bool& pictureChanged) {
    return AtHostBoundary(false, [&] {
        CResourceSwitch resources;
        KORAXResourceManager::CDBResource* library = GetDBResource();
        if (entry == kDrawIntoSceneEntry) {
            CLabelProc::PicLabel record;
            if (library) {
                record.name = library->GetItemName(itemId);
                record.picture = library->GetItemPictureName(itemId);
            }
            record.itemId = itemId;
            ParseItemParam(record, param);  // an unreadable string draws with what the record holds
            return m_owner != nullptr && m_owner->DrawPicLabel(window, &record);
        }
        if (entry == kEditParamsEntry) {
            CLabelProc::PicLabel record;
            record.itemId = itemId;
            record.picture = picture;
            // Unlike drawing, editing stops on an unreadable string, since OK would replace it
            // with a newly formatted one.
            if (!ParseItemParam(record, param)) return false;
            if (library) record.name = library->GetItemName(itemId);
            if (!ShowPicLabelCfg(window, record.name, record, false, true)) return false;
            // A different path means that the dialog took a new file, which joins the list; only
            // then does the caller's picture change.
            if (record.picture != picture) {
                m_tempFiles.files.push_back(record.picture);
                picture = record.picture;
                pictureChanged = true;
            }
            param = FormatItemParam(record);
            paramChanged = true;
            return true;
        }
        return false;
    });
}

// Sets entry to the draw command, so the caller sees which command ran, and hands over to the menu
// handler.
bool CPicLabelManger::ON_ItemDoubleClickProc(CDialog* window, CString& entry, int itemId, CString& param,
                                             CString& picture, bool& paramChanged, bool& pictureChanged) {
    return AtHostBoundary(false, [&] {
        CResourceSwitch resources;
        entry = kDrawIntoSceneEntry;
        return ON_ItemRClickMenuProc(window, entry, itemId, param, picture, paramChanged, pictureChanged);
    });
}

}  // namespace KORAXAppLabel
