#pragma once
// A fresh folder under the temporary directory, removed with everything in it when the object
// goes. Every test that writes files writes them into one of these.

#include <filesystem>
#include <string>

#include "platform/cstring.h"

namespace korax::test {

class TempFolder {
  public:
    // prefix names the folder ("korax-<prefix>-XXXXXX") so a leftover shows who made it.
    explicit TempFolder(const std::string& prefix = "test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The folder as the plug-in writes paths: "Z:\tmp\…".
    CString Windows() const;
    // Removes everything inside, keeping the folder.
    void Clear() const;

  private:
    std::filesystem::path path_;
};

}  // namespace korax::test
