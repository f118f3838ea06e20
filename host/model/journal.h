#pragma once
// The host's journal: every call the plug-in makes on a host interface, every entry command and
// every message the host delivers, in order, with arguments and answers; and the faults a test or
// script asks for (a host operation that refuses its n-th call).
//
// What a caller may rely on:
// - Counts (per operation, calls, refusals) are always kept. Entries, with their arguments and
//   outputs as text, are kept only after KeepEntries(true) (tests that read them, scripts that
//   dump them, the command line's --journal) or while an observer is set, at most the last
//   `limit` of them; otherwise no text is made at all, unless they are streamed.
// - Streamed entries (StreamEntries, the command line's --journal-file) go to the sink as each one
//   ends, so a delivery's entry follows the entries of the calls it caused (their sequence numbers
//   give the order they began in). An entry streamed and not kept is let go once written: only
//   the entries still under way are held.
// - Entries are numbered from 1 in the order the calls began (also while none are kept); an entry records the
// delivery depth
//   at which the call was made (0 outside any message handler).
// - A call's arguments are described before it runs and its outputs after, so a call that
//   changes its own inputs (an id written back into the record it came from) shows both.
// - A refused call runs nothing, answers false and is journaled with refused = true.
// - Operation names read "p4.AddPicture" for interface calls, "entry.3" for entry commands and
//   "message" for deliveries.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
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
    HostJournal() = default;
    // The counter cache points into the counts.
    HostJournal(const HostJournal&) = delete;
    HostJournal& operator=(const HostJournal&) = delete;

    // Runs body unless a fault rule refuses this call of the operation. body writes what it
    // returned through its receivers into its string argument.
    // arguments is the text itself or a function that makes it, called only when the entry is
    // kept (Detailed()); body should write its outputs only when Detailed() too.
    template <typename Arguments = std::string, typename Body>
    bool Call(std::string_view operation, Arguments&& arguments, Body&& body) {
        if (CountsOnly()) {
            // What Begin and Finish do for an entry that is neither kept nor refused, without the
            // entry: the per-label calls of a camera move come this way.
            ++Counter(operation);
            ++sequence_;
            ++calls_;
            current_.refused = false;
            std::string outputs;
            try {
                return body(outputs);
            } catch (const std::exception&) {
                return false;
            }
        }
        const size_t index =
            Begin(JournalKind::Call, operation, ArgumentText(std::forward<Arguments>(arguments)));
        if (current_.refused) return Finish(index, false, {});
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

    // Keeps entries from now on (the last `limit` of them), or stops keeping them (those kept
    // stay).
    void KeepEntries(bool keep, size_t limit = SIZE_MAX) {
        keep_ = keep;
        limit_ = limit == 0 ? 1 : limit;
    }
    // Hands every entry to `sink` as it ends, kept or not; an empty sink stops. The sink must not
    // throw or journal.
    void StreamEntries(std::function<void(const JournalEntry&)> sink) { sink_ = std::move(sink); }
    // True when entries are made as text: kept, streamed, or seen by an observer.
    bool Detailed() const { return keep_ || static_cast<bool>(observer_) || static_cast<bool>(sink_); }
    // True when a call is only counted: no entry is made and no fault rule may refuse it.
    bool CountsOnly() const { return !Detailed() && faults_.empty(); }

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

    // The kept entries, oldest first (see KeepEntries).
    const std::vector<JournalEntry>& Entries() const { return entries_; }
    // Entries begun so far, kept or not: the sequence number of the last one.
    uint64_t Sequence() const { return sequence_; }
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

    template <typename Arguments>
    std::string ArgumentText(Arguments&& arguments) const {
        if constexpr (std::is_invocable_v<Arguments>) {
            return Detailed() ? std::string(arguments()) : std::string();
        } else {
            return Detailed() ? std::string(std::forward<Arguments>(arguments)) : std::string();
        }
    }

    // Begin answers the entry's index (counted over every entry kept, dropped ones included), or
    // kNotKept.
    static constexpr size_t kNotKept = SIZE_MAX;
    size_t Begin(JournalKind kind, std::string_view operation, std::string arguments);
    bool Finish(size_t index, bool result, std::string outputs);

    // The counters of the operations counted last, by the address of their name's text, each with
    // a copy of the name (when it is short enough) so that the name is compared where the cache
    // entry lies: 64 sets of two.
    static constexpr size_t kCachedNameBytes = 40;
    struct CounterCacheEntry {
        const char* data = nullptr;
        uint64_t* counter = nullptr;
        size_t size = 0;
        char name[kCachedNameBytes] = {};
    };
    static_assert(sizeof(CounterCacheEntry) == 64);

    // Operations are mostly named by literals, so the text's address finds its counter at once;
    // the name is still compared, as another text may come to sit at the same address. Two ways
    // per set, so that two names used together whose addresses meet in one set do not take turns
    // at a walk through the map.
    uint64_t& Counter(std::string_view operation) {
        CounterCacheEntry* set = CounterSet(operation.data());
        for (int way = 0; way < 2; ++way) {
            const CounterCacheEntry& cached = set[way];
            if (cached.data == operation.data() && cached.size == operation.size() &&
                SameName(cached.name, operation))
                return *cached.counter;
        }
        return CounterFromMap(operation, set);
    }
    CounterCacheEntry* CounterSet(const char* data) {
        const uint64_t mixed =
            static_cast<uint64_t>(reinterpret_cast<uintptr_t>(data)) * 0x9E3779B97F4A7C15ULL;
        return &counterCache_[2 * (mixed >> 58)];
    }
    // Word by word: names are a few dozen bytes, compared on every call. Only names that fit are
    // cached, so `size` is at most kCachedNameBytes.
    static bool SameName(const char* kept, std::string_view asked) {
        uint64_t differ = 0;
        size_t at = 0;
        for (; at + 8 <= asked.size(); at += 8) {
            uint64_t a;
            uint64_t b;
            std::memcpy(&a, kept + at, 8);
            std::memcpy(&b, asked.data() + at, 8);
            differ |= a ^ b;
        }
        for (; at < asked.size(); ++at)
            differ |= static_cast<uint64_t>(static_cast<unsigned char>(kept[at] ^ asked[at]));
        return differ == 0;
    }
    uint64_t& CounterFromMap(std::string_view operation, CounterCacheEntry* set);

    CounterCacheEntry counterCache_[128];

    std::vector<JournalEntry> entries_;
    JournalEntry current_;  // the last entry begun: its refused flag decides the call
    bool keep_ = false;
    size_t limit_ = SIZE_MAX;
    uint64_t sequence_ = 0;
    size_t dropped_ = 0;  // kept entries dropped from the front for the limit
    std::map<std::string, uint64_t, std::less<>> counts_;
    std::vector<Fault> faults_;
    std::function<void(const JournalEntry&)> observer_;
    std::function<void(const JournalEntry&)> sink_;
    uint64_t refused_ = 0;
    uint64_t calls_ = 0;
    int depth_ = 0;
};

const char* JournalKindName(JournalKind kind);

}  // namespace korax::host
