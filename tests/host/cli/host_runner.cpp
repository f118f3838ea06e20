/*
 * Starts a program as a child process, waits for it to end, and hands back its exit status with
 * everything it wrote. RunHost only puts the host binary in front of the arguments; the work is in
 * RunProgram. That function redirects the child's streams, builds its argument and environment
 * arrays, spawns, waits, and only then reads the two capture files, so the texts are complete. A
 * nonzero exit is an ordinary result, while failing to start or to wait throws.
 */
#include "host_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

extern char** environ;

namespace korax::test {

size_t HostRun::ErrLines() const {
    // Counts line ends, so a last line without a newline is not counted: "a\nb" gives 1.
    return static_cast<size_t>(std::count(err.begin(), err.end(), '\n'));
}

std::filesystem::path HostBinary() {
    return std::filesystem::path(KORAX_BINARY_DIR) / "host" / "korax-host";
}

HostRun RunProgram(const std::vector<std::string>& argv, const std::filesystem::path& cwd,
                   const EnvironmentChanges& environment) {
    // Output goes to files rather than pipes, so a chatty child can never block on a full pipe.
    TempFolder capture{"host-run"};
    const std::string outFile = capture.NativeFile("stdout");
    const std::string errFile = capture.NativeFile("stderr");
    // A program named with a folder is made absolute (the child may change folder); a bare name
    // is looked up on PATH.
    const bool bare = argv.at(0).find('/') == std::string::npos;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // File actions run in the child in the order they were added, so the capture files are already
    // open when the folder changes.
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());

    std::vector<std::string> args = argv;
    if (!bare) args[0] = std::filesystem::absolute(args[0]).string();
    std::vector<char*> raw;
    // The pointers lead into the strings of args, which must stay unchanged until the spawn call
    // returns.
    for (auto& a : args) raw.push_back(a.data());
    raw.push_back(nullptr);

    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) variables.emplace_back(*entry);
    for (const std::string& change : environment) {
        const std::string name = change.substr(0, change.find('='));
        // The "=" keeps longer names apart: a change to "PATH" drops "PATH=/bin" but leaves
        // "PATHEXT=x". Dropping before adding also means that the later of two changes to one name
        // wins.
        std::erase_if(variables, [&](const std::string& v) { return v.rfind(name + "=", 0) == 0; });
        if (change.find('=') != std::string::npos) variables.push_back(change);
    }
    std::vector<char*> env;
    for (auto& v : variables) env.push_back(v.data());
    env.push_back(nullptr);

    pid_t pid = 0;
    // The spawn functions return the error number, so errno is not consulted here.
    int spawned =
        (bare ? posix_spawnp : posix_spawn)(&pid, args[0].c_str(), &actions, nullptr, raw.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start " + args[0]);

    int wstatus = 0;
    // A signal in the parent can interrupt the wait while the child still runs, so EINTR means
    // wait again.
    while (waitpid(pid, &wstatus, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error("waitpid failed");
    }
    HostRun run;
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    run.out = ReadText(outFile);
    run.err = ReadText(errFile);
    return run;
}

HostRun RunHost(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                const EnvironmentChanges& environment) {
    std::vector<std::string> argv{HostBinary().string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv, cwd, environment);
}

}  // namespace korax::test
