/*
 * Loads a shared library through the dynamic loader, looks up its entry function, and works out
 * which file to load when none is named. Open and Adopt both begin by closing what was held, so
 * one object holds one module at a time, and a failed Open leaves it closed.
 */
#include "host/module/plugin_module.h"

#include <dlfcn.h>

#include <system_error>

#include "host/host_error.h"
#include "host/model/host_environment.h"

namespace korax::host {

namespace {

#if !defined(KORAX_PLUGIN_FILE_NAME) || !defined(KORAX_MODULE_DIR_FROM_BIN)
#error "the build gives the module's file name and its installed folder"
#endif
constexpr const char* kPluginFileName = KORAX_PLUGIN_FILE_NAME;

std::string LastDlError(const char* fallback) {
    const char* text = dlerror();
    return text ? text : fallback;
}

}  // namespace

void PluginModule::Open(const std::filesystem::path& file) {
    Close();
    // Clears any leftover error, so the text read after a failure belongs to the call that failed.
    dlerror();
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) throw HostError("cannot load plug-in: " + LastDlError(file.c_str()));
    dlerror();
    void* symbol = dlsym(handle, kEntryPointName);
    if (!symbol) {
        const std::string why = LastDlError("entry function not found");
        // The reason is copied before this call, because dlclose may replace the loader's error
        // text.
        dlclose(handle);
        throw HostError("cannot load plug-in '" + file.string() + "': " + why);
    }
    handle_ = handle;
    entry_ = reinterpret_cast<EntryFunction>(symbol);
    name_ = file.string();
}

void PluginModule::Adopt(EntryFunction entry, std::string name) {
    Close();
    entry_ = entry;
    name_ = std::move(name);
}

void PluginModule::Close() {
    // Cleared for an adopted function too, where there is no handle to unload.
    entry_ = nullptr;
    if (handle_) {
        dlclose(handle_);
        handle_ = nullptr;
    }
}

std::filesystem::path DefaultPluginFile() {
    const std::filesystem::path folder = ExecutableFolder();
    const std::filesystem::path beside = folder / kPluginFileName;
    std::error_code error;
    if (std::filesystem::exists(beside, error)) return beside;
    const std::filesystem::path buildTree = folder.parent_path() / "plugin" / kPluginFileName;
    if (std::filesystem::exists(buildTree, error)) return buildTree;
    const std::filesystem::path installed =
        (folder / KORAX_MODULE_DIR_FROM_BIN / kPluginFileName).lexically_normal();
    if (std::filesystem::exists(installed, error)) return installed;
    // Nothing was found, so the first choice is returned and a later load error names that path.
    return beside;
}

}  // namespace korax::host
