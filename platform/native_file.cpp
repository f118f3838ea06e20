/*
 * Reads regular files whole or in pieces, replaces files through a temporary beside the target,
 * and clears away temporaries whose writer has died. Both ways of reading go through
 * OpenRegularFile for the type and size checks and ReadSome for the bytes, and report failure as
 * text. A temporary's name carries its writer's process id: MakeWriterTemporaryName builds it and
 * WriterOfTemporary parses it, so the two must change together. The cleanup functions rely on that
 * parse and on IsProcessGone to decide what may be deleted.
 */
#include "platform/native_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/guid.h"

namespace {

NativeFileStamp StampOf(const struct stat& st) {
    NativeFileStamp stamp;
    stamp.device = static_cast<uint64_t>(st.st_dev);
    stamp.inode = static_cast<uint64_t>(st.st_ino);
    stamp.size = static_cast<int64_t>(st.st_size);
    stamp.mtimeSeconds = static_cast<int64_t>(st.st_mtim.tv_sec);
    stamp.mtimeNanoseconds = static_cast<int64_t>(st.st_mtim.tv_nsec);
    return stamp;
}

// One write may take fewer bytes than asked, so the loop goes on from `done`. A result of 0 counts
// as failure, which keeps the loop from spinning; empty input succeeds without a write.
bool WriteAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote > 0) {
            done += static_cast<size_t>(wrote);
        } else if (!(wrote < 0 && errno == EINTR)) {
            return false;
        }
    }
    return true;
}

// The path the replacement goes to: a symbolic link is replaced at its target.
std::string ResolveLink(const std::string& nativePath) {
    struct stat st;
    // A path that does not exist yet comes back unchanged, so a new file can be created there.
    // Links need resolving because rename would replace the link itself.
    if (lstat(nativePath.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return nativePath;
    char resolved[PATH_MAX];
    if (realpath(nativePath.c_str(), resolved)) return resolved;
    return nativePath;  // a dangling link is replaced by the file itself
}

constexpr std::string_view kWriteSuffix = ".tmp";

// The writer's process id when `name` is a name MakeWriterTemporaryName made for `base`.
std::optional<long> WriterOfTemporary(std::string_view name, std::string_view base,
                                      std::string_view suffix = kWriteSuffix) {
    const std::string_view prefix = ".~";
    // The 2 stands for at least one process id digit and the dash, the 8 for the hex tag. The
    // shortest match for "a.ini" is "a.ini.~7-0123abcd.tmp": 5 + 2 + 2 + 8 + 4 = 21 characters.
    if (name.size() < base.size() + prefix.size() + 2 + 8 + suffix.size()) return std::nullopt;
    if (name.substr(0, base.size()) != base) return std::nullopt;
    name.remove_prefix(base.size());
    if (name.substr(0, prefix.size()) != prefix || !name.ends_with(suffix)) return std::nullopt;
    name.remove_prefix(prefix.size());
    name.remove_suffix(suffix.size());
    const size_t dash = name.find('-');
    // What remains is "<pid>-<tag>", so `dash` is also the number of id digits: "4211-0a1b2c3d"
    // gives 4, and 13 - 4 - 1 = 8 tag digits. At most 10 id digits are accepted, which a 64-bit
    // long holds without overflow.
    if (dash == 0 || dash == std::string_view::npos || name.size() - dash - 1 != 8 || dash > 10)
        return std::nullopt;
    long pid = 0;
    for (char c : name.substr(0, dash)) {
        if (c < '0' || c > '9') return std::nullopt;
        pid = pid * 10 + (c - '0');
    }
    for (char c : name.substr(dash + 1)) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    }
    return pid;
}

// "/a/b.txt" gives "/a", "/b.txt" gives "/" and "b.txt" gives ".", so the result can be opened as
// a folder in each case.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

// False only when the disk reports an error: a folder that cannot be opened for reading, or a
// file system that cannot sync folders, leaves the entry to the system's own writing back.
bool SyncFolderOf(const std::string& path) {
    const int fd = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return true;
    const bool ok = fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    // close may overwrite errno, so the value left by fsync is kept for the caller.
    const int why = errno;
    close(fd);
    errno = why;
    return ok;
}

}  // namespace

