#pragma once
// The journal streamed to a file (`korax-host run --journal-file FILE`): every entry as it ends,
// one JSON object a line, with the fields a dump's journal entries have ({"seq", "kind", "op",
// "args", "out", "result", "refused", "depth"}), so that a long session leaves its whole journal
// without holding it in memory. A delivery's line follows the lines of the calls it caused; "seq"
// gives the order the entries began in.

#include <filesystem>
#include <fstream>
#include <string>

#include "host/model/journal.h"

namespace korax::host {

class JournalFile {
  public:
    // Creates or empties the file; throws HostError when it cannot be written.
    explicit JournalFile(const std::filesystem::path& file);

    // From now on every entry of the journal ends up in the file. The file must outlive the
    // journal's use of it.
    void Attach(HostJournal& journal);

    // Writes out what is buffered; throws HostError when any line could not be written.
    void Finish();

  private:
    void Write(const JournalEntry& entry);

    std::string name_;
    std::ofstream out_;
};

}  // namespace korax::host
