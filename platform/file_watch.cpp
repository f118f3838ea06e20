#include "platform/file_watch.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <pthread.h>
#include <sys/epoll.h>
#include <sys/inotify.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// Bumped in every forked child, so that a child's copies of the parent's watches never read the
// queues they share with the parent.
std::atomic<unsigned> forkGeneration{0};

unsigned ForkGeneration() {
    static const bool registered = [] {
        pthread_atfork(nullptr, nullptr, [] { forkGeneration.fetch_add(1, std::memory_order_relaxed); });
        return true;
    }();
    (void)registered;
    return forkGeneration.load(std::memory_order_relaxed);
}

// File systems whose every change goes through this kernel, so that inotify reports it.
bool IsLocalFileSystem(const std::string& path) {
    struct statfs info;
    if (statfs(path.c_str(), &info) != 0) return false;
    switch (static_cast<unsigned long>(info.f_type)) {
        case EXT4_SUPER_MAGIC:
        case TMPFS_MAGIC:
        case RAMFS_MAGIC:
        case XFS_SUPER_MAGIC:
        case BTRFS_SUPER_MAGIC:
        case F2FS_SUPER_MAGIC:
            return true;
        default:
            return false;
    }
}

// The file's own changes; in its folder, those of the entries of its name and of the folder
// itself; in the folders above, the entries made, removed or renamed and the folder's own removal
// or rename. Content and attribute events of the folders above would make the kernel mark every
// cached entry of those folders (all of /tmp, say) each time a watch is made.
constexpr uint32_t kFileEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF;
constexpr uint32_t kPathEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr uint32_t kFolderEvents = kPathEvents | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE;

}  // namespace

FileChangeWatch::FileChangeWatch(const std::string& nativePath) : generation_(ForkGeneration()) {
    if (nativePath.size() < 2 || nativePath[0] != '/') return;
    // Only a path that names its file directly: canonical, no links, no "." or "..".
    char* resolved = realpath(nativePath.c_str(), nullptr);
    if (resolved == nullptr) return;
    const bool canonical = nativePath == resolved;
    std::free(resolved);
    if (!canonical) return;

    // The file, then each folder from its own up to the root with the name below it.
    std::vector<std::pair<std::string, std::string>> targets{{nativePath, std::string()}};
    for (size_t end = nativePath.size(); end > 0;) {
        const size_t slash = nativePath.rfind('/', end - 1);
        const std::string child = nativePath.substr(slash + 1, end - slash - 1);
        targets.emplace_back(slash == 0 ? std::string("/") : nativePath.substr(0, slash), child);
        end = slash;
    }
    for (const auto& target : targets) {
        if (!IsLocalFileSystem(target.first)) return;
    }

    const int queue = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (queue < 0) return;
    const int mounts = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    bool ok = mounts >= 0;
    for (size_t i = 0; ok && i < targets.size(); ++i) {
        const uint32_t events = i == 0 ? kFileEvents : i == 1 ? kFolderEvents : kPathEvents;
        const int descriptor = inotify_add_watch(queue, targets[i].first.c_str(), events | IN_DONT_FOLLOW);
        // The same descriptor twice (one folder reached under two names) would merge two masks.
        for (const Watched& known : watched_) ok = ok && known.descriptor != descriptor;
        ok = ok && descriptor >= 0;
        watched_.push_back(Watched{descriptor, targets[i].second});
    }
    // One descriptor that is ready when either is: a look is then one call that tests a list.
    const int ready = ok ? epoll_create1(EPOLL_CLOEXEC) : -1;
    epoll_event queueReady{};
    queueReady.events = EPOLLIN;
    queueReady.data.fd = queue;
    epoll_event mountsChanged{};
    mountsChanged.events = EPOLLPRI;
    mountsChanged.data.fd = mounts;
    ok = ready >= 0 && epoll_ctl(ready, EPOLL_CTL_ADD, queue, &queueReady) == 0 &&
         epoll_ctl(ready, EPOLL_CTL_ADD, mounts, &mountsChanged) == 0;
    if (!ok) {
        if (ready >= 0) close(ready);
        if (mounts >= 0) close(mounts);
        close(queue);
        watched_.clear();
        return;
    }
    inotify_ = queue;
    mounts_ = mounts;
    ready_ = ready;
}

FileChangeWatch::~FileChangeWatch() {
    if (ready_ >= 0) close(ready_);
    if (inotify_ >= 0) close(inotify_);
    if (mounts_ >= 0) close(mounts_);
}

void FileChangeWatch::Arm() noexcept {
    armed_ = Watching() && !spent_;
}

bool FileChangeWatch::Quiet() {
    if (!armed_ || spent_) return false;
    if (generation_ != ForkGeneration()) {
        spent_ = true;
        return false;
    }
    epoll_event events[2];
    const int ready = epoll_wait(ready_, events, 2, 0);
    if (ready == 0) return true;
    // An interrupted look proves nothing either way; the caller checks the disk this time.
    if (ready < 0) {
        if (errno != EINTR) spent_ = true;
        return false;
    }
    for (int i = 0; i < ready; ++i) {
        const bool queued = events[i].data.fd == inotify_ && events[i].events == EPOLLIN;
        if (!queued || !DrainQuiet()) {
            spent_ = true;
            return false;
        }
    }
    return true;
}

bool FileChangeWatch::DrainQuiet() {
    bool quiet = true;
    alignas(inotify_event) char buffer[sizeof(inotify_event) * 16 + NAME_MAX + 1];
    for (;;) {
        const ssize_t got = read(inotify_, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return quiet && errno == EAGAIN;
        }
        if (got == 0) return quiet;
        for (ssize_t at = 0; at < got;) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            const char* name = buffer + at + sizeof event;
            at += static_cast<ssize_t>(sizeof event + event.len);
            if (event.mask & IN_Q_OVERFLOW) return false;
            const Watched* watched = nullptr;
            for (const Watched& known : watched_) {
                if (known.descriptor == event.wd) watched = &known;
            }
            // The file itself, a folder itself (no name), or the entry named on the path.
            const std::string_view entry(name, event.len == 0 ? 0 : strnlen(name, event.len));
            if (watched == nullptr || watched->child.empty() || entry.empty() || entry == watched->child) {
                quiet = false;
            }
        }
    }
}