// The link is resolved as in WriteNativeFileAtomically, since the temporaries lie beside the
// link's target and not beside the link. A folder that cannot be opened counts as nothing removed.
size_t RemoveStaleWriteTemporaries(const std::string& nativePath) {
    const std::string target = ResolveLink(nativePath);
    const size_t slash = target.rfind('/');
    const std::string folder = FolderOf(target);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    DIR* dir = opendir(folder.c_str());
    if (!dir) return 0;
    size_t removed = 0;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        // A writer that still runs may be about to rename its file; only a dead one's is stale.
        if (!name.starts_with(base) || !WriterOfTemporary(name, base) || !IsStaleWriteTemporaryName(name))
            continue;
        // Deleting relative to the open folder acts on the folder that was listed, even if its
        // path has been renamed since.
        if (unlinkat(dirfd(dir), entry->d_name, 0) == 0) ++removed;
    }
    closedir(dir);
    return removed;
}

bool IsStaleWriteTemporaryName(std::string_view fileName) {
    return IsStaleWriterTemporaryName(fileName, kWriteSuffix);
}

std::string MakeWriterTemporaryName(const std::string& target, std::string_view suffix) {
    uint32_t tag;
    GenerateRandomBytes(&tag, sizeof tag);
    static const char kHex[] = "0123456789abcdef";
    std::string temp = target + ".~" + std::to_string(static_cast<long>(getpid())) + "-";
    // Going from shift 28 down to 0 yields exactly 8 digits, leading zeros included: a tag of 0x1f
    // becomes "0000001f". WriterOfTemporary rejects any other length.
    for (int shift = 28; shift >= 0; shift -= 4) temp += kHex[(tag >> shift) & 0xF];
    return temp.append(suffix);
}

bool IsProcessGone(long pid) {
    // Signal 0 delivers nothing and merely tests for the process; EPERM means it exists under
    // another user. Ids of 0 or below are settled first because kill takes them as process groups.
    // An id reused by an unrelated process counts as running, so its file stays.
    return pid <= 0 || (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
}

bool IsStaleWriterTemporaryName(std::string_view fileName, std::string_view suffix) {
    // The last marker is the appended one, as the target's own name may contain ".~":
    // "x.~y.~12-89abcdef.tmp" has the base "x.~y".
    const size_t marker = fileName.rfind(".~");
    if (marker == std::string_view::npos) return false;
    const std::optional<long> writer = WriterOfTemporary(fileName, fileName.substr(0, marker), suffix);
    if (!writer) return false;
    // This process's own id counts as stale, so a cleanup must not overlap a write in this process
    // whose temporary it could match.
    return *writer == static_cast<long>(getpid()) || IsProcessGone(*writer);
}

size_t RemoveStaleWriterTemporaries(const std::string& nativeFolder, std::string_view suffix) {
    DIR* dir = opendir(nativeFolder.c_str());
    if (!dir) return 0;
    size_t removed = 0;
    while (const dirent* entry = readdir(dir)) {
        if (!IsStaleWriterTemporaryName(entry->d_name, suffix)) continue;
        // Only files: unlinkat removes a link itself, never what it points to.
        struct stat st;
        if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode))
            continue;
        if (unlinkat(dirfd(dir), entry->d_name, 0) == 0) ++removed;
    }
    closedir(dir);
    return removed;
}

