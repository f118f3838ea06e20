#include "host/cli/plugin_options.h"

#include <filesystem>
#include <iostream>
#include <system_error>

#include "host/host_error.h"
#include "host/runtime/plugin_module.h"

namespace korax::host {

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

HostConfig PrepareHostFolders(const PluginOptions& options) {
    HostConfig config;
    config.home = SettingsFolder(options.folders, true);
    PrepareLibrary(ChooseLibraryFolder(options.folders), LibraryUse::ShowView, config.home, std::cerr);
    return config;
}

void LoadPlugin(ReferenceHost& host, const PluginOptions& options) {
    const std::filesystem::path plugin =
        options.plugin.empty() ? DefaultPluginFile() : std::filesystem::path(options.plugin);
    if (!host.LoadPlugin(plugin)) throw HostError("the plug-in '" + plugin.string() + "' refused to load");
}

}  // namespace korax::host
