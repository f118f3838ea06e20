#pragma once
// The record a change of the store keeps of the picture files it is about to create or to leave
// unused, so that what a killed change left behind can be told from every other file.
//
// A change writes "Library.db-change-<random>" beside the store while it holds the store's write
// lock, keeps an exclusive lock on it for as long as it runs, names each picture file in it
// before the file is made (or before the commit that leaves it unused), and removes it at its
// end. A journal whose lock can be taken belongs to a change that is no longer running: the
// opening of the store removes the files it names that no committed item uses, then the journal.
// No file that no journal names is ever removed.

#include <functional>
#include <string>

#include "platform/cstring.h"

namespace KORAXResourceManager {

class ChangeJournal {
  public:
    ChangeJournal() = default;
    ~ChangeJournal();
    ChangeJournal(const ChangeJournal&) = delete;
    ChangeJournal& operator=(const ChangeJournal&) = delete;

    // Starts the journal beside the store at `storePath` (native). Only while the caller holds
    // the store's write lock, so that an opening never sees a journal before it is locked.
    bool Begin(const std::string& storePath);
    // Names a picture file (relative to the picture folder) before it is made or left unused.
    bool Record(const CString& pictureName);
    // Removes the journal; the change's files are then either committed or already gone.
    void End();

  private:
    int fd_ = -1;
    std::string path_;
};

// Finishes what changes that are no longer running left behind: for every journal beside the
// store whose lock can be taken, the files it names are removed from `pictureFolder` (native)
// unless `inUse` says a committed item holds them, then the journal goes. Only while the caller
// holds the store's write lock. Returns how many picture files were removed.
size_t RecoverChangeJournals(const std::string& storePath, const std::string& pictureFolder,
                             const std::function<bool(const CString& pictureName)>& inUse);

// Whether any journal lies beside the store (cheap: one listing, no lock taken).
bool HasChangeJournals(const std::string& storePath);

}  // namespace KORAXResourceManager