bool WriteNewNativeFile(const std::string& nativePath, std::string_view bytes) {
    // O_EXCL makes the call fail on an existing name, so the unlink further down can only hit a
    // file created here.
    const int fd = open(nativePath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, bytes);
    int why = errno;
    // Some file systems report a write error as late as close. An earlier error takes precedence,
    // because `why` is replaced only while `ok` still holds.
    if (close(fd) != 0 && ok) {
        ok = false;
        why = errno;
    }
    if (!ok) {
        unlink(nativePath.c_str());
        errno = why;  // what the caller reports
    }
    return ok;
}

std::string DescribeWriteError(int error) {
    if (error == ENOSPC || error == EDQUOT) return "the disk is full";
    return std::strerror(error);
}

bool SyncNativeFileSystem(const std::string& nativeFolder) {
    const int fd = open(nativeFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // syncfs covers the whole file system that the descriptor lies on, so one call serves many
    // earlier WriteNewNativeFile calls there.
    const bool ok = syncfs(fd) == 0;
    close(fd);
    return ok;
}

bool ListNativeFolder(const std::string& nativeFolder, std::vector<std::string>& names) {
    DIR* dir = opendir(nativeFolder.c_str());
    if (!dir) return false;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        // Names are appended in the order the folder yields them; `names` is neither cleared nor
        // sorted.
        if (name != "." && name != "..") names.emplace_back(name);
    }
    closedir(dir);
    return true;
}

