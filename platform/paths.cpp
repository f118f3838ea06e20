/*
 * Translates Windows-style paths to native ones and back, and runs file operations on the result.
 * ToNativePath is the route from a caller's path to the disk: it resolves the name lexically
 * against the root or the current directory, then matches the case of what exists, and the query,
 * create, delete, copy and move functions hand its result to POSIX calls. CanonicalizePath works
 * on the text alone. The private temporary folder lives in one mutex-guarded state that
 * GetPrivateTempFolder fills and ReleasePrivateTempFolder clears, while
 * RemoveStalePrivateTempFolders knows the folders of other processes by the process id in their
 * names.
 */
#include "platform/paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/guid.h"
#include "platform/native_file.h"
#include "platform/utf.h"

namespace {

bool IsSeparator(char16_t ch) {
    return ch == u'\\' || ch == u'/';
}
bool IsDriveLetter(char16_t ch) {
    return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z');
}
bool HasDrive(std::u16string_view path) {
    return path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == u':';
}

// Windows APIs take zero-terminated strings: nothing after a NUL is part of the path.
std::u16string_view UpToNul(std::u16string_view text) {
    size_t nul = text.find(u'\0');
    return nul == std::u16string_view::npos ? text : text.substr(0, nul);
}

// Applies one component to a lexical component stack; ".." never pops past the root.
template <typename Component>
void PushComponent(std::vector<Component>& stack, const Component& component) {
    // Empty components and "." name the folder already reached, so they add nothing to the stack.
    if (component.empty() || component == Component(1, '.')) return;
    if (component.size() == 2 && component[0] == '.' && component[1] == '.') {
        if (!stack.empty()) stack.pop_back();
        return;
    }
    stack.push_back(component);
}

std::string CurrentDirectory() {
    std::string buffer(256, '\0');
    for (;;) {
        // getcwd leaves its result zero-terminated inside a larger buffer; returning c_str() cuts
        // the string at that NUL, so the unused tail does not become part of the path.
        if (getcwd(buffer.data(), buffer.size())) return buffer.c_str();
        // ERANGE means the buffer was too small and is worth a retry at twice the size; another
        // error, or a buffer already above 1 MiB, falls back to the root.
        if (errno != ERANGE || buffer.size() > (1u << 20)) return "/";
        buffer.resize(buffer.size() * 2);
    }
}

// The entry of `folder` whose name equals `name` without regard to case; the smallest such
// name when several differ only in case, so that the choice does not depend on listing order.
bool FindCaseInsensitive(const std::string& folder, const std::string& name, std::string& found) {
    // The walk in ToNativePath starts with an empty prefix, which stands for the root.
    DIR* dir = opendir(folder.empty() ? "/" : folder.c_str());
    if (!dir) return false;
    const std::u16string wanted = Utf8ToUtf16(name);
    bool any = false;
    while (dirent* entry = readdir(dir)) {
        std::string_view candidate = entry->d_name;
        if (candidate == "." || candidate == "..") continue;
        // One UTF-16 unit needs at most three UTF-8 bytes, so a longer candidate cannot match and
        // is dropped before the costlier decoding.
        if (candidate.size() > wanted.size() * 3 || !EqualsIgnoringCase(Utf8ToUtf16(candidate), wanted))
            continue;
        // Assigning to the string copies the name, which is needed because the next readdir may
        // overwrite the entry that candidate points into.
        if (!any || candidate < found) found = candidate;
        any = true;
    }
    closedir(dir);
    return any;
}

// lstat looks at the name itself, so a link whose target is missing still counts as existing and
// keeps its spelling in ToNativePath.
bool Exists(const std::string& nativePath) {
    struct stat st;
    return lstat(nativePath.c_str(), &st) == 0;
}

}  // namespace

