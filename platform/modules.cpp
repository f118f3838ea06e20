/*
 * Hands out made-up module handles and remembers the file name behind each, so that Windows-style
 * module queries work here. One registry shared by the whole process holds the names, the next
 * handle value and the resource handle, all guarded by its mutex. RegisterModuleContaining finds a
 * file through dladdr and then registers it by the ordinary route. Both forms of GetModuleFileName
 * end in the same lookup, where a null handle means the running executable.
 */
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/environment.h"
#include "platform/paths.h"

namespace {

struct ModuleRegistry {
    std::mutex mutex;
    std::map<HMODULE, CString> fileNames;
    uintptr_t nextHandle = 0x10000000;  // spaced like image bases; never dereferenced
    HINSTANCE resourceHandle = nullptr;
};

// Built on first use, so a static initializer elsewhere can already register a module.
ModuleRegistry& Registry() {
    static ModuleRegistry registry;
    return registry;
}

CString ExecutableFileName() {
    char path[PATH_MAX];
    // readlink writes no terminating NUL, so the returned length alone bounds the text.
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    return FromNativePath(std::string_view(path, static_cast<size_t>(length)));
}

}  // namespace

HMODULE RegisterModule(std::u16string_view windowsFileName) {
    ModuleRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    auto module = reinterpret_cast<HMODULE>(registry.nextHandle);
    // Values are not reused: 0x10000000 is followed by 0x10010000. A handle kept after
    // UnregisterModule therefore finds no name instead of another module's.
    registry.nextHandle += 0x10000;
    registry.fileNames.emplace(module, CString(windowsFileName));
    return module;
}

HMODULE RegisterModuleContaining(const void* address) {
    Dl_info info{};
    if (!address || dladdr(address, &info) == 0 || !info.dli_fname || !info.dli_fname[0]) return nullptr;
    std::string native = info.dli_fname;
    if (native[0] != '/') {
        // The main program may be reported by the name it was started with.
        char resolved[PATH_MAX];
        if (realpath(native.c_str(), resolved)) native = resolved;
    }
    return RegisterModule(FromNativePath(native).View());
}

void UnregisterModule(HMODULE module) {
    ModuleRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    registry.fileNames.erase(module);
}

CString GetModuleFileName(HMODULE module) {
    if (!module) return ExecutableFileName();
    ModuleRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    auto found = registry.fileNames.find(module);
    return found == registry.fileNames.end() ? CString() : found->second;
}

int GetModuleFileName(HMODULE module, char16_t* buffer, int bufferSize) {
    if (!buffer || bufferSize <= 0) return 0;
    // No lock is held here, because the called overload locks the non-recursive mutex itself.
    const CString name = GetModuleFileName(module);
    // One unit is kept for the terminator: a name of 10 units and a buffer of 5 give 4 units and
    // the result 4.
    const int count = std::min(name.GetLength(), bufferSize - 1);
    std::copy_n(name.GetString(), count, buffer);
    buffer[count] = u'\0';
    return count;
}

HINSTANCE AfxGetResourceHandle() {
    ModuleRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    return registry.resourceHandle;
}

void AfxSetResourceHandle(HINSTANCE module) {
    ModuleRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    registry.resourceHandle = module;
}
