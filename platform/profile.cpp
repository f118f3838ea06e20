#include "platform/profile.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/file_watch.h"
#include "platform/native_file.h"
#include "platform/paths.h"
#include "platform/profile_file.h"

namespace {

struct CachedProfile {
    NativeFileStamp stamp;
    ProfileDocument document;
    uint64_t version = 0;  // changes with every text the entry holds
    // While quiet, nothing has changed the file since its stamp was last found on disk, so the
    // stamp needs no stat to be current.
    std::unique_ptr<FileChangeWatch> watch;
    // The process's own copy (KeepProfileInMemory): served and changed without the disk.
    bool inMemory = false;
};

// Versions are unique in the process: 1 stands for "no file", texts count up from 2.
constexpr uint64_t kNoFileVersion = 1;
uint64_t nextVersion = 2;

// Parsed files by native path. Entries are checked against the disk on every use, so the cache
// never serves text older than the file; it only saves parsing an unchanged file again.
struct ProfileCache {
    std::mutex mutex;
    std::unordered_map<std::string, CachedProfile> files;
    // Where a full Windows name was found; kept while a file is there, so a read costs one stat.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::u16string_view name) const { return std::hash<std::u16string_view>{}(name); }
    };
    std::unordered_map<std::u16string, std::string, NameHash, std::equal_to<>> nativeNames;
    // The full name last served from a quiet watch, with its entries, so that a run of reads of
    // one file looks nothing up. Forgotten before anything else touches the maps.
    struct LastQuiet {
        std::u16string name;
        const std::string* nativePath = nullptr;
        CachedProfile* profile = nullptr;
    } lastQuiet;
};

ProfileCache& Cache() {
    static ProfileCache cache;
    return cache;
}

bool IsFullWindowsPath(std::u16string_view path) {
    return (!path.empty() && (path[0] == u'\\' || path[0] == u'/')) ||
           (path.size() >= 3 && path[1] == u':' && (path[2] == u'\\' || path[2] == u'/'));
}

// The native path of a profile file and, when a regular file is there, its stamp. Names relative
// to the current directory are mapped afresh every time. Caller holds the lock.
std::string MapProfileName(ProfileCache& cache, std::u16string_view windowsName, NativeFileStamp& stamp,
                           bool& exists) {
    if (!IsFullWindowsPath(windowsName)) {
        std::string native = ToNativePath(windowsName);
        exists = StatNativeFile(native, stamp);
        return native;
    }
    auto known = cache.nativeNames.find(windowsName);
    if (known == cache.nativeNames.end())
        known = cache.nativeNames.emplace(std::u16string(windowsName), std::string()).first;
    std::string& mapped = known->second;
    if (!mapped.empty() && StatNativeFile(mapped, stamp)) {
        exists = true;
        return mapped;
    }
    mapped = ToNativePath(windowsName);
    exists = StatNativeFile(mapped, stamp);
    return mapped;
}

// The cached text of a full Windows name whose watch is quiet, or null. Caller holds the lock.
CachedProfile* QuietProfile(ProfileCache& cache, std::u16string_view windowsName, std::string* nativePath) {
    ProfileCache::LastQuiet& last = cache.lastQuiet;
    if (!last.profile || !SameText(last.name, windowsName)) {
        last = {};
        const auto known = cache.nativeNames.find(windowsName);
        if (known == cache.nativeNames.end() || known->second.empty()) return nullptr;
        const auto found = cache.files.find(known->second);
        if (found == cache.files.end()) return nullptr;
        last = {std::u16string(windowsName), &known->second, &found->second};
    }
    if (!last.profile->watch || !last.profile->watch->Quiet()) {
        last = {};
        return nullptr;
    }
    if (nativePath) *nativePath = *last.nativePath;
    return last.profile;
}

