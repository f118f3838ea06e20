#pragma once
// The plug-in module as the host holds it: loaded with dlopen, its entry function found by its
// plain name, unloaded with dlclose. A module can also be an entry function already in the
// process (tests hand in their own).

#include <filesystem>
#include <string>

#include "sdk/entry_point.h"

namespace korax::host {

using EntryFunction = KORAXAPPEntryPointFunction;

inline constexpr const char* kEntryPointName = kEntryPointSymbol;

class PluginModule {
  public:
    PluginModule() = default;
    ~PluginModule() { Close(); }
    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;

    // Throws HostError with dlerror's text when the file does not load or lacks the entry function.
    void Open(const std::filesystem::path& file);
    void Adopt(EntryFunction entry, std::string name);
    // dlclose for a loaded file; the module's static objects are destroyed by it.
    void Close();

    bool IsOpen() const { return entry_ != nullptr; }
    EntryFunction Entry() const { return entry_; }
    const std::string& Name() const { return name_; }

  private:
    void* handle_ = nullptr;
    EntryFunction entry_ = nullptr;
    std::string name_;
};

// Where the host looks for the plug-in when none is named: beside its executable, then in the
// build tree's plug-in folder next to the host's, then in the installed module folder
// (../lib/<multiarch>/korax-host), each time under the module's SONAME (libKORAXAppLabel.so.1).
std::filesystem::path DefaultPluginFile();

}  // namespace korax::host
