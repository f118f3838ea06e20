/*
 * Gives a test a temporary home folder that lasts as long as one object, writes files into it,
 * finds the plug-in and source files through paths set at build time, and counts journaled
 * interface calls. A test notes the journal's length before an action and passes it to the counter
 * afterwards, so that earlier calls stay out.
 */
#pragma once
// A reference host in a fresh home folder of its own, and journal helpers for the tests.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "host/runtime/reference_host.h"

namespace korax::test {

class TempHome {
  public:
    TempHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "korax-hostrt-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs the writable string, and the path is
        // taken from it afterwards.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        path_ = pattern;
    }
    ~TempHome() {
        std::error_code error;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(path_, error);
    }
    // A copy would remove the same folder a second time, perhaps while the other still uses it.
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    // Binary mode leaves line ends such as "\r\n" exactly as given.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

// Interface calls journaled from entry index `from` on.
inline uint64_t CallsSince(const host::HostJournal& journal, size_t from, std::string_view operation = {}) {
    uint64_t count = 0;
    const auto& entries = journal.Entries();
    for (size_t i = from; i < entries.size(); ++i) {
        if (entries[i].kind != host::JournalKind::Call) continue;
        if (operation.empty() || entries[i].operation == operation) ++count;
    }
    return count;
}

inline std::filesystem::path PluginFile() {
    return KORAX_PLUGIN_FILE;
}

inline std::filesystem::path SourceFile(const std::string& relative) {
    return std::filesystem::path(KORAX_SOURCE_DIR) / relative;
}

}  // namespace korax::test
