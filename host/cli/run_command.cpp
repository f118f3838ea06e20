#include "host/cli/run_command.h"

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "host/host_error.h"
#include "host/runtime/plugin_module.h"
#include "host/runtime/reference_host.h"
#include "host/session/session_script.h"

namespace korax::host {

namespace {

namespace fs = std::filesystem;

struct RunArgs {
    std::string script;
    std::string plugin;
    std::string home;
};

int Run(const RunArgs& args) {
    // The whole script is read and checked before the plug-in is loaded.
    const SessionScript script = ReadSessionScript(args.script);

    HostConfig config;
    config.missing = script.missing;
    config.offerServices = true;
    if (!args.home.empty()) {
        std::error_code error;
        if (!fs::is_directory(args.home, error))
            throw HostError("--home '" + args.home + "': no such folder");
        config.home = args.home;
    }
    const fs::path plugin = args.plugin.empty() ? DefaultPluginFile() : fs::path(args.plugin);

    ReferenceHost host(config);
    if (!host.LoadPlugin(plugin)) throw HostError("the plug-in '" + plugin.string() + "' refused to load");
    PlaySession(script, host, std::cout);
    host.UnloadPlugin();
    return 0;
}

}  // namespace

void AddRunCommand(CLI::App& app, CommandAction& action) {
    auto args = std::make_shared<RunArgs>();
    CLI::App* run = app.add_subcommand("run", "Play a session script against the plug-in");
    run->add_option("script", args->script, "The session script (JSON)")->required();
    run->add_option(
        "--plugin", args->plugin,
        "The plug-in module (default: libKORAXAppLabel.so beside korax-host, or in the build tree)");
    run->add_option("--home", args->home,
                    "The host's folder, where the shared Config.ini lives (default: korax-host's folder)");
    run->callback([args, &action] { action = [args] { return Run(*args); }; });
}

}  // namespace korax::host
