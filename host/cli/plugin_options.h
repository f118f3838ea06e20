#pragma once
// The options and the set-up shared by the commands that run the plug-in in the reference host
// (`run`, `render`): which module to load, the settings folder and the picture library.

#include <CLI/CLI.hpp>
#include <string>

#include "host/cli/host_folders.h"
#include "host/services/reference_host.h"

namespace korax::host {

struct PluginOptions {
    std::string plugin;
    FolderOptions folders;
};

// --plugin, --home and --library.
void AddPluginOptions(CLI::App& command, PluginOptions& options);

// Checks the named folders without creating anything; throws HostError for one that is missing.
void CheckHostFolders(const PluginOptions& options);

// Creates the settings folder, makes the library the process's own (laying out a new default
// one, warning of missing packs pictures on stderr) and returns the configuration of the host.
HostConfig PrepareHostFolders(const PluginOptions& options);

// Loads the module the options name (else the default one) into the host.
void LoadPlugin(ReferenceHost& host, const PluginOptions& options);

}  // namespace korax::host
