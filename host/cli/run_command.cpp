/*
 * Plays one session script against the plug-in. Parsing the command line only stores an action;
 * when that runs, it reads the script, prepares the folders, builds the host, connects the outputs
 * asked for, then loads, plays and unloads. The order of declarations and calls in Run decides
 * what the journal can record and what outlives the host.
 */
#include "host/cli/run_command.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "host/cli/plugin_options.h"
#include "host/host_error.h"
#include "host/module/plugin_module.h"
#include "host/services/reference_host.h"
#include "host/session/journal_file.h"
#include "host/session/session_script.h"

namespace korax::host {

namespace {

namespace fs = std::filesystem;

// An empty journalFile or stepTimes means that the output was not asked for.
struct RunArgs {
    std::string script;
    PluginOptions host;
    bool journal = false;
    std::string journalFile;
    std::string stepTimes;
};

// With --journal the journal keeps at most this many entries, the latest.
constexpr size_t kJournalEntryLimit = 1000000;

int Run(const RunArgs& args) {
    // The whole script is read and checked before the plug-in is loaded.
    const SessionScript script = ReadSessionScript(args.script);

    // Refuses a missing named folder before the next call creates anything.
    CheckHostFolders(args.host);
    HostConfig config = PrepareHostFolders(args.host);
    config.missing = script.missing;
    config.offerServices = true;
    // Declared before the host, whose journal writes into it until the host is gone.
    std::optional<JournalFile> journalFile;
    if (!args.journalFile.empty()) journalFile.emplace(args.journalFile);
    ReferenceHost host(config);
    // Attached before the plug-in is loaded, so calls made during loading can reach the file.
    if (journalFile) journalFile->Attach(host.Journal());
    const bool dumpsEntries = ScriptDumpsJournalEntries(script);
    // A script that dumps entries needs them even without --journal, and then without the cap of
    // 1000000, so the dump is not cut to the latest ones.
    if (args.journal || dumpsEntries)
        host.Journal().KeepEntries(true, dumpsEntries ? SIZE_MAX : kJournalEntryLimit);
    std::ofstream times;
    StepTimeSink timesSink;
    if (!args.stepTimes.empty()) {
        // Opened before playing, so a path that cannot be written fails early. The sink refers to
        // this stream and stays empty when no file is named.
        times.open(args.stepTimes, std::ios::binary | std::ios::trunc);
        if (!times) throw HostError("cannot write the step times to '" + args.stepTimes + "'");
        WriteStepTimesHeader(times);
        timesSink = [&times](const StepTime& step) { WriteStepTime(times, step); };
    }
    LoadPlugin(host, args.host);
    PlaySession(script, host, std::cout, timesSink);
    host.UnloadPlugin();
    // Finished after unloading, so the file can still take what the plug-in calls on its way out.
    if (journalFile) journalFile->Finish();
    return 0;
}

}  // namespace

void AddRunCommand(CLI::App& app, CommandAction& action) {
    auto args = std::make_shared<RunArgs>();
    CLI::App* run = app.add_subcommand("run", "Play a session script against the plug-in");
    run->add_option("script", args->script, "The session script (JSON)")->required();
    AddPluginOptions(*run, args->host);
    run->add_flag("--journal", args->journal,
                  "Keep the journal's entries, every call with its arguments (the latest 1 000 000); "
                  "without it only the counts are kept, unless the script dumps the entries");
    run->add_option("--journal-file", args->journalFile,
                    "Write the journal's entries to the file as they end, one JSON object a line, "
                    "without keeping them in memory");
    run->add_option("--step-times", args->stepTimes,
                    "Write how long each step took and the process's size after it, one line per step");
    // The shared pointer keeps the arguments alive after this function returns; action is held by
    // reference and must outlive the parse.
    run->callback([args, &action] { action = [args] { return Run(*args); }; });
}

}  // namespace korax::host
