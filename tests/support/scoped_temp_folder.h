#pragma once
// A folder of the test's own under the temporary folder, removed with everything in it when the
// object goes, so a test leaves nothing behind.

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace korax::test {

class ScopedTempFolder {
  public:
    explicit ScopedTempFolder(const std::string& prefix = "korax-test") {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder from " + pattern);
        path_ = pattern;
    }
    ~ScopedTempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScopedTempFolder(const ScopedTempFolder&) = delete;
    ScopedTempFolder& operator=(const ScopedTempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // A file of the folder, as a native path.
    std::string File(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

}  // namespace korax::test
