#pragma once
// Finds a settings file beside the module whose resources are current at first use.

#include <string_view>

#include "platform/cstring.h"

namespace KORAXAppLabel {

class SettingsFileLocator {
  public:
    explicit SettingsFileLocator(std::u16string_view fileName) : fileName_(fileName) {}

    // "<folder>\<file name>", where folder is the current resource module's file name cut at its
    // last "\". The folder is fixed by the first call that can determine it. Empty while the
    // module's file name is unknown or holds no "\"; such a call keeps nothing, so the next one
    // tries again.
    const CString& Path();
    // Another file in the same folder, resolving it as Path() does; empty while it is unknown.
    CString Sibling(std::u16string_view fileName);

  private:
    bool Resolve();

    CString fileName_;
    CString folder_;
    CString path_;
    bool resolved_ = false;
};

// The module name buffer of the framework's own lookup: longer names are cut to 511 characters.
inline constexpr int kModuleFileNameBufferSize = 512;

}  // namespace KORAXAppLabel
