#include "host/document/document_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include "host/host_error.h"

namespace korax::host {

namespace {

// Whether the path still names the file open on `fd` (a writer may have renamed a new one over it).
bool StillNamed(int fd, const std::string& path) {
    struct stat open;
    struct stat named;
    if (fstat(fd, &open) != 0 || stat(path.c_str(), &named) != 0) return false;
    return open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

}  // namespace

DocumentWriteLock::DocumentWriteLock(const std::filesystem::path& file) {
    const std::string path = file.string();
    const auto giveUp = std::chrono::steady_clock::now() + kLongestWait;
    auto pause = std::chrono::microseconds(500);
    for (;;) {
        // Non-blocking and read-only: the reader refuses what is not a regular file later.
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) {
            if (errno == ENOENT) return;
            throw HostError("cannot open document '" + path + "': " + std::strerror(errno));
        }
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            if (StillNamed(fd, path)) {
                fd_ = fd;
                return;
            }
            // Locked the file the writer before us replaced: take the new one's lock.
            close(fd);
            continue;
        }
        const int why = errno;
        close(fd);
        if (why != EWOULDBLOCK && why != EINTR)
            throw HostError("cannot lock document '" + path + "': " + std::strerror(why));
        if (std::chrono::steady_clock::now() >= giveUp) {
            throw HostError("document '" + path + "' is being changed by another command for more than " +
                            std::to_string(kLongestWait.count()) + " s; it was left as it is");
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(20000));
    }
}

DocumentWriteLock::~DocumentWriteLock() {
    if (fd_ >= 0) close(fd_);  // closing the file releases its lock
}

}  // namespace korax::host
