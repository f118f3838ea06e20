/*
 * Resolves the folder for a host's settings from the environment and from an optional choice held
 * in one mutex-guarded string. A stored choice wins; otherwise the default is computed afresh at
 * each read from the XDG variable, HOME and the executable's name. The module file name is built
 * on that result, so it follows a changed choice.
 */
#include "platform/user_folders.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

#include "platform/paths.h"

namespace {

struct ChosenFolder {
    std::mutex mutex;
    std::string folder;
};

ChosenFolder& Chosen() {
    static ChosenFolder chosen;
    return chosen;
}

}  // namespace

std::string UserBaseFolder(UserFolder kind) {
    const char* variable = std::getenv(kind == UserFolder::Config ? "XDG_CONFIG_HOME"
                                       : kind == UserFolder::Data ? "XDG_DATA_HOME"
                                                                  : "XDG_STATE_HOME");
    if (variable != nullptr && variable[0] == '/') return variable;
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') return {};
    std::string base(home);
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base + (kind == UserFolder::Config ? "/.config"
                   : kind == UserFolder::Data ? "/.local/share"
                                              : "/.local/state");
}

std::string ProgramName() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "host";
    // readlink writes no terminating zero, so the returned length has to bound the string.
    const std::string file(path, static_cast<size_t>(length));
    return file.substr(file.rfind('/') + 1);
}

std::string DefaultHostSettingsFolder() {
    const std::string base = UserBaseFolder(UserFolder::Config);
    return base.empty() ? std::string() : base + "/" + ProgramName();
}

void SetHostSettingsFolder(const std::string& nativeFolder) {
    std::error_code error;
    std::string folder = nativeFolder;
    if (!folder.empty()) {
        // A relative folder is fixed against the working directory of this moment, so a later
        // chdir does not move it. Normalising is textual: "/a/b/../c/" becomes "/a/c/", then loses
        // its last slash. On an error the text stays as given.
        const std::filesystem::path full = std::filesystem::absolute(folder, error);
        if (!error) folder = full.lexically_normal().string();
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    }
    ChosenFolder& chosen = Chosen();
    std::lock_guard lock(chosen.mutex);
    chosen.folder = folder;
}

std::string GetHostSettingsFolder() {
    {
        ChosenFolder& chosen = Chosen();
        std::lock_guard lock(chosen.mutex);
        // The copy is made while the lock is held.
        if (!chosen.folder.empty()) return chosen.folder;
    }
    return DefaultHostSettingsFolder();
}

CString GetHostSettingsModuleFileName() {
    const std::string folder = GetHostSettingsFolder();
    if (folder.empty()) return CString::FromUtf8(ProgramName());
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return FromNativePath(folder + "/" + ProgramName());
}
