#include "host/model/journal.h"

#include <algorithm>

namespace korax::host {

void HostJournal::RefuseCall(std::string operation, uint64_t nth, uint64_t count) {
    faults_.push_back(Fault{std::move(operation), nth, count});
}

uint64_t HostJournal::Count(std::string_view operation) const {
    auto found = counts_.find(operation);
    return found == counts_.end() ? 0 : found->second;
}

uint64_t& HostJournal::CounterFromMap(std::string_view operation, CounterCacheEntry* set) {
    auto counted = counts_.find(operation);
    if (counted == counts_.end()) counted = counts_.emplace(std::string(operation), 0).first;
    if (operation.size() > kCachedNameBytes) return counted->second;  // too long to cache: the map each time
    set[1] = set[0];
    set[0] = CounterCacheEntry{operation.data(), &counted->second, operation.size(), {}};
    std::memcpy(set[0].name, operation.data(), operation.size());
    return counted->second;
}

size_t HostJournal::Begin(JournalKind kind, std::string_view operation, std::string arguments) {
    const uint64_t number = ++Counter(operation);

    ++sequence_;
    bool refused = false;
    if (kind == JournalKind::Call) {
        ++calls_;
        for (const Fault& fault : faults_) {
            if (fault.operation != operation || number < fault.first) continue;
            if (fault.count == 0 || number < fault.first + fault.count) refused = true;
        }
        if (refused) ++refused_;
    }
    current_.refused = refused;
    if (!Detailed()) return kNotKept;

    JournalEntry entry;
    entry.sequence = sequence_;
    entry.kind = kind;
    entry.depth = depth_;
    entry.refused = refused;
    entry.operation = std::string(operation);
    entry.arguments = std::move(arguments);
    if (entries_.size() >= limit_) {
        // Bounded: the oldest half goes at once, so that dropping costs O(1) per entry.
        const size_t drop = std::max<size_t>(1, entries_.size() / 2);
        entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(drop));
        dropped_ += drop;
    }
    entries_.push_back(std::move(entry));
    return dropped_ + entries_.size() - 1;
}

bool HostJournal::Finish(size_t index, bool result, std::string outputs) {
    JournalEntry* entry = nullptr;
    if (index != kNotKept && index >= dropped_ && index - dropped_ < entries_.size()) {
        entry = &entries_[index - dropped_];
    }
    if (!entry) return result;
    entry->result = result;
    entry->outputs = std::move(outputs);
    if (sink_) sink_(*entry);
    if (sink_ && !keep_ && !observer_) {
        // Streamed only: written, it goes. Entries end in the reverse order they began, so it is the
        // last one held; one that is not stays until the journal goes.
        if (index - dropped_ + 1 == entries_.size()) entries_.pop_back();
        return result;
    }
    // The observer may journal more calls, so the entry is copied before it runs.
    if (observer_ && entry->kind == JournalKind::Call) {
        const JournalEntry finished = *entry;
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
