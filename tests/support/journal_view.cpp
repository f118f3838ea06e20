/*
 * Filters the host's journal from a start index on and turns matching entries into names, ids and
 * flags a test can compare. Nothing is cached, so a view also sees entries added after it was
 * made. Ids(), Hides() and ModelHides() build on Entries() and parse the argument text, so they
 * depend on the format the journal writes.
 */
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
    // The dot is part of the prefix, so "p1" takes "p1.SetModelHidden" but not a call of an
    // interface named "p10".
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
        // Without a space find() gives npos, and substr() then takes the whole text as the id.
        const std::string first = entry->arguments.substr(0, entry->arguments.find(' '));
        GUID id{};
        GuidFromString(CString::FromUtf8(first).View(), id);
        ids.push_back(id);
    }
    return ids;
}

std::vector<HideCall> JournalView::Hides(std::string_view operation) const {
    std::vector<HideCall> calls;
    // Both lists come from Entries() for the same operation, so ids[i] and entries[i] describe the
    // same call.
    const std::vector<GUID> ids = Ids(operation);
    const auto entries = Entries(operation);
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string& arguments = entries[i]->arguments;
        // The flag is the last argument: "false" ends in "alse" and so reads as not hidden. The
        // text must have at least four characters.
        calls.push_back({ids[i], arguments.compare(arguments.size() - 4, 4, "true") == 0});
    }
    return calls;
}

std::vector<ModelHideCall> JournalView::ModelHides() const {
    // "\"name\" hidden <hidden> <host flag>"
    std::vector<ModelHideCall> calls;
    for (const host::JournalEntry* entry : Entries("p1.SetModelHidden")) {
        const std::string& arguments = entry->arguments;
        // Searched from the right, since the name itself may contain the same text. For "A" hidden
        // true false, end is 2, the name is the one character at 1 and the flags start at 2 + 9 =
        // 11.
        const size_t end = arguments.rfind("\" hidden ");
        ModelHideCall call;
        call.name = CString::FromUtf8(arguments.substr(1, end - 1)).Str();
        const std::string flags = arguments.substr(end + 9);
        call.hidden = flags.compare(0, 4, "true") == 0;
        call.hostFlag = flags.compare(flags.size() - 4, 4, "true") == 0;
        calls.push_back(std::move(call));
    }
    return calls;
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
    // The result is an index into the whole journal, not into the view: a view from 5 asked to
    // search from 2 starts at 5.
    for (size_t i = std::max(from, from_); i < entries.size(); ++i) {
        if (entries[i].operation == operation) return i;
    }
    return npos;
}

}  // namespace korax::test