// Gives the entry a watch when it has none that can still become quiet: made first, then armed
// only if the file is still the one of the entry's stamp, so no change after this is missed.
void WatchProfile(CachedProfile& entry, const std::string& nativePath, bool reread) {
    FileChangeWatch* watch = entry.watch.get();
    if (watch && !watch->Spent() && (watch->Watching() || !reread)) return;
    entry.watch = std::make_unique<FileChangeWatch>(nativePath);
    NativeFileStamp now;
    if (StatNativeFile(nativePath, now) && now == entry.stamp) {
        entry.watch->Arm();
    } else {
        entry.watch->Spend();
    }
}

bool PathIsThere(const std::string& nativePath) {
    struct stat st;
    return stat(nativePath.c_str(), &st) == 0;
}

// The current text of the file, or null when there is no readable file; its native path when
// asked for, and whether a file is there that could not be read. Caller holds the lock. A full
// name whose file is watched and quiet costs no stat.
CachedProfile* Load(ProfileCache& cache, std::u16string_view windowsName, std::string* nativePathOut,
                    bool* unreadable = nullptr) {
    if (unreadable) *unreadable = false;
    const bool full = IsFullWindowsPath(windowsName);
    if (full) {
        if (CachedProfile* quiet = QuietProfile(cache, windowsName, nativePathOut)) return quiet;
    }
    cache.lastQuiet = {};
    std::string local;
    std::string& nativePath = nativePathOut ? *nativePathOut : local;
    NativeFileStamp stamp;
    bool exists = false;
    nativePath = MapProfileName(cache, windowsName, stamp, exists);
    if (const auto own = cache.files.find(nativePath); own != cache.files.end() && own->second.inMemory)
        return &own->second;
    if (!exists) {
        cache.files.erase(nativePath);
        // Something that is not a regular file (a folder, a device) is not a settings file to replace.
        if (unreadable) *unreadable = PathIsThere(nativePath);
        return nullptr;
    }
    auto found = cache.files.find(nativePath);
    if (found != cache.files.end() && found->second.stamp == stamp) {
        if (full) WatchProfile(found->second, nativePath, false);
        return &found->second;
    }
    std::string bytes;
    if (!ReadNativeFile(nativePath, bytes, &stamp)) {
        cache.files.erase(nativePath);
        if (unreadable) *unreadable = true;
        return nullptr;
    }
    CachedProfile& entry = cache.files[nativePath];
    entry.stamp = stamp;
    entry.document = ProfileDocument::Parse(bytes);
    entry.version = nextVersion++;
    if (full) WatchProfile(entry, nativePath, true);
    return &entry;
}

std::u16string_view View(const char16_t* text) {
    return text ? std::u16string_view(text) : std::u16string_view();
}

int CopyOut(std::u16string_view value, char16_t* buffer, int bufferSize) {
    const int count = static_cast<int>(std::min<size_t>(value.size(), static_cast<size_t>(bufferSize - 1)));
    std::copy_n(value.data(), count, buffer);
    buffer[count] = u'\0';
    return count;
}

}  // namespace

namespace {

// One read of GetPrivateProfileString from an already loaded file (null when there is none).
int ReadValue(const CachedProfile* profile, const char16_t* section, const char16_t* key,
              const char16_t* defaultValue, char16_t* buffer, int bufferSize) {
    if (!buffer || bufferSize <= 0) return 0;
    buffer[0] = u'\0';
    if (!section || !key) return 0;
    if (profile) {
        if (const std::u16string* value = profile->document.Find(section, key))
            return CopyOut(*value, buffer, bufferSize);
    }
    // The default loses its trailing blanks, as the profile functions have always done.
    std::u16string_view fallback = View(defaultValue);
    while (!fallback.empty() && fallback.back() == u' ') fallback.remove_suffix(1);
    return CopyOut(fallback, buffer, bufferSize);
}

}  // namespace

int GetPrivateProfileString(const char16_t* section, const char16_t* key, const char16_t* defaultValue,
                            char16_t* buffer, int bufferSize, const char16_t* fileName) {
    ProfileValueRead read{section, key, defaultValue, buffer, bufferSize, 0};
    GetPrivateProfileStrings(&read, 1, fileName);
    return read.length;
}

