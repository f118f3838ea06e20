#pragma once
// A folder of the process's own for the files a fuzz target hands to the code under test. It lies
// on a memory-backed file system when the machine has one (/dev/shm), so that writes, syncs and
// renames cost no disk time, and it is removed with everything in it when the process exits.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzz {

inline const std::filesystem::path& ScratchFolder() {
    struct Folder {
        std::filesystem::path path;
        Folder() {
            std::error_code error;
            std::string base = "/dev/shm";
            if (!std::filesystem::is_directory(base, error) || access(base.c_str(), W_OK | X_OK) != 0) {
                const char* temp = std::getenv("TMPDIR");
                base = temp != nullptr && *temp != '\0' ? temp : "/tmp";
            }
            std::string pattern = base + "/korax-fuzz-XXXXXX";
            if (mkdtemp(pattern.data()) == nullptr) std::abort();
            path = pattern;
        }
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder folder;
    return folder.path;
}

}  // namespace fuzz