std::string ToNativePath(std::u16string_view windowsPath) {
    std::u16string_view path = UpToNul(windowsPath);
    if (path.empty()) return {};

    std::vector<std::string> components;
    size_t pos = 0;
    bool rooted = false;
    if (HasDrive(path)) {
        // Every drive is the one native tree; "Z:" is its conventional name.
        pos = 2;
        rooted = pos < path.size() && IsSeparator(path[pos]);
    } else {
        rooted = IsSeparator(path[0]);
    }
    // A relative path starts from the components of the current directory, so its ".." can climb
    // into them: with "/home/u" as current directory, "..\a" and "Z:..\a" both give "/home/a".
    if (!rooted) {
        std::string cwd = CurrentDirectory();
        size_t start = 0;
        while (start <= cwd.size()) {
            size_t end = cwd.find('/', start);
            if (end == std::string::npos) end = cwd.size();
            PushComponent(components, cwd.substr(start, end - start));
            start = end + 1;
        }
    }
    while (pos < path.size()) {
        while (pos < path.size() && IsSeparator(path[pos])) ++pos;
        size_t end = pos;
        while (end < path.size() && !IsSeparator(path[end])) ++end;
        // ".." is popped here by name, before the disk is looked at, so a link in the path has no
        // influence on where ".." leads.
        if (end > pos) PushComponent(components, Utf16ToUtf8(path.substr(pos, end - pos)));
        pos = end;
    }
    // When ".." has cancelled every component the result is "/" already, and a second separator
    // must not be added.
    const bool trailing = IsSeparator(path.back()) && !components.empty();

    std::string exact;
    for (const std::string& c : components) exact += "/" + c;
    if (exact.empty()) return "/";
    // An exact match of the whole path avoids listing folders, and it also wins over siblings that
    // differ only in case.
    if (Exists(exact)) return trailing ? exact + "/" : exact;

    // Walk down, finding each missing component under another case; once one is not found,
    // the rest cannot exist and keeps the case given.
    std::string native;
    size_t i = 0;
    for (; i < components.size(); ++i) {
        std::string candidate = native + "/" + components[i];
        if (Exists(candidate)) {
            native = std::move(candidate);
            continue;
        }
        std::string found;
        // Leaving the loop keeps i at the component that was not found, and the loop below appends
        // from there. With only "/tmp" on disk, "\TMP\New\a.txt" becomes "/tmp/New/a.txt".
        if (!FindCaseInsensitive(native, components[i], found)) break;
        native += "/" + found;
    }
    for (; i < components.size(); ++i) native += "/" + components[i];
    return trailing ? native + "/" : native;
}

CString FromNativePath(std::string_view nativePath) {
    std::u16string text = Utf8ToUtf16(nativePath);
    for (char16_t& ch : text)
        if (ch == u'/') ch = u'\\';
    // Only a rooted path gets the drive: "/tmp/a" becomes "Z:\tmp\a", while "tmp/a" becomes
    // "tmp\a" and stays relative.
    if (!text.empty() && text[0] == u'\\') text.insert(0, u"Z:");
    return CString(text);
}

CString CanonicalizePath(std::u16string_view windowsPath) {
    std::u16string_view path = UpToNul(windowsPath);
    if (path.empty()) return {};

    std::u16string prefix;
    size_t pos = 0;
    if (HasDrive(path)) {
        prefix = path.substr(0, 2);
        pos = 2;
        // A bare "C:" becomes "C:\", but "C:a" keeps the prefix "C:" without a separator, since
        // adding one would turn a drive-relative path into a rooted one.
        if (pos == path.size() || path[pos] == u'\\') prefix += u'\\';
    } else if (path.size() >= 2 && path[0] == u'\\' && path[1] == u'\\') {
        prefix = u"\\\\";  // a UNC name keeps its leading pair
    } else if (path[0] == u'\\') {
        prefix = u"\\";
    }

    // The prefix stays outside the stack, so ".." cannot remove it: "C:\a\..\..\b" gives "C:\b".
    // For a path without a drive pos is still 0, and the loop skips the leading separators that
    // the prefix already holds.
    std::vector<std::u16string> components;
    while (pos < path.size()) {
        while (pos < path.size() && path[pos] == u'\\') ++pos;
        size_t end = path.find(u'\\', pos);
        if (end == std::u16string_view::npos) end = path.size();
        if (end > pos) PushComponent(components, std::u16string(path.substr(pos, end - pos)));
        pos = end;
    }

    std::u16string result = prefix;
    for (size_t i = 0; i < components.size(); ++i) {
        if (i > 0) result += u'\\';
        result += components[i];
    }
    // A trailing separator stays when it followed a real component ("a\b\" but not "a\b\..").
    if (!components.empty() && path.back() == u'\\') {
        // The last component as written decides, not the last one left on the stack: for "a\b\"
        // the tail is "b" and the separator stays, for "a\b\.\" the tail is "." and the result is
        // "a\b".
        std::u16string_view rest = path.substr(0, path.size() - 1);
        size_t last = rest.find_last_of(u'\\');
        std::u16string_view tail = last == std::u16string_view::npos ? rest : rest.substr(last + 1);
        if (tail != u"." && tail != u"..") result += u'\\';
    }
    return CString(result);
}

