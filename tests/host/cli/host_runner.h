#pragma once
// Runs the built korax-host in a child process and captures what it says.

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace korax::test {

struct HostRun {
    int status = -1;  // exit status; -1 if the process did not exit normally
    std::string out;
    std::string err;

    // Lines of stderr, for the "one line" checks.
    size_t ErrLines() const;
};

std::filesystem::path HostBinary();

// Runs `korax-host args…` with `cwd` as working directory (the current one when empty).
HostRun RunHost(const std::vector<std::string>& args, const std::filesystem::path& cwd = {});

// Runs any program the same way (used for the example scripts).
HostRun RunProgram(const std::vector<std::string>& argv, const std::filesystem::path& cwd = {});

}  // namespace korax::test
