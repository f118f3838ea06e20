#include "host/cli/host_folders.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <ostream>
#include <system_error>

#include "host/cli/library_move.h"
#include "host/host_error.h"
#include "host/packs/shipped_packs.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/user_folders.h"
#include "resource-manager/db_resource.h"
#include "resource-manager/library_folder.h"

namespace korax::host {

namespace {

namespace fs = std::filesystem;

// A Windows path has a backslash or a drive; anything else is native.
bool LooksLikeWindowsPath(const std::string& path) {
    return path.find('\\') != std::string::npos || (path.size() >= 2 && path[1] == ':');
}

fs::path NativeFolder(const std::string& path) {
    if (LooksLikeWindowsPath(path)) return fs::path(ToNativePath(CString::FromUtf8(path).View()));
    std::error_code error;
    const fs::path full = fs::absolute(path, error);
    return (error ? fs::path(path) : full).lexically_normal();
}

std::string WithoutTrailingSeparator(fs::path folder) {
    std::string text = folder.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

// The base of the user's configuration folders, as the XDG base directory rules give it: a
// relative XDG_CONFIG_HOME is ignored.
fs::path ConfigurationBase() {
    const std::string base = UserBaseFolder(UserFolder::Config);
    if (base.empty())
        throw HostError("no settings folder: neither XDG_CONFIG_HOME nor HOME is set (give --home)");
    return base;
}

// The library is user data, in the data folder by the same rules; hosts before this one kept it
// beside the settings, and a library found there is moved once.
fs::path DefaultLibraryFolder() {
    const std::string data = UserBaseFolder(UserFolder::Data);
    if (data.empty())
        throw HostError("no picture library folder: neither XDG_DATA_HOME nor HOME is set (give --library)");
    const fs::path folder = fs::path(data) / "korax-host" / "SignboardLibrary";
    const std::string settings = UserBaseFolder(UserFolder::Config);
    MoveLibraryFolder(settings.empty() ? fs::path() : fs::path(settings) / "korax-host" / "SignboardLibrary",
                      folder, std::cerr);
    return folder;
}

// Writes the file beside itself and renames it into place, so that two hosts laying out the same
// new folder never see half a picture.
void WriteNewFile(const fs::path& file, const unsigned char* bytes, size_t size) {
    const fs::path partial = file.string() + ".part" + std::to_string(::getpid());
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
        if (!out.flush()) throw HostError("cannot write '" + partial.string() + "': " + std::strerror(errno));
    }
    std::error_code error;
    fs::rename(partial, file, error);
    if (error) {
        const std::string why = error.message();
        fs::remove(partial, error);
        throw HostError("cannot write '" + file.string() + "': " + why);
    }
}

// A new library: the store and picture folder of `kind`, and the packs folder with the shipped
// pictures. The library must already be the process's library folder.
void LayOutLibrary(const fs::path& folder, const std::string& kind) {
    KORAXResourceManager::CDBResource store(CString::FromUtf8(kind));
    if (!store.IsOpen()) throw HostError(store.GetLastError().ToUtf8());
    std::error_code error;
    fs::create_directories(ToNativePath(store.GetPictureFolder().View()), error);
    if (error) throw HostError("cannot create the library's picture folder: " + error.message());
    const fs::path packs = folder / "packs";
    fs::create_directories(packs, error);
    if (error) throw HostError("cannot create the library's packs folder: " + error.message());
    for (const ShippedPicture& picture : ShippedPacksPictures()) {
        const fs::path file = packs / picture.fileName;
        if (!fs::exists(file, error)) WriteNewFile(file, picture.bytes, picture.size);
    }
}

// The north arrow's picture name as the plug-in will read it from the shared Config.ini.
CString NorthArrowPictureName(const fs::path& settings) {
    char16_t name[1024] = {};
    const CString config = FromNativePath((settings / "Config.ini").string());
    GetPrivateProfileString(u"NorthLabel", u"PictureName", u"NorthLabel.png", name, 1024, config.GetString());
    return CString(name);
}

void WarnMissingPacksPictures(const fs::path& folder, const fs::path& settings, std::ostream& warnings) {
    const CString packs = FromNativePath((folder / "packs").string()) + u"\\";
    struct Expected {
        CString name;
        const char* consequence;
    };
    const Expected expected[] = {
        {NorthArrowPictureName(settings), "the north arrow will not show"},
        {u"Camera.png", "the mini-map will show without its camera marker"},
    };
    for (const Expected& picture : expected) {
        const CString path = packs + picture.name;
        if (!picture.name.IsEmpty() && PathFileExists(path.View())) continue;
        warnings << "korax-host: warning: no packs picture '" << ToNativePath(path.View())
                 << "': " << picture.consequence << '\n';
    }
}

}  // namespace

const std::vector<FolderHelp>& FoldersHelp() {
    static const std::vector<FolderHelp> help{
        {"$XDG_CONFIG_HOME/korax-host/Config.ini (else ~/.config/korax-host/Config.ini)",
         "The settings the host and the plug-in share; --home names another folder."},
        {"$XDG_DATA_HOME/korax-host/SignboardLibrary (else ~/.local/share/korax-host/SignboardLibrary)",
         "The signboard picture library: an item store and picture folder per kind, and the packs pictures "
         "of the "
         "overlays. A library found in the settings folder, where earlier versions kept it, is moved here "
         "once. "
         "--library or KORAX_LIBRARY_DIR names another folder; with --home the library is SignboardLibrary "
         "in "
         "that folder."},
    };
    return help;
}

void AddHomeOption(CLI::App& command, FolderOptions& options) {
    command.add_option("--home", options.home,
                       "The host's settings folder, where the shared Config.ini lives (default: "
                       "$XDG_CONFIG_HOME/korax-host, else ~/.config/korax-host)");
}

void AddLibraryOption(CLI::App& command, FolderOptions& options) {
    command.add_option("--library", options.library,
                       "The picture library's folder (default: KORAX_LIBRARY_DIR, else SignboardLibrary in "
                       "the --home folder, else $XDG_DATA_HOME/korax-host/SignboardLibrary, else "
                       "~/.local/share/korax-host/SignboardLibrary)");
}

fs::path SettingsFolder(const FolderOptions& options, bool create) {
    std::error_code error;
    if (!options.home.empty()) {
        if (!fs::is_directory(options.home, error))
            throw HostError("--home '" + options.home + "': no such folder");
        return NativeFolder(options.home);
    }
    const fs::path folder = ConfigurationBase() / "korax-host";
    if (create) {
        fs::create_directories(folder, error);
        if (error)
            throw HostError("cannot create the settings folder '" + folder.string() +
                            "': " + error.message());
        // The user's own settings start as the host ships them: with every overlay on, the
        // mini-map included (the plug-in alone would leave it off). The plug-in adds its other keys.
        const fs::path config = folder / "Config.ini";
        if (!fs::exists(config, error)) {
            static constexpr char kShippedSettings[] = "[Options]\nShowMap=1\n";
            WriteNewFile(config, reinterpret_cast<const unsigned char*>(kShippedSettings),
                         sizeof kShippedSettings - 1);
        }
    }
    return folder;
}

LibraryFolder ChooseLibraryFolder(const FolderOptions& options) {
    if (!options.library.empty())
        return {WithoutTrailingSeparator(NativeFolder(options.library)),
                "--library '" + options.library + "'"};
    const char* environment = std::getenv("KORAX_LIBRARY_DIR");
    if (environment != nullptr && environment[0] != '\0') {
        const std::string text(environment);
        return {WithoutTrailingSeparator(NativeFolder(text)), "KORAX_LIBRARY_DIR '" + text + "'"};
    }
    if (!options.home.empty()) return {SettingsFolder(options, false) / "SignboardLibrary", ""};
    return {DefaultLibraryFolder(), ""};
}

void CheckNamedLibrary(const LibraryFolder& library) {
    std::error_code error;
    if (!library.named.empty() && !fs::is_directory(library.folder, error))
        throw HostError(library.named + ": no such folder");
}

void PrepareLibrary(const LibraryFolder& library, LibraryUse use, const fs::path& settings,
                    std::ostream& warnings, const std::string& kind) {
    KORAXResourceManager::SetLibraryFolder(FromNativePath(library.folder.string()));
    std::error_code error;
    const bool exists = fs::is_directory(library.folder, error);
    // A folder made for a library but still empty is as new as a missing one.
    const bool fresh = !exists || fs::is_empty(library.folder, error);
    switch (use) {
        case LibraryUse::ReadStore: {
            const CString store = KORAXResourceManager::GetStorePath(CString::FromUtf8(kind));
            if (exists && fs::is_regular_file(ToNativePath(store.View()), error)) return;
            throw HostError("no picture library at '" + library.folder.string() + "'" +
                            (exists ? " (it holds no " + kind + "/Library.db)" : ""));
        }
        case LibraryUse::ShowView:
            CheckNamedLibrary(library);
            if (fresh) LayOutLibrary(library.folder, kind);
            WarnMissingPacksPictures(library.folder, settings, warnings);
            return;
        case LibraryUse::WriteStore:
            if (fresh) LayOutLibrary(library.folder, kind);
            return;
    }
}

}  // namespace korax::host