CString GetTempFolder() {
    std::string folder = "/tmp";
    // A relative TMPDIR is ignored, because its meaning would change with the current directory.
    if (const char* tmpdir = std::getenv("TMPDIR"); tmpdir && tmpdir[0] == '/') folder = tmpdir;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    CString text = FromNativePath(folder);
    // The root becomes "Z:\", which already ends in a separator; other folders lost theirs in the
    // loop above and get one here.
    if (text.IsEmpty() || text[text.GetLength() - 1] != u'\\') text += u'\\';
    return text;
}

namespace {

// The mutex guards both strings, which change together: base tells whether folder still belongs to
// the temporary folder in force.
struct PrivateTempFolder {
    std::mutex mutex;
    std::string base;    // the native temporary folder it was made in
    std::string folder;  // native, without a trailing "/"; empty until made
};

PrivateTempFolder& PrivateFolder() {
    // A function-local static is built on first use, and the language makes that initialization
    // happen once even when threads race to it.
    static PrivateTempFolder state;
    return state;
}

// Ours, a real folder (not a link), and closed to everyone else.
bool IsOwnPrivateFolder(const std::string& native) {
    struct stat st;
    // lstat does not follow a link, so a link fails S_ISDIR even when it leads to a folder of
    // ours. The mask 077 covers all group and other rights: mode 0700 passes, 0750 does not.
    return lstat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & 077) == 0;
}

}  // namespace

CString GetPrivateTempFolder() {
    // GetTempFolder ends in a separator and ToNativePath keeps it, so it is stripped below before
    // names are joined and compared with the stored base.
    std::string base = ToNativePath(GetTempFolder().View());
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    PrivateTempFolder& state = PrivateFolder();
    std::lock_guard lock(state.mutex);
    // The cached folder is examined again on each call, since it may have been deleted, replaced
    // or had its rights changed since it was made.
    if (state.folder.empty() || state.base != base || !IsOwnPrivateFolder(state.folder)) {
        state.folder.clear();
        // Only a name that is already taken leads to another attempt with a new tag; other errors
        // would recur and end the function at once.
        for (int attempt = 0; attempt < 16 && state.folder.empty(); ++attempt) {
            uint32_t tag;
            GenerateRandomBytes(&tag, sizeof tag);
            char name[64];
            std::snprintf(name, sizeof name, "/korax-%ld-%08x", static_cast<long>(getpid()), tag);
            // With "/" as base the name alone is used, as it brings its own leading "/" and would
            // otherwise start with two.
            const std::string candidate = (base == "/" ? std::string() : base) + name;
            // mkdir never follows a link at its last component and fails on any existing name.
            if (mkdir(candidate.c_str(), 0700) == 0) {
                // The state is filled only after this check passes, so a failure leaves folder
                // empty and the next call starts afresh.
                if (!IsOwnPrivateFolder(candidate)) return {};
                state.folder = candidate;
                state.base = base;
            } else if (errno != EEXIST) {
                return {};
            }
        }
        if (state.folder.empty()) return {};
    }
    // The "/" added here turns into the trailing "\" that callers rely on when they append a file
    // name.
    return FromNativePath(state.folder + "/");
}

void ReleasePrivateTempFolder() {
    PrivateTempFolder& state = PrivateFolder();
    std::lock_guard lock(state.mutex);
    if (state.folder.empty()) return;
    // rmdir refuses a folder that still holds files, and then the state is kept so that later
    // calls go on using it. ENOENT means the folder is already gone, so it can be forgotten too.
    if (rmdir(state.folder.c_str()) == 0 || errno == ENOENT) state.folder.clear();
}

