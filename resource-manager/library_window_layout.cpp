/*
 * Works out the dialog of a library window in dialog units and publishes it as a resource of the
 * module this code sits in. BuildWindowTemplate places a grid of cells, a paging row beneath it
 * and a button column on the right; RegisterWindowTemplate encodes the result and registers it
 * under an id. A LibraryResources object has to be alive while the dialog is created, so that the
 * framework looks for the template in that same module. LibraryModule supplies the handle to both
 * sides.
 */
#include "resource-manager/library_window_layout.h"

#include "platform/resources.h"
#include "platform/ui/ui_types.h"

namespace KORAXResourceManager::layout {
namespace {

// Dialog units.
constexpr int kMargin = 8;
constexpr int kCellWidth = 80;
constexpr int kPictureHeight = 60;
constexpr int kNameHeight = 10;
constexpr int kCellStepX = 88;
// Must stay above the height of a cell: 60 for the picture, a gap of 2 and 10 for the name leave 4
// units free before the next row.
constexpr int kCellStepY = 76;
constexpr int kButtonWidth = 72;
constexpr int kButtonHeight = 14;
constexpr int kButtonStep = 18;
// With 3 rows and 4 columns the grid ends at y = 236 and the button column starts at x = 362,
// giving a dialog of 442 by 266 units.
constexpr int kGridBottom = kMargin + kRows * kCellStepY;
constexpr int kButtonColumnX = kMargin + kColumns * kCellStepX + 2;
constexpr int kDialogWidth = kButtonColumnX + kButtonWidth + kMargin;
constexpr int kDialogHeight = kGridBottom + kButtonHeight + 2 * kMargin;

ui::ControlTemplate Control(int id, uint16_t classOrdinal, const CString& caption, uint32_t style, int x,
                            int y, int cx, int cy) {
    ui::ControlTemplate control;
    control.id = id;
    control.classOrdinal = classOrdinal;
    control.caption = caption.Str();
    control.style = WS_CHILD | WS_VISIBLE | style;
    control.x = static_cast<int16_t>(x);
    control.y = static_cast<int16_t>(y);
    control.cx = static_cast<int16_t>(cx);
    control.cy = static_cast<int16_t>(cy);
    return control;
}

ui::ControlTemplate Button(int id, const CString& caption, int y, bool isDefault = false) {
    return Control(id, ui::kClassButton, caption, (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP,
                   kButtonColumnX, y, kButtonWidth, kButtonHeight);
}

}  // namespace

ui::DialogTemplate BuildWindowTemplate(const WindowLayoutRequest& request) {
    ui::DialogTemplate dialog;
    dialog.caption = request.title.Str();
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    dialog.cx = kDialogWidth;
    dialog.cy = kDialogHeight;
    dialog.pointSize = 8;
    dialog.fontName = u"MS Shell Dlg";
    auto& controls = dialog.controls;

    for (int cell = 0; cell < kCellsPerPage; ++cell) {
        // Cells run row by row: cell 5 is column 1, row 1, so its picture is at (96, 84) and its
        // name at y = 146.
        const int x = kMargin + (cell % kColumns) * kCellStepX;
        const int y = kMargin + (cell / kColumns) * kCellStepY;
        // Static controls report clicks only with SS_NOTIFY. The offset from the base id is the
        // cell index.
        controls.push_back(Control(kCellPictureBase + cell, ui::kClassStatic, {},
                                   SS_BITMAP | SS_CENTERIMAGE | SS_NOTIFY | WS_BORDER, x, y, kCellWidth,
                                   kPictureHeight));
        // SS_NOPREFIX shows an "&" in an item's name as it is instead of underlining the next
        // letter.
        controls.push_back(Control(kCellNameBase + cell, ui::kClassStatic, {},
                                   SS_CENTER | SS_NOPREFIX | SS_NOTIFY, x, y + kPictureHeight + 2, kCellWidth,
                                   kNameHeight));
    }
    controls.push_back(Control(kPreviousPage, ui::kClassButton, u"上一页", BS_PUSHBUTTON | WS_TABSTOP,
                               kMargin, kGridBottom, 50, kButtonHeight));
    controls.push_back(Control(kPageText, ui::kClassStatic, {}, SS_CENTER | SS_NOPREFIX, kMargin + 56,
                               kGridBottom + 3, 220, kNameHeight));
    controls.push_back(Control(kNextPage, ui::kClassButton, u"下一页", BS_PUSHBUTTON | WS_TABSTOP,
                               kMargin + 282, kGridBottom, 50, kButtonHeight));

    const int lastButtonY = kGridBottom;
    if (!request.manager) {
        controls.push_back(Button(IDOK, u"确定", lastButtonY - kButtonStep, true));
        controls.push_back(Button(IDCANCEL, u"取消", lastButtonY));
        return dialog;
    }
    // The column from the top: add entries, item entries, delete; export and import sit above
    // the close button at the bottom.
    const int reservedBottom = lastButtonY - (request.exportImport ? 2 * kButtonStep : 0);
    int y = kMargin;
    // Keeps half a step free above the bottom group. With export and import the limit is 200 - 9 =
    // 191, so the last full-step button sits at y = 170, the tenth from the top.
    auto fits = [&] { return y + kButtonHeight <= reservedBottom - kButtonStep / 2; };
    // The cap of 99 keeps the ids at 1200 to 1298, clear of the item entries that start at 1300.
    // An id minus its base is the entry's index in the request.
    for (size_t i = 0; i < request.addEntries.size() && i < kMaxEntryButtons && fits(); ++i, y += kButtonStep)
        controls.push_back(Button(kAddEntryBase + static_cast<int>(i), request.addEntries[i], y));
    if (!request.addEntries.empty()) y += kButtonStep / 2;
    for (size_t i = 0; i < request.itemEntries.size() && i < kMaxEntryButtons && fits();
         ++i, y += kButtonStep)
        controls.push_back(Button(kItemEntryBase + static_cast<int>(i), request.itemEntries[i], y));
    if (fits()) controls.push_back(Button(kDeleteButton, u"删除", y));
    if (request.exportImport) {
        controls.push_back(Button(kExportButton, u"导出...", lastButtonY - 2 * kButtonStep));
        controls.push_back(Button(kImportButton, u"导入...", lastButtonY - kButtonStep));
    }
    // IDCANCEL is also what Esc sends, so the key and the button share one command.
    controls.push_back(Button(IDCANCEL, u"关闭", lastButtonY));
    return dialog;
}

HMODULE LibraryModule() {
    // The function's own address identifies the module. The result, even a null one, is kept for
    // later calls.
    static const HMODULE module = RegisterModuleContaining(reinterpret_cast<const void*>(&LibraryModule));
    return module;
}

bool RegisterWindowTemplate(int id, const ui::DialogTemplate& dialog) {
    const HMODULE module = LibraryModule();
    if (module == nullptr) return false;
    const std::vector<uint8_t> bytes = ui::EncodeDialogTemplate(dialog);
    const ResourceEntry entry{ResourceType::Dialog, id, bytes.data(), bytes.size()};
    return RegisterModuleResources(module, ResourceTable(&entry, 1));
}

// The old handle is saved before it is replaced, so nested objects restore correctly in reverse
// order.
LibraryResources::LibraryResources() : saved_(AfxGetResourceHandle()) {
    AfxSetResourceHandle(LibraryModule());
}

LibraryResources::~LibraryResources() {
    AfxSetResourceHandle(saved_);
}

}  // namespace KORAXResourceManager::layout
