/*
 * Turns the shared plug-in options into a host that is ready to run. The commands call the steps
 * in order: CheckHostFolders looks without creating, PrepareHostFolders creates and yields the
 * configuration, and LoadPlugin works on the host built from it.
 */
#include "host/cli/plugin_options.h"

#include <filesystem>
#include <iostream>
#include <system_error>

#include "host/host_error.h"
#include "host/module/plugin_module.h"
#include "platform/native_file.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace korax::host {

// The parser writes into options later, so the object must live until parsing is over.
void AddPluginOptions(CLI::App& command, PluginOptions& options) {
    command.add_option(
        "--plugin", options.plugin,
        "The plug-in module (default: libKORAXAppLabel.so.1 beside korax-host, in the build tree, or in the "
        "installed lib/<multiarch>/korax-host folder)");
    AddHomeOption(command, options.folders);
    AddLibraryOption(command, options.folders);
}

void CheckHostFolders(const PluginOptions& options) {
    SettingsFolder(options.folders, false);
    CheckNamedLibrary(ChooseLibraryFolder(options.folders));
}

namespace {

// A settings file that is there but cannot be read (too large, a read that fails) is left as it
// is: the host and the plug-in use the defaults and keep what they write to themselves.
void GuardUnreadableSettings(const std::filesystem::path& home, std::ostream& warnings) {
    const CString config = FromNativePath((home / "Config.ini").string());
    const std::string native = ToNativePath(config.View());
    std::error_code error;
    // A file that does not exist yet is no problem and gives no warning.
    if (!std::filesystem::exists(native, error)) return;
    std::string bytes;
    const std::string why = ReadRegularFile(native, kNativeReadLimit, bytes);
    if (why.empty()) return;
    // Must happen before the plug-in is loaded, so that settings it writes stay in memory and do
    // not replace the unreadable file.
    KeepProfileInMemory(config.GetString());
    warnings << "korax-host: warning: cannot read the settings file '" << native << "': " << why
             << "; the defaults are used and the file is left as it is\n";
}

}  // namespace

HostConfig PrepareHostFolders(const PluginOptions& options) {
    HostConfig config;
    config.home = SettingsFolder(options.folders, true);
    // Needs the home folder settled above, and comes ahead of the library step, which is given the
    // same folder.
    GuardUnreadableSettings(config.home, std::cerr);
    PrepareLibrary(ChooseLibraryFolder(options.folders), LibraryUse::ShowView, config.home, std::cerr);
    return config;
}

void LoadPlugin(ReferenceHost& host, const PluginOptions& options) {
    // Without --plugin the string is empty, which selects the default module.
    const std::filesystem::path plugin =
        options.plugin.empty() ? DefaultPluginFile() : std::filesystem::path(options.plugin);
    if (!host.LoadPlugin(plugin)) throw HostError("the plug-in '" + plugin.string() + "' refused to load");
}

}  // namespace korax::host