bool StatNativeFile(const std::string& nativePath, NativeFileStamp& stamp) {
    struct stat st;
    if (stat(nativePath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    stamp = StampOf(st);
    return true;
}

namespace {

// Opens a regular file for reading; an empty text on success, else why not (the wording of
// ReadRegularFile).
std::string OpenRegularFile(const std::string& nativePath, size_t limit, int& fd, struct stat& st) {
    // Non-blocking, so that opening a FIFO without a writer cannot hang before the type check.
    fd = open(nativePath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return errno == EISDIR ? "is a directory, not a file" : std::strerror(errno);
    std::string why;
    // The check is made on the open descriptor, not the path, so it concerns the very file that
    // will be read even if the path is replaced meanwhile.
    if (fstat(fd, &st) != 0) {
        why = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        why = S_ISDIR(st.st_mode) ? "is a directory, not a file" : "is not a regular file";
    } else if (static_cast<uint64_t>(st.st_size) > limit) {
        why = TooLargeText(limit);
    }
    // The caller owns a descriptor only when the text is empty; after a refusal `fd` is -1.
    if (!why.empty()) {
        close(fd);
        fd = -1;
    }
    return why;
}

// Reads up to `size` bytes, retrying when interrupted; -1 with errno set on failure.
ssize_t ReadSome(int fd, char* into, size_t size) {
    for (;;) {
        const ssize_t got = read(fd, into, size);
        if (got >= 0 || errno != EINTR) return got;
    }
}

}  // namespace

std::string TooLargeText(size_t limit) {
    return "is larger than " + std::to_string(limit) + " bytes";
}

std::string ReadRegularFile(const std::string& nativePath, size_t limit, std::string& bytes,
                            NativeFileStamp* stamp) {
    int fd = -1;
    struct stat st;
    if (std::string why = OpenRegularFile(nativePath, limit, fd, st); !why.empty()) return why;
    const std::string tooLarge = TooLargeText(limit);
    std::string data;
    // The size from fstat is just a first guess; the end of the file is where read returns 0.
    data.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    std::string why;
    for (;;) {
        if (done == data.size()) {
            // The file may have grown since fstat; never past the limit.
            if (data.size() > limit) {
                why = tooLarge;
                break;
            }
            // The one byte beyond the limit tells a full file from an oversized one. With a limit
            // of 10 and a 10-byte file the buffer grows to 11: a read of 0 ends in success, a read
            // of 1 leads to the refusal above. `limit` must be below the largest size_t, or limit
            // + 1 wraps to 0.
            data.resize(std::min(limit + 1, data.size() + 4096));
        }
        const ssize_t got = ReadSome(fd, data.data() + done, data.size() - done);
        if (got > 0) {
            done += static_cast<size_t>(got);
        } else if (got == 0) {
            break;
        } else {
            why = std::strerror(errno);
            break;
        }
    }
    if (why.empty() && done > limit) why = tooLarge;
    // Taken after the last read, so growth during the reading shows in the stamp.
    if (why.empty() && stamp && fstat(fd, &st) == 0) *stamp = StampOf(st);
    close(fd);
    if (!why.empty()) return why;
    data.resize(done);
    // The caller's string is touched only here, so a failed read leaves it as it was.
    bytes = std::move(data);
    return {};
}

RegularFileReader::~RegularFileReader() {
    if (fd_ >= 0) close(fd_);
}

std::string RegularFileReader::Open(const std::string& nativePath, size_t limit) {
    // Closing first and resetting the state lets one reader be used for several files in turn.
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    limit_ = limit;
    done_ = 0;
    error_.clear();
    struct stat st;
    std::string why = OpenRegularFile(nativePath, limit, fd_, st);
    size_ = why.empty() ? static_cast<uint64_t>(st.st_size) : 0;
    return why;
}

size_t RegularFileReader::Read(char* into, size_t size) {
    // An error sticks: further calls return 0 until Open clears it.
    if (fd_ < 0 || !error_.empty() || size == 0) return 0;
    // One byte past the limit is asked for, so that a file grown past it is told apart.
    const size_t room = limit_ + 1 - std::min(done_, limit_ + 1);
    // With a limit of 10 and 8 bytes done, `room` is 3. Getting 2 reaches the limit and leaves
    // room for 1 more to detect the end; getting 3 makes 11 and fails.
    const ssize_t got = ReadSome(fd_, into, std::min(size, room));
    if (got < 0) {
        error_ = std::strerror(errno);
        return 0;
    }
    done_ += static_cast<size_t>(got);
    // The piece that crosses the limit is withheld whole: the result is 0 although `into` was
    // written and Done() counts those bytes.
    if (done_ > limit_) {
        error_ = TooLargeText(limit_);
        return 0;
    }
    return static_cast<size_t>(got);
}

bool ReadNativeFile(const std::string& nativePath, std::string& bytes, NativeFileStamp* stamp) {
    return ReadRegularFile(nativePath, kNativeReadLimit, bytes, stamp).empty();
}

bool WriteNativeFileAtomically(const std::string& nativePath, std::string_view bytes,
                               NativeFileStamp* stamp) {
    if (nativePath.empty() || nativePath.back() == '/') return false;
    const std::string target = ResolveLink(nativePath);
    struct stat existing;
    const bool exists = stat(target.c_str(), &existing) == 0;
    // Without this, the rename would put a plain file in place of a FIFO or device node.
    if (exists && !S_ISREG(existing.st_mode)) return false;

    std::string temp;
    int fd = -1;
    // A name already taken is retried with a fresh tag, up to 16 times; other errors end the call
    // at once.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = MakeWriterTemporaryName(target, kWriteSuffix);
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;

    bool ok = WriteAll(fd, bytes);
    // Set after the writing, since a write can clear set-id bits, and before the rename, so the
    // target does not appear with other permissions. A mode of 0100640 masks to 0640.
    if (ok && exists) ok = fchmod(fd, existing.st_mode & 07777) == 0;
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // an incomplete file.
    if (ok) ok = fdatasync(fd) == 0;
    struct stat written;
    // The rename keeps inode, size and modification time, so a stamp taken here also fits the file
    // at its final name.
    if (ok) ok = fstat(fd, &written) == 0;
    if (close(fd) != 0) ok = false;
    if (ok) ok = rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        const int why = errno;
        unlink(temp.c_str());
        errno = why;
        return false;
    }
    // From here on the target is already replaced, so a false from the folder sync comes with the
    // new content in place and the stamp filled.
    if (stamp) *stamp = StampOf(written);
    // The rename is only durable once the folder's entry is on disk too.
    return SyncFolderOf(target);
}
