#include "platform/native_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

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
    if (lstat(nativePath.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return nativePath;
    char resolved[PATH_MAX];
    if (realpath(nativePath.c_str(), resolved)) return resolved;
    return nativePath;  // a dangling link is replaced by the file itself
}

}  // namespace

bool StatNativeFile(const std::string& nativePath, NativeFileStamp& stamp) {
    struct stat st;
    if (stat(nativePath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    stamp = StampOf(st);
    return true;
}

bool ReadNativeFile(const std::string& nativePath, std::string& bytes, NativeFileStamp* stamp) {
    int fd = open(nativePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return false;
    }
    std::string data;
    data.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    bool ok = true;
    for (;;) {
        if (done == data.size()) data.resize(data.size() + 4096);  // the file may have grown
        ssize_t got = read(fd, data.data() + done, data.size() - done);
        if (got > 0) {
            done += static_cast<size_t>(got);
        } else if (got == 0) {
            break;
        } else if (errno != EINTR) {
            ok = false;
            break;
        }
    }
    if (ok && stamp && fstat(fd, &st) == 0) *stamp = StampOf(st);
    close(fd);
    if (!ok) return false;
    data.resize(done);
    bytes = std::move(data);
    return true;
}

bool WriteNativeFileAtomically(const std::string& nativePath, std::string_view bytes,
                               NativeFileStamp* stamp) {
    if (nativePath.empty() || nativePath.back() == '/') return false;
    const std::string target = ResolveLink(nativePath);
    struct stat existing;
    const bool exists = stat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) return false;

    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        uint32_t tag;
        GenerateRandomBytes(&tag, sizeof tag);
        static const char kHex[] = "0123456789abcdef";
        temp = target + ".~";
        for (int shift = 28; shift >= 0; shift -= 4) temp += kHex[(tag >> shift) & 0xF];
        temp += ".tmp";
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;

    bool ok = WriteAll(fd, bytes);
    if (ok && exists) ok = fchmod(fd, existing.st_mode & 07777) == 0;
    if (ok) ok = fdatasync(fd) == 0;
    struct stat written;
    if (ok) ok = fstat(fd, &written) == 0;
    if (close(fd) != 0) ok = false;
    if (ok) ok = rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        unlink(temp.c_str());
        return false;
    }
    if (stamp) *stamp = StampOf(written);
    return true;
}
