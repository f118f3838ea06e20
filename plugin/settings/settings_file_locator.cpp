#include "plugin/settings/settings_file_locator.h"

#include "platform/environment.h"

namespace KORAXAppLabel {

bool SettingsFileLocator::Resolve() {
    if (resolved_) return true;
    char16_t buffer[kModuleFileNameBufferSize] = {};
    const int length = GetModuleFileName(AfxGetResourceHandle(), buffer, kModuleFileNameBufferSize);
    if (length <= 0) return false;
    const CString moduleFile(buffer,
                             length < kModuleFileNameBufferSize ? length : kModuleFileNameBufferSize - 1);
    // A name without a folder would put the file at the root of the current drive; wait for a
    // module that says where it lives instead.
    const int lastSeparator = moduleFile.ReverseFind(u'\\');
    if (lastSeparator < 0) return false;
    folder_ = moduleFile.Left(lastSeparator);
    path_ = folder_ + u"\\" + fileName_;
    resolved_ = true;
    return true;
}

const CString& SettingsFileLocator::Path() {
    Resolve();
    return path_;
}

CString SettingsFileLocator::Sibling(std::u16string_view fileName) {
    if (!Resolve()) return CString();
    return folder_ + u"\\" + CString(fileName);
}

}  // namespace KORAXAppLabel
