#pragma once
// CFileDialog: the open (or save) file dialog. The UI driver chooses the file; the dialog only
// carries the request (title, filter, default name and extension, folder) and the answer.
//
// The filter is the framework's "description|patterns|description|patterns||" string.

#include <string>
#include <vector>

#include "platform/cstring.h"
#include "platform/ui/ui_types.h"

class CWnd;

inline constexpr uint32_t OFN_READONLY = 0x1;
inline constexpr uint32_t OFN_OVERWRITEPROMPT = 0x2;
inline constexpr uint32_t OFN_HIDEREADONLY = 0x4;
inline constexpr uint32_t OFN_NOCHANGEDIR = 0x8;
inline constexpr uint32_t OFN_PATHMUSTEXIST = 0x800;
inline constexpr uint32_t OFN_FILEMUSTEXIST = 0x1000;

struct OPENFILENAME {
    const char16_t* lpstrTitle = nullptr;
    const char16_t* lpstrInitialDir = nullptr;
    uint32_t Flags = 0;
};

class CFileDialog {
  public:
    CFileDialog(bool openFileDialog, const char16_t* defaultExtension = nullptr,
                const char16_t* fileName = nullptr, uint32_t flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                const char16_t* filter = nullptr, CWnd* parent = nullptr);
    virtual ~CFileDialog() = default;

    // IDOK with a chosen file, IDCANCEL otherwise.
    virtual int DoModal();

    CString GetPathName() const { return path_; }
    // The chosen file's name with and without its extension, and its extension.
    CString GetFileName() const;
    CString GetFileTitle() const;
    CString GetFileExt() const;

    bool IsOpenDialog() const { return open_; }
    const CString& DefaultExtension() const { return defaultExtension_; }
    const CString& DefaultFileName() const { return fileName_; }
    const CString& Filter() const { return filter_; }
    // The filter as (description, patterns) pairs.
    std::vector<std::pair<CString, CString>> FilterEntries() const;
    CWnd* Owner() const { return parent_; }

    OPENFILENAME m_ofn;

  private:
    bool open_;
    CString defaultExtension_;
    CString fileName_;
    CString filter_;
    CWnd* parent_;
    CString path_;
};
