#pragma once
// FileChangeWatch: whether anything that could change what a native path reads as has happened
// since the watch was armed, found without a path lookup: one look at whether the kernel's
// file-change queue or the mount table has news, no stat.
//
// What a caller may rely on:
// - Quiet() is true only while the watch is armed and nothing has happened since it was armed
//   that could change the file's bytes, its status or what its path names: no write, truncation,
//   attribute change, removal, rename or creation of the file; no attribute change, removal or
//   rename of its folder; no removal, rename or creation of any folder on its path or of an entry
//   of a name on the path; no change of the mount table. Permission changes of the folders above
//   the file's own folder are not watched (they change neither its bytes nor its status). Such an event is
//   queued by the kernel inside the call that causes it, so it is seen by every Quiet() after that call
//   returned.
// - The first event spends the watch: Quiet() is false from then on, and the caller checks the
//   disk as it would without a watch and makes a new watch.
// - A watch is armed by Arm(), which the caller calls after it made the watch and then found the
//   file as it knows it; so every change after that check is seen.
// - A path the kernel cannot watch exactly is never armed (Quiet() always false): a path with a
//   symbolic link or a "." or ".." part, a folder on a file system whose changes can come from
//   elsewhere (anything but the local disk file systems and tmpfs), no inotify, no mount table.
//   Writes through a shared memory mapping of the file are not reported by the kernel; the
//   settings files read this way are written with write() and rename().
// - A forked child never reads the parent's queue: its copies of watches are spent.
// - Not thread-safe: the caller serialises calls on one watch.

#include <string>
#include <vector>

class FileChangeWatch {
  public:
    // Sets the watches up for a regular file at nativePath (an absolute path); not yet armed.
    explicit FileChangeWatch(const std::string& nativePath);
    ~FileChangeWatch();
    FileChangeWatch(const FileChangeWatch&) = delete;
    FileChangeWatch& operator=(const FileChangeWatch&) = delete;

    // True when the path could be watched: Arm() may then make Quiet() true.
    bool Watching() const noexcept { return inotify_ >= 0; }
    void Arm() noexcept;
    // Marks the watch spent, as an event would.
    void Spend() noexcept { spent_ = true; }
    bool Spent() const noexcept { return spent_; }
    bool Quiet();

  private:
    struct Watched {
        int descriptor = -1;
        std::string child;  // the name on the path below this folder; empty for the file itself
    };
    // False when an event in the queue concerns the path.
    bool DrainQuiet();

    int inotify_ = -1;
    int mounts_ = -1;
    int ready_ = -1;           // epoll over both
    unsigned generation_ = 0;  // the fork generation the descriptors belong to
    bool armed_ = false;
    bool spent_ = false;
    std::vector<Watched> watched_;
};
