#include "host/session/journal_file.h"

#include "host/host_error.h"
#include "host/reports/state_dump.h"

namespace korax::host {

JournalFile::JournalFile(const std::filesystem::path& file) : name_(file.string()) {
    out_.open(file, std::ios::binary | std::ios::trunc);
    if (!out_) throw HostError("cannot write the journal to '" + name_ + "'");
}

void JournalFile::Attach(HostJournal& journal) {
    journal.StreamEntries([this](const JournalEntry& entry) { Write(entry); });
}

void JournalFile::Write(const JournalEntry& entry) {
    // Called inside the host's calls: nothing may throw back into the plug-in. A text that is not
    // UTF-8 is written with replacement characters, as the dumps write it.
    try {
        out_ << JournalEntryJson(entry).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
             << '\n';
    } catch (const std::exception&) {
        out_.setstate(std::ios::badbit);
    }
}

void JournalFile::Finish() {
    out_.flush();
    if (!out_) throw HostError("cannot write the journal to '" + name_ + "'");
}

}  // namespace korax::host
