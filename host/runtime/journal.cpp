/*
 * Begin appends an entry, counts the operation and settles whether a fault rule refuses it; Finish
 * writes the answer into that same entry. An index joins the two, since work in between may append
 * more entries and move the vector's storage. Counts rise with every Begin, whatever the kind, but
 * only a Call can be refused or reach the observer.
 */
#include "host/runtime/journal.h"

namespace korax::host {

void HostJournal::RefuseCall(std::string operation, uint64_t nth, uint64_t count) {
    faults_.push_back(Fault{std::move(operation), nth, count});
}

uint64_t HostJournal::Count(std::string_view operation) const {
    auto found = counts_.find(operation);
    return found == counts_.end() ? 0 : found->second;
}

size_t HostJournal::Begin(JournalKind kind, std::string_view operation, std::string arguments) {
    auto counted = counts_.find(operation);
    if (counted == counts_.end()) counted = counts_.emplace(std::string(operation), 0).first;
    const uint64_t number = ++counted->second;

    JournalEntry entry;
    entry.sequence = entries_.size() + 1;
    entry.kind = kind;
    entry.operation = std::string(operation);
    entry.arguments = std::move(arguments);
    entry.depth = depth_;
    if (kind == JournalKind::Call) {
        ++calls_;
        for (const Fault& fault : faults_) {
            // A rule covers numbers first to first + count - 1: first 3 and count 2 refuse the
            // third and fourth call. Numbers run from the journal's start, not from when the rule
            // was added.
            if (fault.operation != operation || number < fault.first) continue;
            if (fault.count == 0 || number < fault.first + fault.count) entry.refused = true;
        }
        if (entry.refused) ++refused_;
    }
    entries_.push_back(std::move(entry));
    return entries_.size() - 1;
}

bool HostJournal::Finish(size_t index, bool result, std::string outputs) {
    // The observer may journal more calls, so the entry is copied before it runs.
    entries_[index].result = result;
    entries_[index].outputs = std::move(outputs);
    if (observer_ && entries_[index].kind == JournalKind::Call) {
        const JournalEntry finished = entries_[index];
        observer_(finished);
    }
    return result;
}

const char* JournalKindName(JournalKind kind) {
    switch (kind) {
        case JournalKind::Call:
            return "call";
        case JournalKind::Entry:
            return "entry";
        case JournalKind::Message:
            return "message";
    }
    return "call";
}

}  // namespace korax::host
