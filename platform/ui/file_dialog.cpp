/*
 * Runs a file dialog by asking the installed UI driver for a path, then answers questions about
 * that path. DoModal stores the answer in path_, and the name, title and extension are cut from it
 * on demand, so they are empty until a file has been chosen.
 */
#include "platform/ui/file_dialog.h"

#include <algorithm>

#include "platform/ui/ui_driver.h"

CFileDialog::CFileDialog(bool openFileDialog, const char16_t* defaultExtension, const char16_t* fileName,
                         uint32_t flags, const char16_t* filter, CWnd* parent)
    : open_(openFileDialog),
      defaultExtension_(defaultExtension ? defaultExtension : u""),
      fileName_(fileName ? fileName : u""),
      filter_(filter ? filter : u""),
      parent_(parent) {
    m_ofn.Flags = flags;
}

int CFileDialog::DoModal() {
    // Clears the previous answer, so a cancelled run does not leave an old path behind.
    path_.Empty();
    ui::UiDriver* driver = ui::GetUiDriver();
    if (!driver) return IDCANCEL;
    std::optional<CString> chosen = driver->AnswerFileDialog(*this);
    if (!chosen || chosen->IsEmpty()) return IDCANCEL;
    path_ = *chosen;
    // A name typed without an extension gets the default one.
    if (!defaultExtension_.IsEmpty() && GetFileExt().IsEmpty()) path_ += u"." + defaultExtension_;
    return IDOK;
}

CString CFileDialog::GetFileName() const {
    // ReverseFind gives -1 when nothing is found, so a path without separators comes back whole
    // from Mid(0).
    const int slash = std::max(path_.ReverseFind(u'\\'), path_.ReverseFind(u'/'));
    return path_.Mid(slash + 1);
}

CString CFileDialog::GetFileTitle() const {
    const CString name = GetFileName();
    // Only the last dot counts: "a.tar.gz" has the title "a.tar" and the extension "gz".
    const int dot = name.ReverseFind(u'.');
    return dot < 0 ? name : name.Left(dot);
}

CString CFileDialog::GetFileExt() const {
    const CString name = GetFileName();
    const int dot = name.ReverseFind(u'.');
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

std::vector<std::pair<CString, CString>> CFileDialog::FilterEntries() const {
    std::vector<std::pair<CString, CString>> entries;
    std::vector<CString> parts;
    int start = 0;
    for (;;) {
        const int bar = filter_.Find(u'|', start);
        if (bar < 0) {
            if (start < filter_.GetLength()) parts.push_back(filter_.Mid(start));
            break;
        }
        parts.push_back(filter_.Mid(start, bar - start));
        start = bar + 1;
    }
    // Takes the parts in twos and drops an unpaired last one: "Text|*.txt||" splits into "Text",
    // "*.txt" and an empty part, giving one pair.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].IsEmpty() && parts[i + 1].IsEmpty()) break;
        entries.emplace_back(parts[i], parts[i + 1]);
    }
    return entries;
}
