#include "tests/support/journal_view.h"

#include <algorithm>

namespace korax::test {

std::vector<std::string> JournalView::Calls() const {
    std::vector<std::string> names;
    const auto& entries = journal_->Entries();
    for (size_t i = from_; i < entries.size(); ++i) {
        if (entries[i].kind == host::JournalKind::Call) names.push_back(entries[i].operation);
    }
    return names;
}

std::vector<std::string> JournalView::CallsOf(std::string_view interfaceName) const {
    const std::string prefix = std::string(interfaceName) + ".";
    std::vector<std::string> names;
    for (std::string& name : Calls()) {
        if (name.compare(0, prefix.size(), prefix) == 0) names.push_back(name.substr(prefix.size()));
    }
    return names;
}

std::vector<const host::JournalEntry*> JournalView::Entries(std::string_view operation) const {
    std::vector<const host::JournalEntry*> found;
    const auto& entries = journal_->Entries();
    for (size_t i = from_; i < entries.size(); ++i) {
        if (entries[i].operation == operation) found.push_back(&entries[i]);
    }
    return found;
}

std::vector<std::string> JournalView::Messages() const {
    std::vector<std::string> codes;
    const auto& entries = journal_->Entries();
    for (size_t i = from_; i < entries.size(); ++i) {
        if (entries[i].kind == host::JournalKind::Message) codes.push_back(entries[i].arguments);
    }
    return codes;
}

std::vector<GUID> JournalView::Ids(std::string_view operation) const {
    std::vector<GUID> ids;
    for (const host::JournalEntry* entry : Entries(operation)) {
        const std::string first = entry->arguments.substr(0, entry->arguments.find(' '));
        GUID id{};
        GuidFromString(CString::FromUtf8(first).View(), id);
        ids.push_back(id);
    }
    return ids;
}

uint64_t JournalView::Count(std::string_view operation) const {
    if (from_ == 0) return journal_->Count(operation);
    return Entries(operation).size();
}

uint64_t JournalView::CallCount() const {
    return Calls().size();
}

size_t JournalView::Find(std::string_view operation, size_t from) const {
    const auto& entries = journal_->Entries();
    for (size_t i = std::max(from, from_); i < entries.size(); ++i) {
        if (entries[i].operation == operation) return i;
    }
    return npos;
}

}  // namespace korax::test
