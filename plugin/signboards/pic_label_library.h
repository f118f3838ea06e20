#pragma once
// The signboard side of the picture library: the callback objects its manager and selection
// windows run with, and the reading of a chosen library item into a PicLabel record.
//
// The windows belong to the library (ShowManager, ShowSelect); they know nothing of signboards
// and ask these objects for their menus and texts and for the work of each command. Every
// callback runs with the plug-in's resources switched in.

#include <vector>

#include "platform/cstring.h"
#include "plugin/signboards/pic_label_library_param.h"
#include "plugin/signboards/picture_files.h"
#include "resource-manager/manager_interface.h"
#include "sdk/label_proc.h"

namespace KORAXAppLabel {

// The library kind that holds the signboards.
inline constexpr char16_t kSignboardLibraryKind[] = u"Label";
// Menu entries of the manager window.
inline constexpr char16_t kAddSignboardEntry[] = u"添加标识牌";
inline constexpr char16_t kDrawIntoSceneEntry[] = u"绘制到图面";
inline constexpr char16_t kEditParamsEntry[] = u"编辑参数";

// What the manager and the selection window answer alike.
class CPicLabelMangerBase : public KORAXResourceManager::CManagerInterface {
  public:
    using CManagerInterface::CManagerInterface;

    bool IsEnabled() override;
    CString GetResourceTypeName() override;
};

// The callbacks of the manager window: add, draw and edit signboards; export and import.
// Lives on the stack of CLabelProc::ManagePicLabel while the window runs. Every working copy it
// hands to the library goes onto m_tempFiles and is deleted when this object goes, after the
// window has closed (the library has taken its own copy by then).
class CPicLabelManger : public CPicLabelMangerBase {
  public:
    // `owner` receives the draw command (DrawPicLabel); it may be null (drawing then answers false).
    CPicLabelManger(KORAXResourceManager::CDBResource* resource, CLabelProc* owner)
        : CPicLabelMangerBase(resource), m_owner(owner) {}

    bool GetAddItemMenum(std::vector<CString>& entries) override;
    // Imports a picture, lets the user set its parameters and hands one new item to the window.
    bool ON_AddItemMenuProc(CDialog* window, const CString& entry,
                            std::vector<ItemNodeAdded>& added) override;
    // "绘制到图面" draws the item through the owner; "编辑参数" edits its parameters.
    bool ON_ItemRClickMenuProc(CDialog* window, const CString& entry, int itemId, CString& param,
                               CString& picture, bool& paramChanged, bool& pictureChanged) override;
    // A double click draws the item: `entry` becomes "绘制到图面".
    bool ON_ItemDoubleClickProc(CDialog* window, CString& entry, int itemId, CString& param, CString& picture,
                                bool& paramChanged, bool& pictureChanged) override;
    bool GetItemRClickMenum(std::vector<CString>& entries) override;
    CString GetManagerTitle() override;
    bool IsEnableExportImport() override;
    CString GetExportImportPosfix() override;
    CString GetDefaultExportName() override;
    // An imported item's parameters must read as a signboard's (ParseItemParam).
    bool CheckImportedParam(const CString& param, CString& why) override;

    CFilesAutoDelete m_tempFiles;  // working copies made while the window is open
    CLabelProc* m_owner;
};

// The callbacks of the selection window: only its texts.
class CPicLabelSelect : public CPicLabelMangerBase {
  public:
    using CPicLabelMangerBase::CPicLabelMangerBase;

    CString GetManagerTitle() override;
};

// Reads the item chosen in `selection` into the record: its id, name, picture (full path in the
// picture folder) and the values of its parameter string. False, without a message, when the
// selection has no library or the item has no readable parameter string; the record's other
// fields keep what the caller put there.
bool ReadLibraryItem(const CPicLabelSelect& selection, CLabelProc::PicLabel& record);

// Runs the selection window over the signboard library with `parent` as owner and reads the item
// chosen into `record`, which starts as a fresh default record. True when an item was chosen
// and read.
bool SelectFromLibrary(CWnd* parent, CLabelProc::PicLabel& record);

}  // namespace KORAXAppLabel
