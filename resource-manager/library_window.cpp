/*
 * Shows a library's items as a paged grid of pictures and names and carries out the user's
 * commands on them. OnCommand turns control ids into items or menu entries and hands them to a
 * handler, which asks the callbacks for the work and writes the result to the library. The grid is
 * drawn from items_, a snapshot of the store, and page_ and selectedId_ are read against it. A
 * handler that changes the store therefore calls Reload first and Select afterwards, because
 * Select only finds what the snapshot holds.
 */
#include "resource-manager/library_window.h"

#include <algorithm>

#include "platform/paths.h"
#include "platform/ui/controls.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"
#include "resource-manager/library_archive.h"
#include "resource-manager/library_thumbnail.h"
#include "resource-manager/library_window_layout.h"

namespace KORAXResourceManager {

using namespace layout;

// The library is bound here as a reference, so GetDBResource must already return a non-null
// pointer, and the window keeps using that library for its whole life.
LibraryWindow::LibraryWindow(Mode mode, CManagerInterface& callbacks, CWnd* parent)
    : CDialog(mode == Mode::Manager ? kManagerTemplateId : kSelectTemplateId, parent),
      mode_(mode),
      callbacks_(callbacks),
      library_(*callbacks.GetDBResource()) {}

// Frees the bitmaps still shown in the cells. ShowPage removes a bitmap from thumbnails_ when it
// deletes it, so none is deleted twice here.
LibraryWindow::~LibraryWindow() {
    for (HBITMAP bitmap : thumbnails_)
        if (bitmap) DeleteObject(bitmap);
}

bool LibraryWindow::OnInitDialog() {
    CDialog::OnInitDialog();
    Reload();
    return true;
}

// Takes a new snapshot and repairs what depended on the old one. A selected item that is gone
// resets the selection to 0, and a page past the end moves back: with 13 items on two pages,
// deleting one while page_ is 1 leaves 12 items, one page and page_ 0.
void LibraryWindow::Reload() {
    items_ = library_.ListItems();
    // An empty list is also what a new library gives, so only the error text tells a failed read
    // from a library without items.
    if (items_.empty() && !library_.GetLastError().IsEmpty())
        Notice(CString(u"无法读取") + typeName_ + u"库。\n" + library_.GetLastError(), MB_ICONWARNING);
    const bool selectionKept = std::any_of(items_.begin(), items_.end(),
                                           [&](const LibraryItem& item) { return item.id == selectedId_; });
    if (!selectionKept) selectedId_ = 0;
    // PageCount is at least 1, so the upper bound never falls below 0, which std::clamp requires.
    page_ = std::clamp(page_, 0, PageCount() - 1);
    ShowPage();
}

int LibraryWindow::PageCount() const {
    // Division rounded up, with 12 cells to a page: 25 items give 36 / 12 = 3 pages. No items give
    // 11 / 12 = 0, raised to 1 so that an empty library still has a page to show.
    return std::max(1, (static_cast<int>(items_.size()) + kCellsPerPage - 1) / kCellsPerPage);
}

// Redraws the whole page, not just the cell that changed, because the selection frame is part of
// the thumbnail: moving the selection changes two pictures.
void LibraryWindow::ShowPage() {
    if (!m_hWnd) return;
    for (int cell = 0; cell < kCellsPerPage; ++cell) {
        // On page_ 2, cell 5 shows item 2 * 12 + 5 = 29. On the last page the index can run past
        // the end, and such cells are emptied and hidden below.
        const size_t index = static_cast<size_t>(page_ * kCellsPerPage + cell);
        auto* picture = static_cast<CStatic*>(GetDlgItem(kCellPictureBase + cell));
        CWnd* name = GetDlgItem(kCellNameBase + cell);
        if (!picture || !name) continue;
        HBITMAP shown = nullptr;
        if (index < items_.size()) {
            const LibraryItem& item = items_[index];
            RECT area{};
            picture->GetClientRect(&area);
            shown = MakeItemThumbnail(library_.GetPictureFolder() + u"\\" + item.pictureName,
                                      area.right - area.left, area.bottom - area.top, item.id == selectedId_);
            name->SetWindowText(item.name);
        } else {
            name->SetWindowText(u"");
        }
        // The new bitmap, or null for an empty cell, goes in before the old one is deleted, so the
        // control never holds a deleted handle. The old handle must also leave thumbnails_, or the
        // destructor would delete it again.
        HBITMAP before = picture->SetBitmap(shown);
        if (before) {
            DeleteObject(before);
            thumbnails_.erase(std::remove(thumbnails_.begin(), thumbnails_.end(), before), thumbnails_.end());
        }
        if (shown) thumbnails_.push_back(shown);
        const int show = index < items_.size() ? SW_SHOW : SW_HIDE;
        picture->ShowWindow(show);
        name->ShowWindow(show);
    }
    CString pageText;
    pageText.Format(u"第 %d/%d 页，共 %d 个%s", page_ + 1, PageCount(), static_cast<int>(items_.size()),
                    typeName_.GetString());
    SetDlgItemText(kPageText, pageText);
    UpdateButtons();
}

void LibraryWindow::UpdateButtons() {
    const bool selected = selectedId_ != 0;
    auto enable = [&](int id, bool on) {
        // An entry can lack a button when the button column was full, so a missing control is
        // passed over.
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(on);
    };
    for (size_t i = 0; i < itemEntries_.size(); ++i) enable(kItemEntryBase + static_cast<int>(i), selected);
    enable(kDeleteButton, selected);
    enable(kPreviousPage, page_ > 0);
    enable(kNextPage, page_ + 1 < PageCount());
}

// Selects the item and turns to its page. An id that is not in the snapshot returns false and
// leaves selection and page as they were.
bool LibraryWindow::Select(int itemId) {
    const auto found = std::find_if(items_.begin(), items_.end(),
                                    [&](const LibraryItem& item) { return item.id == itemId; });
    if (found == items_.end()) return false;
    selectedId_ = itemId;
    // The position divided by the page size gives the page: position 29 is on page_ 29 / 12 = 2.
    page_ = static_cast<int>(found - items_.begin()) / kCellsPerPage;
    ShowPage();
    return true;
}

bool LibraryWindow::OnCommand(int id, UINT notification) {
    // The item id in a cell of the current page, or 0 when the cell is past the last item.
    const auto cellItem = [&](int cell) -> int {
        const size_t index = static_cast<size_t>(page_ * kCellsPerPage + cell);
        return index < items_.size() ? items_[index].id : 0;
    };
    // A double click on a cell (a person's mouse; scripts have their "doubleClick" step).
    if (notification == BN_DOUBLECLICKED && id >= kCellPictureBase && id < kCellPictureBase + kCellsPerPage) {
        if (const int item = cellItem(id - kCellPictureBase)) DoubleClick(item);
        return true;
    }
    // Only clicks are commands here; other notifications, such as focus changes, go to the base
    // class.
    if (notification != BN_CLICKED) return CDialog::OnCommand(id, notification);
    if (id >= kCellPictureBase && id < kCellPictureBase + kCellsPerPage) {
        Select(cellItem(id - kCellPictureBase));
    } else if (id >= kCellNameBase && id < kCellNameBase + kCellsPerPage) {
        Select(cellItem(id - kCellNameBase));
    } else if (id >= kAddEntryBase && id < kAddEntryBase + static_cast<int>(addEntries_.size())) {
        // The range test above uses the number of entries, so the index is valid here.
        RunAddEntry(addEntries_[static_cast<size_t>(id - kAddEntryBase)]);
    } else if (id >= kItemEntryBase && id < kItemEntryBase + static_cast<int>(itemEntries_.size())) {
        if (selectedId_ != 0)
            RunItemEntry(itemEntries_[static_cast<size_t>(id - kItemEntryBase)], selectedId_);
    } else if (id == kDeleteButton) {
        if (selectedId_ != 0) DeleteItem(selectedId_);
    } else if (id == kExportButton) {
        ExportWithDialog();
    } else if (id == kImportButton) {
        ImportWithDialog();
    } else if (id == kPreviousPage || id == kNextPage) {
        page_ = std::clamp(page_ + (id == kNextPage ? 1 : -1), 0, PageCount() - 1);
        ShowPage();
    } else {
        return CDialog::OnCommand(id, notification);
    }
    return true;
}

// Does nothing in the manager, so confirming there does not close the window. In the selection
// window it needs a selected item and stays open without one.
void LibraryWindow::OnOK() {
    if (mode_ != Mode::Select) return;
    if (selectedId_ == 0) {
        Notice(CString(u"请先选择一个") + typeName_ + u"。");
        return;
    }
    // The id is stored before the dialog ends because the caller reads the choice from the
    // callbacks object.
    callbacks_.SetSelectedItemId(selectedId_);
    EndDialog(IDOK);
}

void LibraryWindow::RunAddEntry(const CString& entry) {
    std::vector<CManagerInterface::ItemNodeAdded> added;
    // A callback that reports success but adds nothing is treated like a cancelled command; this
    // also keeps ids.back() below from being asked of an empty request.
    if (!callbacks_.ON_AddItemMenuProc(this, entry, added) || added.empty()) return;
    std::vector<NewLibraryItem> items;
    for (const auto& node : added) items.push_back({node.name, node.param, node.picture, {}, {}});
    std::vector<int> ids;
    if (!library_.AddItems(items, &ids)) {
        Notice(CString(u"无法添加") + typeName_ + u"。\n" + library_.GetLastError(), MB_ICONWARNING);
        return;
    }
    Reload();
    Select(ids.back());
}

void LibraryWindow::StoreItemChange(int itemId, const CString& param, const CString& picture,
                                    bool paramChanged, bool pictureChanged) {
    if (!paramChanged && !pictureChanged) return;
    // A null pointer marks a part that did not change, so the store is told only about what the
    // callback flagged.
    if (!library_.UpdateItem(itemId, paramChanged ? &param : nullptr, pictureChanged ? &picture : nullptr))
        Notice(CString(u"无法保存") + typeName_ + u"的修改。\n" + library_.GetLastError(), MB_ICONWARNING);
    // Done after a failed update too, so the grid shows what the store really holds.
    Reload();
    Select(itemId);
}

// The callback edits local copies of the parameter string and picture path. Nothing is stored
// unless it returns true and sets at least one flag.
void LibraryWindow::RunItemEntry(const CString& entry, int itemId) {
    LibraryItem item;
    if (!library_.GetItem(itemId, item)) return;
    CString param = item.param;
    CString picture = library_.GetItemPictureFullPath(itemId);
    bool paramChanged = false;
    bool pictureChanged = false;
    if (callbacks_.ON_ItemRClickMenuProc(this, entry, itemId, param, picture, paramChanged, pictureChanged))
        StoreItemChange(itemId, param, picture, paramChanged, pictureChanged);
}

// The item is selected first because the default action, OnOK, takes selectedId_. A callback that
// returns true suppresses that action even if it changed nothing.
void LibraryWindow::DoubleClick(int itemId) {
    LibraryItem item;
    if (!Select(itemId) || !library_.GetItem(itemId, item)) return;
    CString entry;
    CString param = item.param;
    CString picture = library_.GetItemPictureFullPath(itemId);
    bool paramChanged = false;
    bool pictureChanged = false;
    if (callbacks_.ON_ItemDoubleClickProc(this, entry, itemId, param, picture, paramChanged,
                                          pictureChanged)) {
        StoreItemChange(itemId, param, picture, paramChanged, pictureChanged);
        return;
    }
    // The window's own double click: the selection window takes the item.
    if (mode_ == Mode::Select) OnOK();
}

void LibraryWindow::DeleteItem(int itemId) {
    LibraryItem item;
    if (!Select(itemId) || !library_.GetItem(itemId, item)) return;
    // Fetched before the removal, since the path is looked up through the item's id and the
    // callback needs it afterwards.
    const CString picture = library_.GetItemPictureFullPath(itemId);
    CString question;
    question.Format(u"确定要删除%s“%s”吗？", typeName_.GetString(), item.name.GetString());
    if (MessageBox(question, title_, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    if (!library_.RemoveItem(itemId)) {
        Notice(CString(u"无法删除") + typeName_ + u"。\n" + library_.GetLastError(), MB_ICONWARNING);
        return;
    }
    // Reached only once the item has really been removed; a refused question or a failed removal
    // returns earlier.
    callbacks_.ON_ItemDeleteAppendProc(this, item.name, picture);
    Reload();
}

void LibraryWindow::ExportWithDialog() {
    const CString extension = callbacks_.GetExportImportPosfix();
    const CString filter = typeName_ + u"导出文件 (*." + extension + u")|*." + extension + u"||";
    const CString defaultName = callbacks_.GetDefaultExportName() + u"." + extension;
    CFileDialog dialog(false, extension, defaultName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, this);
    const CString title = CString(u"导出") + typeName_;
    // lpstrTitle only points at the text, so the local string must live until DoModal returns.
    dialog.m_ofn.lpstrTitle = title;
    if (dialog.DoModal() == IDOK) ExportTo(dialog.GetPathName());
}

void LibraryWindow::ImportWithDialog() {
    const CString extension = callbacks_.GetExportImportPosfix();
    const CString filter =
        typeName_ + u"导出文件 (*." + extension + u")|*." + extension + u"|所有文件 (*.*)|*.*||";
    CFileDialog dialog(true, extension, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, filter, this);
    const CString title = CString(u"导入") + typeName_;
    dialog.m_ofn.lpstrTitle = title;
    if (dialog.DoModal() == IDOK) ImportFrom(dialog.GetPathName());
}

// Accepts a folder or a file name. A folder gets the default export name and extension appended,
// so "Z:\out\" becomes "Z:\out\<default name>.<extension>".
void LibraryWindow::ExportTo(CString path) {
    const CString extension = callbacks_.GetExportImportPosfix();
    if (IsDirectory(path.View())) {
        // Trailing separators are cut so that the one added below is the only one.
        while (!path.IsEmpty() && (path[path.GetLength() - 1] == u'\\' || path[path.GetLength() - 1] == u'/'))
            path = path.Left(path.GetLength() - 1);
        path += CString(u"\\") + callbacks_.GetDefaultExportName() + u"." + extension;
    } else {
        const int slash = std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/'));
        // The dot is looked for only after the last separator: "Z:\v1.2\labels" gets the extension
        // although its folder has a dot, while "Z:\labels.bak" stays as it is. Without a separator
        // slash is -1, and Mid(0) checks the whole string.
        if (path.Mid(slash + 1).Find(u'.') < 0) path += CString(u".") + extension;
    }
    int count = 0;
    CString error;
    if (!ExportLibraryArchive(library_, path, count, error)) {
        Notice(CString(u"导出失败。\n") + error, MB_ICONWARNING);
        return;
    }
    CString done;
    done.Format(u"已导出%d个%s到“%s”。", count, typeName_.GetString(), path.GetString());
    Notice(done);
}

void LibraryWindow::ImportFrom(const CString& path) {
    int count = 0;
    CString error;
    // A large import takes a while: the page line counts the items, about a hundred steps in all.
    auto progress = [this](size_t done, size_t total) {
        // With 1000 items the text changes every 10th item. Below 100 the quotient is 0, and
        // raising it to 1 avoids a modulo by zero. The final item is reported even when it does
        // not fall on a step.
        const size_t step = std::max<size_t>(1, total / 100);
        if (done % step != 0 && done != total) return;
        CString text;
        text.Format(u"正在导入 %d/%d 个%s…", static_cast<int>(done), static_cast<int>(total),
                    typeName_.GetString());
        SetDlgItemText(kPageText, text);
        // Paints at once; the import is still running inside this call, so an ordinary repaint
        // would have to wait for it to finish.
        UpdateWindow();
    };
    ImportFault fault = ImportFault::None;
    const ItemParamCheck check = [this](const CString& param, CString& why) {
        return callbacks_.CheckImportedParam(param, why);
    };
    if (!ImportLibraryArchive(library_, path, count, error, progress, {}, check, &fault)) {
        CString refused;
        // Only the file's own faults blame the file; a failed write (a full disk) is the library's.
        if (fault == ImportFault::Library)
            refused.Format(u"无法导入“%s”：图片库写入失败，未导入任何%s。\n%s", path.GetString(),
                           typeName_.GetString(), error.GetString());
        else
            refused.Format(u"无法导入“%s”：它不是有效的%s导出文件，或文件已损坏。\n%s", path.GetString(),
                           typeName_.GetString(), error.GetString());
        Notice(refused, MB_ICONWARNING);
        return;
    }
    // Besides showing the new items, this replaces the progress text with the normal page line.
    Reload();
    CString done;
    done.Format(u"已导入%d个%s。", count, typeName_.GetString());
    Notice(done);
}

void LibraryWindow::Notice(const CString& text, UINT icon) {
    MessageBox(text, title_, MB_OK | icon);
}

}  // namespace KORAXResourceManager
