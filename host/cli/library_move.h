#pragma once
// Moving a picture library folder to a new place without losing it when the move is cut short.

#include <filesystem>
#include <iosfwd>

namespace korax::host {

// Moves the folder `from` to `to` (whose parent is created) unless `to` exists already, and says
// so in one line on `notes`. On one file system the folder is renamed. Across file systems it is
// copied into a folder beside `to` first, every file synced, then renamed to `to` with a marker
// naming `from`; only then is `from` removed, and the marker last. So a move cut short at any
// point leaves a whole library at one of the two places, and the next call finishes it: a partial
// copy is made again, a removal left half done is completed. Throws HostError naming the folder
// and the system's reason when a step fails; `from` is then still whole.
void MoveLibraryFolder(const std::filesystem::path& from, const std::filesystem::path& to,
                       std::ostream& notes);

}  // namespace korax::host
