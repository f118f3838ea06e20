#pragma once
// Runs the built korax-host in a child process and captures what it says.

#include <filesystem>
#include <string>
#include <vector>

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

// A fresh folder under the system's temporary directory, removed with everything in it.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

std::string ReadFile(const std::filesystem::path& file);
void WriteFile(const std::filesystem::path& file, const std::string& bytes);

}  // namespace korax::test
