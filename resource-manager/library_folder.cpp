#include "resource-manager/library_folder.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>

#include "platform/environment.h"
#include "platform/paths.h"
#include "platform/user_folders.h"

namespace KORAXResourceManager {
namespace {

bool IsSeparator(char16_t ch) {
    return ch == u'\\' || ch == u'/';
}

bool IsFullWindowsPath(const CString& path) {
    return (path.GetLength() >= 2 && path[1] == u':') || (!path.IsEmpty() && IsSeparator(path[0]));
}

CString CurrentFolder() {
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    return error ? CString(u"Z:\\") : FromNativePath(current.string());
}

// A Windows path with "\" separators, made full against the current directory, without "." and
// ".." components and without a trailing separator (except after a drive root).
CString MakeFullFolder(CString path) {
    // Separators are unified first because the trimming below looks for backslashes alone.
    path.Replace(u'/', u'\\');
    if (!IsFullWindowsPath(path)) path = CurrentFolder() + u"\\" + path;
    path = CanonicalizePath(path.View());
    // The length test spares a drive root: "Z:\lib\" loses its last character, while "Z:\" has
    // just 3 and stays.
    while (path.GetLength() > 3 && path[path.GetLength() - 1] == u'\\')
        path = path.Left(path.GetLength() - 1);
    return path;
}

// The environment gives a native path ("/srv/lib") or a Windows one ("Z:\srv\lib").
CString FolderFromEnvironment() {
    const char* value = std::getenv("KORAX_LIBRARY_DIR");
    // A variable set to nothing counts as unset, so the default applies.
    if (value == nullptr || *value == '\0') return {};
    const std::string text(value);
    if (text[0] == '/') return MakeFullFolder(FromNativePath(text));
    return MakeFullFolder(CString::FromUtf8(text));
}

// The library is user data: the program's folder under the user's data folder, never beside the
// executable.
CString DefaultFolder() {
    const std::string base = UserBaseFolder(UserFolder::Data);
    const CString folder = base.empty() ? CurrentFolder() : FromNativePath(base + "/" + ProgramName());
    return MakeFullFolder(folder + u"\\SignboardLibrary");
}

struct FolderSetting {
    std::mutex mutex;
    CString explicitFolder;
    std::optional<CString> fallbackFolder;  // environment or default, decided once
};

// A local static is constructed at the first call, with the language guarding against two threads
// doing it at once.
FolderSetting& Setting() {
    static FolderSetting setting;
    return setting;
}

}  // namespace

void SetLibraryFolder(const CString& folder) {
    FolderSetting& setting = Setting();
    std::lock_guard lock(setting.mutex);
    setting.explicitFolder = folder.IsEmpty() ? CString() : MakeFullFolder(folder);
}

CString GetLibraryFolder() {
    FolderSetting& setting = Setting();
    std::lock_guard lock(setting.mutex);
    if (!setting.explicitFolder.IsEmpty()) return setting.explicitFolder;
    // Once filled, this is not worked out again, even after an explicit folder was set and
    // cleared.
    if (!setting.fallbackFolder) {
        CString fromEnvironment = FolderFromEnvironment();
        setting.fallbackFolder = fromEnvironment.IsEmpty() ? DefaultFolder() : fromEnvironment;
    }
    return *setting.fallbackFolder;
}

CString GetKindFolder(const CString& kind) {
    return GetLibraryFolder() + u"\\" + kind;
}

CString GetPictureFolder(const CString& kind) {
    return GetKindFolder(kind) + u"\\Pictures";
}

CString GetStorePath(const CString& kind) {
    return GetKindFolder(kind) + u"\\Library.db";
}

}  // namespace KORAXResourceManager
