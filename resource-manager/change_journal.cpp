/*
 * Keeps a small text file beside the store that names the picture files a change is about to make
 * or leave unused, and later uses it to clear up after a change that was killed. Begin creates and
 * locks the file, Record appends one name per line, and End deletes it. The lock, not the content,
 * tells a running change from a dead one: recovery skips a journal whose lock is held and works
 * through the names in the others.
 */
#include "resource-manager/change_journal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/guid.h"
#include "platform/native_file.h"
#include "resource-manager/picture_names.h"

namespace KORAXResourceManager {
namespace {

// Goes in first, so a journal cut off inside this line does not match it and yields no names.
constexpr std::string_view kHeader = "picture library change 1\n";

// "Library.db" -> "Library.db-change-"
std::string JournalPrefix(const std::string& storePath) {
    const size_t slash = storePath.rfind('/');
    return (slash == std::string::npos ? storePath : storePath.substr(slash + 1)) + "-change-";
}

// "/data/Library.db" gives "/data", "/Library.db" gives "/", and a bare "Library.db" gives ".".
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// One write may take only part of the bytes, so the loop goes on with the rest. An interrupted
// call is retried; a result of 0 counts as failure, so the loop cannot spin.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t wrote = write(fd, bytes.data(), bytes.size());
        if (wrote > 0) {
            bytes.remove_prefix(static_cast<size_t>(wrote));
        } else if (!(wrote < 0 && errno == EINTR)) {
            return false;
        }
    }
    return true;
}

std::vector<std::string> JournalNames(const std::string& storePath) {
    std::vector<std::string> names;
    std::vector<std::string> journals;
    if (!ListNativeFolder(FolderOf(storePath), names)) return journals;
    const std::string prefix = JournalPrefix(storePath);
    for (std::string& name : names)
        if (name.size() > prefix.size() && name.starts_with(prefix)) journals.push_back(std::move(name));
    return journals;
}

// The names a journal holds: complete lines after the header only, so that a line cut short by
// the kill never names another file.
std::vector<CString> ReadJournal(int fd) {
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got > 0) {
            bytes.append(buffer, static_cast<size_t>(got));
            if (bytes.size() > kNativeReadLimit) return {};
        } else if (got == 0) {
            break;
        } else if (errno != EINTR) {
            return {};
        }
    }
    std::vector<CString> recorded;
    if (!bytes.starts_with(kHeader)) return recorded;
    size_t at = kHeader.size();
    // After the header, "a.png\nb.pn" yields a.png alone, since no newline closes the second name.
    for (size_t end; (end = bytes.find('\n', at)) != std::string::npos; at = end + 1)
        recorded.push_back(CString::FromUtf8(bytes.substr(at, end - at)));
    return recorded;
}

}  // namespace

ChangeJournal::~ChangeJournal() {
    End();
}

bool ChangeJournal::Begin(const std::string& storePath) {
    End();
    const std::string folder = FolderOf(storePath);
    // Only a name that already exists leads to another attempt; other errors end the search at
    // once.
    for (int attempt = 0; attempt < 16 && fd_ < 0; ++attempt) {
        uint64_t tag = 0;
        GenerateRandomBytes(&tag, sizeof tag);
        static const char kHex[] = "0123456789abcdef";
        std::string name = JournalPrefix(storePath);
        // Sixteen hex digits, highest four bits first: a tag of 0x1F ends the name in
        // 000000000000001f.
        for (int shift = 60; shift >= 0; shift -= 4) name += kHex[(tag >> shift) & 0xF];
        const std::string path = folder + "/" + name;
        // O_EXCL refuses an existing file, so a journal is never shared. O_CLOEXEC matters for the
        // lock: a program started meanwhile would otherwise inherit the descriptor and hold the
        // lock after this process dies.
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        // Held until the journal is gone; the kernel lets go of it when the process dies.
        if (flock(fd, LOCK_EX | LOCK_NB) != 0 || !WriteAll(fd, kHeader)) {
            close(fd);
            unlink(path.c_str());
            return false;
        }
        fd_ = fd;
        path_ = path;
    }
    return fd_ >= 0;
}

bool ChangeJournal::Record(const CString& pictureName) {
    // The caller may touch the picture only after true: a name without its newline is ignored by
    // ReadJournal.
    return fd_ >= 0 && WriteAll(fd_, pictureName.ToUtf8() + "\n");
}

// Does nothing without an open journal, so Begin and the destructor can call it at any time.
void ChangeJournal::End() {
    if (fd_ < 0) return;
    unlink(path_.c_str());  // while still locked, so no opening takes it for a dead change's
    close(fd_);
    fd_ = -1;
    path_.clear();
}

bool HasChangeJournals(const std::string& storePath) {
    return !JournalNames(storePath).empty();
}

size_t RecoverChangeJournals(const std::string& storePath, const std::string& pictureFolder,
                             const std::function<bool(const CString& pictureName)>& inUse) {
    const std::string folder = FolderOf(storePath);
    size_t removed = 0;
    for (const std::string& name : JournalNames(storePath)) {
        const std::string path = folder + "/" + name;
        // O_NONBLOCK keeps the open from hanging on a pipe that bears a journal's name; O_NOFOLLOW
        // refuses a symbolic link.
        const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) continue;
        // A change still running holds its lock.
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            close(fd);
            continue;
        }
        bool complete = true;
        for (const CString& picture : ReadJournal(fd)) {
            // The store decides which side of a replacement goes. Cut before the commit, the old
            // picture is still in use and the new one is removed; cut after it, the reverse.
            if (!IsSafePictureName(picture) || inUse(picture)) continue;
            const std::string file = pictureFolder + "/" + picture.ToUtf8();
            // A missing file counts as done: the change may have been killed between recording the
            // name and making the file.
            if (unlink(file.c_str()) == 0)
                ++removed;
            else if (errno != ENOENT)
                complete = false;  // kept, so that a later opening tries again
        }
        if (complete) unlink(path.c_str());
        close(fd);
    }
    return removed;
}

}  // namespace KORAXResourceManager
