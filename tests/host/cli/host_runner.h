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

// Changes to the child's environment: "NAME=value" sets, a bare "NAME" removes.
using EnvironmentChanges = std::vector<std::string>;

// Runs `korax-host args…` with `cwd` as working directory (the current one when empty).
HostRun RunHost(const std::vector<std::string>& args, const std::filesystem::path& cwd = {},
                const EnvironmentChanges& environment = {});

// Runs any program the same way (used for the example scripts).
HostRun RunProgram(const std::vector<std::string>& argv, const std::filesystem::path& cwd = {},
                   const EnvironmentChanges& environment = {});

// Pictures of one pixel: 8-bit grey (below the signboard import rule) and 24-bit RGB (within it).
inline const std::string kGreyPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01\x08"
    "\x00\x00\x00\x00\x3a\x7e\x9b\x55\x00\x00\x00\x0a\x49\x44\x41\x54\x78\x9c\x63\x68\x00\x00\x00\x82\x00"
    "\x81\x77\xcd\x72\xb6\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    67);
inline const std::string kRgbPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01\x08"
    "\x02\x00\x00\x00\x90\x77\x53\xde\x00\x00\x00\x0c\x49\x44\x41\x54\x78\x9c\x63\x10\x50\x30\x00\x00\x00"
    "\xa4\x00\x61\x34\x66\x7d\x72\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    69);

}  // namespace korax::test
