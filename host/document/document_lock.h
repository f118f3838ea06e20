#pragma once
// One writer at a time per document. A command that changes a document holds this lock from
// before it reads the file until its new version has been renamed into place, so two commands
// on one document never both start from the same old text and the second's write never drops
// the first's change.
//
// The lock is an advisory lock (flock) on the document file itself, so it leaves nothing beside
// it. Each write renames a new file over the path; a writer that waited on the old file sees that
// the path now names another file and takes the lock again on that one.

#include <chrono>
#include <filesystem>

namespace korax::host {

class DocumentWriteLock {
  public:
    // How long a command waits for the writer before it; longer than any write of a document
    // within the size limits takes.
    static constexpr std::chrono::seconds kLongestWait{60};

    // Waits for the lock. A file that does not exist yet needs none (there is nothing to lose);
    // throws HostError naming the file when the wait runs out or the file cannot be opened.
    explicit DocumentWriteLock(const std::filesystem::path& file);
    ~DocumentWriteLock();
    DocumentWriteLock(const DocumentWriteLock&) = delete;
    DocumentWriteLock& operator=(const DocumentWriteLock&) = delete;

  private:
    int fd_ = -1;
};

}  // namespace korax::host