namespace {

// The process id in "korax-<pid>-<8 hex digits>", the name GetPrivateTempFolder gives.
long PrivateFolderOwnerProcess(std::string_view name) {
    if (!name.starts_with("korax-")) return -1;
    name.remove_prefix(6);
    const size_t dash = name.find('-');
    // At most ten digits are accepted, which bounds the sum below and keeps it well within a
    // 64-bit long.
    if (dash == 0 || dash == std::string_view::npos || dash > 10 || name.size() - dash - 1 != 8) return -1;
    long pid = 0;
    for (char c : name.substr(0, dash)) {
        if (c < '0' || c > '9') return -1;
        pid = pid * 10 + (c - '0');
    }
    for (char c : name.substr(dash + 1))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return -1;
    return pid;
}

// Removes everything in the open folder, then the folder's entry `name` in `parent`; never
// follows a link (a link is removed as itself) and never leaves the folder's own device.
bool RemoveTreeAt(int parent, const char* name, dev_t device, int depth) {
    // Opening relative to the parent's descriptor ties the walk to the folder already open, not to
    // a path that could be renamed meanwhile. O_NOFOLLOW and O_DIRECTORY make the open fail on a
    // link or a plain file.
    const int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    // The device test stops at a mount point. Each level holds a descriptor open, so the depth
    // limit bounds descriptors as well as stack.
    if (fstat(fd, &st) != 0 || st.st_dev != device || depth > 64) {
        close(fd);
        return false;
    }
    // On success the stream owns fd and closedir closes it; only when fdopendir fails must fd be
    // closed by hand.
    DIR* dir = fdopendir(fd);
    if (!dir) {
        close(fd);
        return false;
    }
    bool ok = true;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view child = entry->d_name;
        if (child == "." || child == "..") continue;
        struct stat cst;
        // An entry that cannot be examined is passed over; if it is still there at the end,
        // removing the non-empty folder fails and the result is false all the same.
        if (fstatat(dirfd(dir), entry->d_name, &cst, AT_SYMLINK_NOFOLLOW) != 0) continue;
        // The removal stands to the left of "&& ok" in both branches, so one failure does not stop
        // the remaining entries from being tried.
        if (S_ISDIR(cst.st_mode))
            ok = RemoveTreeAt(dirfd(dir), entry->d_name, device, depth + 1) && ok;
        else
            ok = unlinkat(dirfd(dir), entry->d_name, 0) == 0 && ok;
    }
    closedir(dir);
    return unlinkat(parent, name, AT_REMOVEDIR) == 0 && ok;
}

}  // namespace

size_t RemoveStalePrivateTempFolders() {
    std::string base = ToNativePath(GetTempFolder().View());
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    const int baseFd = open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (baseFd < 0) return 0;
    DIR* dir = fdopendir(baseFd);
    if (!dir) {
        close(baseFd);
        return 0;
    }
    // Names are collected first and removed after the listing, so the folder is not changed while
    // it is being read.
    std::vector<std::string> stale;
    while (const dirent* entry = readdir(dir)) {
        const long pid = PrivateFolderOwnerProcess(entry->d_name);
        // This drops names of another form (-1), process id 0, the folder of this process, and
        // those whose owner is not reported gone.
        if (pid <= 0 || pid == static_cast<long>(getpid()) || !IsProcessGone(pid)) continue;
        // Ours, and a real folder: a link or another user's folder is never touched.
        struct stat st;
        if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_uid != geteuid())
            continue;
        stale.emplace_back(entry->d_name);
    }
    size_t removed = 0;
    struct stat baseStat;
    if (fstat(dirfd(dir), &baseStat) == 0) {
        for (const std::string& name : stale) {
            struct stat st;
            // The entry is examined again because it may have changed since the listing. Its own
            // device number goes along, and RemoveTreeAt compares it with that of the folder it
            // opens.
            if (fstatat(dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode) &&
                st.st_uid == geteuid() && RemoveTreeAt(dirfd(dir), name.c_str(), st.st_dev, 0))
                ++removed;
        }
    }
    closedir(dir);
    return removed;
}

CString CreateUniqueTempFile(std::u16string_view folder, std::u16string_view prefix) {
    folder = UpToNul(folder);
    prefix = UpToNul(prefix);
    if (folder.empty()) return {};
    std::u16string windowsFolder(folder);
    if (!IsSeparator(windowsFolder.back())) windowsFolder += u'\\';
    // The folder ends in a separator here, and ToNativePath keeps it, so the file name can be
    // appended directly.
    const std::string nativeFolder = ToNativePath(windowsFolder);
    const std::u16string stem(prefix.substr(0, std::min<size_t>(prefix.size(), 3)));

    uint16_t start;
    GenerateRandomBytes(&start, sizeof start);
    for (uint32_t i = 0; i < 0x10000; ++i) {
        // The cast wraps at 16 bits, so a start of 0xFFFE runs 0xFFFE, 0xFFFF, 0 (skipped), 1 and
        // so on, trying each number once. The random start makes collisions with earlier files
        // unlikely.
        const uint16_t number = static_cast<uint16_t>(start + i);
        if (number == 0) continue;  // 0 asks for a number; it is never one
        CString name;
        name.Format(u"%s%X.tmp", stem.c_str(), static_cast<unsigned>(number));
        const std::string native = nativeFolder + name.ToUtf8();
        // O_CREAT with O_EXCL tests and creates in one step, so two processes cannot both obtain
        // the same name.
        int fd = open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            close(fd);
            return CString(windowsFolder) + name;
        }
        // Only a taken name is worth another number; a missing folder or lacking rights would fail
        // the same way 65535 times.
        if (errno != EEXIST) return {};
    }
    return {};
}

