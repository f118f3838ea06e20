#pragma once
// The host's journal: every call the plug-in makes on a host interface, every entry command and
// every message the host delivers, in order, with arguments and answers; and the faults a test or
// script asks for (a host operation that refuses its n-th call).
//
// What a caller may rely on:
// - Entries are numbered from 1 in the order the calls began; an entry records the delivery depth
//   at which the call was made (0 outside any message handler).
// - A call's arguments are described before it runs and its outputs after, so a call that
//   changes its own inputs (an id written back into the record it came from) shows both.
// - A refused call runs nothing, answers false and is journaled with refused = true.
// - Operation names read "p4.AddPicture" for interface calls, "entry.3" for entry commands and
//   "message" for deliveries.

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace korax::host {

enum class JournalKind { Call, Entry, Message };

struct JournalEntry {
    uint64_t sequence = 0;
    JournalKind kind = JournalKind::Call;
    std::string operation;
    std::string arguments;
    std::string outputs;  // what the call wrote back, when anything
    bool result = false;
    bool refused = false;
    int depth = 0;
};

class HostJournal {
  public:
    // Runs body unless a fault rule refuses this call of the operation. body writes what it
    // returned through its receivers into its string argument.
    template <typename Body>
    bool Call(std::string_view operation, std::string arguments, Body&& body) {
        const size_t index = Begin(JournalKind::Call, operation, std::move(arguments));
        if (entries_[index].refused) return Finish(index, false, {});
        std::string outputs;
        bool result = false;
        try {
            result = body(outputs);
        } catch (const std::exception& error) {
            // Nothing may cross back into the plug-in: a host that cannot do the work says no.
            result = false;
            outputs = std::string("failed: ") + error.what();
        }
        return Finish(index, result, std::move(outputs));
    }

    // Entry commands and deliveries are journaled in two steps so that the calls they cause fall
    // between them. They are never refused.
    size_t BeginEvent(JournalKind kind, std::string_view operation, std::string arguments) {
        return Begin(kind, operation, std::move(arguments));
    }
    void EndEvent(size_t index, bool result, std::string outputs = {}) {
        Finish(index, result, std::move(outputs));
    }

    // The nth call (counted from 1) of the operation, and the count - 1 calls after it, answer
    // false. count 0 refuses every call from the nth on.
    void RefuseCall(std::string operation, uint64_t nth, uint64_t count = 1);
    void ClearFaults() { faults_.clear(); }

    // Called after every journaled call, with its entry; tests use it to act inside a call.
    void SetObserver(std::function<void(const JournalEntry&)> observer) { observer_ = std::move(observer); }

    void SetDepth(int depth) { depth_ = depth; }

    const std::vector<JournalEntry>& Entries() const { return entries_; }
    // Calls per operation (refused calls included).
    const std::map<std::string, uint64_t, std::less<>>& Counts() const { return counts_; }
    uint64_t Count(std::string_view operation) const;
    uint64_t RefusedCount() const { return refused_; }
    // Interface calls only.
    uint64_t CallCount() const { return calls_; }

  private:
    struct Fault {
        std::string operation;
        uint64_t first = 0;
        uint64_t count = 0;
    };

    size_t Begin(JournalKind kind, std::string_view operation, std::string arguments);
    bool Finish(size_t index, bool result, std::string outputs);

    std::vector<JournalEntry> entries_;
    std::map<std::string, uint64_t, std::less<>> counts_;
    std::vector<Fault> faults_;
    std::function<void(const JournalEntry&)> observer_;
    uint64_t refused_ = 0;
    uint64_t calls_ = 0;
    int depth_ = 0;
};

const char* JournalKindName(JournalKind kind);

}  // namespace korax::host
