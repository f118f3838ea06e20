#pragma once
// A fresh folder under the temporary directory, removed with everything in it when the object
// goes. Every test that writes files writes them into one of these.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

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
    const std::string& Native() const { return native_; }
    std::string NativeFile(const std::string& name) const { return native_ + "/" + name; }
    // The folder as the plug-in writes paths, with its trailing "\": "Z:\tmp\…\".
    CString Windows() const;
    // A file of the folder in that form.
    CString WindowsFile(const std::string& name) const;
    // Writes bytes to a file of the folder and returns its Windows path.
    CString Write(const std::string& name, const std::vector<uint8_t>& bytes) const;
    // Removes everything inside, keeping the folder.
    void Clear() const;
    // Leaves the folder and everything in it when the object goes.
    void Keep() { keep_ = true; }

  private:
    std::filesystem::path path_;
    std::string native_;
    bool keep_ = false;
};

}  // namespace korax::test
