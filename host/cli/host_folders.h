#pragma once
// The folders a command of the host works in.
//
// - The settings folder holds the Config.ini that the host and the plug-in share (the host
//   registers its module there). It is --home when given (it must exist), else
//   $XDG_CONFIG_HOME/korax-host, else ~/.config/korax-host; commands that write settings create it.
// - The picture library: --library when given, else KORAX_LIBRARY_DIR, else "SignboardLibrary" in
//   the --home folder, else $XDG_DATA_HOME/korax-host/SignboardLibrary (else
//   ~/.local/share/korax-host/SignboardLibrary), where a library left in the settings folder by an
//   earlier host is moved once. A folder the host creates gets the shipped packs pictures.

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace korax::host {

struct FolderOptions {
    std::string home;
    std::string library;
};

// The folders and files the host uses by default, for the manual page.
struct FolderHelp {
    std::string name;
    std::string text;
};
const std::vector<FolderHelp>& FoldersHelp();

void AddHomeOption(CLI::App& command, FolderOptions& options);
void AddLibraryOption(CLI::App& command, FolderOptions& options);

// The settings folder, absolute; created (with its parents) when `create` is set.
std::filesystem::path SettingsFolder(const FolderOptions& options, bool create);

struct LibraryFolder {
    std::filesystem::path folder;  // absolute, native
    std::string named;             // how the user named it ("--library '…'"); empty for the default
};

// The library folder the options choose. The settings folder is only looked up, never created.
LibraryFolder ChooseLibraryFolder(const FolderOptions& options);

// Throws HostError when the library was named (option or environment) and is no folder.
void CheckNamedLibrary(const LibraryFolder& library);

// What a command needs of the library before it runs; every case makes the folder the process's
// library folder.
enum class LibraryUse {
    // Reads only: the store of `kind` must be there already; nothing is created.
    ReadStore,
    // Shows the view: a named folder must exist; the default one is laid out when it is new, and
    // so is an empty named one. A packs picture the plug-in will not find is one warning line on
    // `warnings`.
    ShowView,
    // Writes items: a new or empty folder (named or default) is laid out.
    WriteStore,
};
void PrepareLibrary(const LibraryFolder& library, LibraryUse use, const std::filesystem::path& settings,
                    std::ostream& warnings, const std::string& kind = "Label");

}  // namespace korax::host