bool IsContainedRelativePath(std::u16string_view name) {
    if (name.empty()) return false;
    if (name.front() == u'\\' || name.front() == u'/') return false;
    if (name.find(u':') != std::u16string_view::npos) return false;
    size_t start = 0;
    while (start <= name.size()) {
        // For the last component find_first_of returns npos, which min turns into the length, and
        // start then passes the end. "a\..\b" is refused although it resolves to "b".
        const size_t end = std::min(name.find_first_of(u"\\/", start), name.size());
        if (name.substr(start, end - start) == u"..") return false;
        start = end + 1;
    }
    return true;
}

bool PathFileExists(std::u16string_view windowsPath) {
    struct stat st;
    // stat follows links, so a link with a missing target does not exist here, unlike in the
    // lstat-based Exists.
    return !UpToNul(windowsPath).empty() && stat(ToNativePath(windowsPath).c_str(), &st) == 0;
}

bool IsDirectory(std::u16string_view windowsPath) {
    struct stat st;
    return !UpToNul(windowsPath).empty() && stat(ToNativePath(windowsPath).c_str(), &st) == 0 &&
           S_ISDIR(st.st_mode);
}

bool CreateDirectoryPath(std::u16string_view windowsPath) {
    if (UpToNul(windowsPath).empty()) return false;
    const std::string native = ToNativePath(windowsPath);
    // Starting at 1 skips the leading "/". For "/tmp/a/b" the prefixes made are "/tmp", "/tmp/a"
    // and "/tmp/a/b", parents before children as mkdir requires.
    size_t pos = 1;
    while (pos <= native.size()) {
        size_t end = native.find('/', pos);
        if (end == std::string::npos) end = native.size();
        const std::string prefix = native.substr(0, end);
        if (mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return false;
        pos = end + 1;
    }
    struct stat st;
    // EEXIST was accepted above even where a plain file holds the name, so the final word is
    // whether a folder is really there.
    return stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool DeleteFilePath(std::u16string_view windowsPath) {
    if (UpToNul(windowsPath).empty()) return false;
    // unlink acts on the name, so a link is removed and its target stays.
    return unlink(ToNativePath(windowsPath).c_str()) == 0;
}

bool CopyFilePath(std::u16string_view from, std::u16string_view to, bool failIfExists) {
    if (UpToNul(from).empty() || UpToNul(to).empty()) return false;
    const std::string source = ToNativePath(from);
    const std::string target = ToNativePath(to);
    std::string bytes;
    // The whole source is read into memory before the target is touched, so an unreadable source
    // leaves the target as it was.
    if (!ReadNativeFile(source, bytes)) return false;
    struct stat st;
    if (failIfExists && lstat(target.c_str(), &st) == 0) return false;
    // Written beside and renamed, so a failed copy never leaves a truncated target.
    return WriteNativeFileAtomically(target, bytes);
}

bool MoveFilePath(std::u16string_view from, std::u16string_view to) {
    if (UpToNul(from).empty() || UpToNul(to).empty()) return false;
    const std::string source = ToNativePath(from);
    const std::string target = ToNativePath(to);
    if (rename(source.c_str(), target.c_str()) == 0) return true;
    // EXDEV says that the two names are on different file systems, the one case where copying
    // helps.
    if (errno != EXDEV) return false;
    std::string bytes;
    if (!ReadNativeFile(source, bytes) || !WriteNativeFileAtomically(target, bytes)) return false;
    // The source goes only after the target is fully written. If this last step fails, both files
    // exist and the result is false.
    return unlink(source.c_str()) == 0;
}