bool GetPrivateProfileStrings(ProfileValueRead* reads, size_t count, const char16_t* fileName,
                              uint64_t* version) {
    bool needed = false;
    for (size_t i = 0; i < count; ++i)
        needed |= reads[i].buffer && reads[i].bufferSize > 0 && reads[i].section && reads[i].key;
    if (!needed || View(fileName).empty()) {
        if (version && *version == kNoFileVersion) return false;
        for (size_t i = 0; i < count; ++i) {
            ProfileValueRead& r = reads[i];
            r.length = ReadValue(nullptr, r.section, r.key, r.defaultValue, r.buffer, r.bufferSize);
        }
        if (version) *version = kNoFileVersion;
        return true;
    }
    ProfileCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    const CachedProfile* profile = Load(cache, fileName, nullptr);
    const uint64_t current = profile ? profile->version : kNoFileVersion;
    if (version && *version == current) return false;
    for (size_t i = 0; i < count; ++i) {
        ProfileValueRead& r = reads[i];
        r.length = ReadValue(profile, r.section, r.key, r.defaultValue, r.buffer, r.bufferSize);
    }
    if (version) *version = current;
    return true;
}

bool IsProfileVersion(std::u16string_view fileName, uint64_t version) {
    if (fileName.empty()) return version == kNoFileVersion;
    ProfileCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    const CachedProfile* profile = Load(cache, fileName, nullptr);
    return (profile ? profile->version : kNoFileVersion) == version;
}

bool WritePrivateProfileString(const char16_t* section, const char16_t* key, const char16_t* value,
                               const char16_t* fileName) {
    ProfileCache& cache = Cache();
    if (!section && !key && !value && !fileName) {
        // Every write already went to disk; flushing only forgets the parsed texts (a copy kept
        // in memory is the only one there is, and stays).
        std::lock_guard lock(cache.mutex);
        cache.lastQuiet = {};
        std::erase_if(cache.files, [](const auto& entry) { return !entry.second.inMemory; });
        cache.nativeNames.clear();
        return true;
    }
    if (!section || View(fileName).empty()) return false;
    // A line break in a name or a value would end its line and start lines of its own.
    for (std::u16string_view text : {View(section), View(key), View(value)}) {
        if (text.find_first_of(u"\r\n") != std::u16string_view::npos) return false;
    }

    std::lock_guard lock(cache.mutex);
    std::string nativePath;
    bool unreadable = false;
    CachedProfile* existing = Load(cache, fileName, &nativePath, &unreadable);
    // A file that is there but cannot be read is never replaced by one without its text.
    if (!existing && unreadable) return false;
    if (!existing && (!key || !value)) return true;  // nothing to delete

    ProfileDocument document = existing ? existing->document : ProfileDocument();
    bool changed;
    if (!key) {
        changed = document.DeleteSection(section);
    } else if (!value) {
        changed = document.DeleteKey(section, key);
    } else {
        changed = document.Set(section, key, value);
    }
    if (existing && !changed) return true;
    if (existing && existing->inMemory) {
        existing->document = std::move(document);
        existing->version = nextVersion++;
        return true;
    }

    NativeFileStamp stamp;
    if (!WriteNativeFileAtomically(nativePath, document.Serialize(), &stamp)) return false;
    CachedProfile& entry = cache.files[nativePath];
    entry.stamp = stamp;
    entry.document = std::move(document);
    entry.version = nextVersion++;
    return true;
}

bool KeepProfileInMemory(const char16_t* fileName) {
    if (View(fileName).empty()) return false;
    ProfileCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    std::string nativePath;
    const CachedProfile* current = Load(cache, fileName, &nativePath);
    ProfileDocument document = current ? current->document : ProfileDocument();
    CachedProfile& entry = cache.files[nativePath];
    entry.document = std::move(document);
    entry.watch.reset();
    entry.inMemory = true;
    entry.version = nextVersion++;
    cache.lastQuiet = {};
    return true;
}
