#include "plugin/settings/settings_file_locator.h"

#include <algorithm>

#include "platform/environment.h"
#include "platform/user_folders.h"

namespace KORAXAppLabel {

bool SettingsFileLocator::Resolve() {
    if (resolved_) return true;
    char16_t buffer[kModuleFileNameBufferSize] = {};
    const HINSTANCE module = AfxGetResourceHandle();
    int length = 0;
    if (module != nullptr) {
        length = GetModuleFileName(module, buffer, kModuleFileNameBufferSize);
    } else {
        // No module made current: the host's executable, whose settings live in the host's
        // settings folder rather than beside it.
        const CString file = GetHostSettingsModuleFileName();
        length =
            file.GetLength() < kModuleFileNameBufferSize ? file.GetLength() : kModuleFileNameBufferSize - 1;
        std::copy_n(file.GetString(), length, buffer);
    }
    if (length <= 0) return false;
    const CString moduleFile(buffer, length);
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
