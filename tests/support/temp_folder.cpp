/*
 * Makes a uniquely named folder, gives its files' paths in native and Windows form, and removes it
 * at the end unless Keep() was called.
 */
#include "tests/support/temp_folder.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "platform/paths.h"
#include "tests/support/files.h"

namespace korax::test {

TempFolder::TempFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / ("korax-" + prefix + "-XXXXXX")).string();
    // mkdtemp replaces the X's inside pattern itself, so the real folder name is known only after
    // this call.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder from " + pattern);
    path_ = pattern;
    native_ = pattern;
}

TempFolder::~TempFolder() {
    if (keep_) return;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

CString TempFolder::Windows() const {
    return FromNativePath(native_ + "/");
}

CString TempFolder::WindowsFile(const std::string& name) const {
    return FromNativePath(NativeFile(name));
}

CString TempFolder::Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    WriteBytes(NativeFile(name), bytes);
    if (!std::filesystem::exists(NativeFile(name))) throw std::runtime_error("cannot write " + name);
    return WindowsFile(name);
}

void TempFolder::Clear() const {
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        std::filesystem::remove_all(entry.path());
}

}  // namespace korax::test
