#include "plugin/signboards/picture_import.h"

#include "platform/paths.h"
#include "platform/picture/image.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/wnd.h"
#include "plugin/dialogs/label_dialog_parts.h"
#include "plugin/signboards/picture_files.h"

namespace KORAXAppLabel {

namespace {

constexpr char16_t kPictureFilter[] =
    u"PNG (*.png)|*.png|TIFF (*.tif)|*.tif|JPEG format|*.jpg|位图文件 (*.bmp)|*.bmp|所有文件 (*.*)|*.*||";
constexpr char16_t kUnsupportedFormat[] = u"文件格式不支持!";
constexpr char16_t kDepthTooLow[] = u"图片色素过低不支持，请选用24位或32位色的图片！";
constexpr char16_t kStoreFailed[] = u"图片存储失败!";

// The working copy is named after the picked file's title, in this process's own temporary
// folder: a shared folder would let another user plant a link at that name, and two processes
// importing pictures of one title would delete each other's copy. When the user picked a PNG in
// that folder itself, that name is the picked file: the copy then takes the name
// "<title> (n).png" instead, so that deleting the copy never deletes the user's picture. Empty
// when the folder cannot be made.
CString WorkingCopyPath(const CString& picked, const CString& title) {
    const CString privateFolder = GetPrivateTempFolder();
    if (privateFolder.IsEmpty()) return {};
    // The folder already ends with a separator; the doubled one is harmless.
    const CString folder = privateFolder + u"\\";
    CString working = folder + title + u".png";
    const std::string source = ToNativePath(picked.View());
    for (int attempt = 2; ToNativePath(working.View()) == source && attempt < 10000; ++attempt)
        working.Format(u"%s%s (%d).png", folder.GetString(), title.GetString(), attempt);
    return working;
}

bool Refuse(CWnd* parent, const char16_t* message) {
    MessageBox(parent, message, kNoticeCaption, MB_OK | MB_ICONINFORMATION);
    return false;
}

}  // namespace

bool SelectAndImportPicture(CWnd* parent, CString& workingPath, CString& itemName) {
    CFileDialog dialog(true, u"*.png", u"*.png", 0, kPictureFilter, parent);
    dialog.m_ofn.lpstrTitle = u"选择纹理图文件";
    if (dialog.DoModal() != IDOK) return false;

    const CString picked = dialog.GetPathName();
    const CString title = dialog.GetFileTitle();
    itemName = title;
    itemName.Replace(u'_', u'-');
    itemName.Replace(u'.', u'-');

    try {
        CImage picture;
        if (!LoadPicture(picture, picked)) return Refuse(parent, kUnsupportedFormat);
        if (picture.GetBPP() <= 16) return Refuse(parent, kDepthTooLow);
    } catch (...) {
        return Refuse(parent, kUnsupportedFormat);
    }
    const CString working = WorkingCopyPath(picked, title);
    try {
        if (working.IsEmpty() || !ConvertToPng32(picked, working)) return Refuse(parent, kStoreFailed);
    } catch (...) {
        return Refuse(parent, kUnsupportedFormat);
    }
    workingPath = working;
    return true;
}

}  // namespace KORAXAppLabel
