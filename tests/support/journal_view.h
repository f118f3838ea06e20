#pragma once
// What tests read of the host's journal: the calls the plug-in made, by name, in order, with
// their arguments and answers. Tests reach the journal only through this view, so a change in how
// the host keeps its journal is adapted here once.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/model/journal.h"
#include "platform/guid.h"

namespace korax::test {

// A call that hid or showed an object ("p4.SetObjectHidden", "p5.SetObjectHidden").
struct HideCall {
    GUID id{};
    bool hidden = false;
};

// A call of "p1.SetModelHidden".
struct ModelHideCall {
    std::u16string name;
    bool hidden = false;
    bool hostFlag = false;
};

class JournalView {
  public:
    // The entries from index `from` on (a mark taken earlier with End()).
    explicit JournalView(const host::HostJournal& journal, size_t from = 0)
        : journal_(&journal), from_(from) {}

    // Interface calls in order: "p4.AddPicture", "p6.AddListener", …
    std::vector<std::string> Calls() const;
    // The calls of one interface ("p4"), named without it: "AddPicture", "SetCurrentLayer", …
    std::vector<std::string> CallsOf(std::string_view interfaceName) const;
    // The entries of one operation, in order.
    std::vector<const host::JournalEntry*> Entries(std::string_view operation) const;
    // Messages delivered, by their code as the journal writes it ("0x6000001d").
    std::vector<std::string> Messages() const;

    // The object ids of the calls of an operation whose first argument is an id ("p4.DeleteObject",
    // "p5.SetObjectHidden", …), in order.
    std::vector<GUID> Ids(std::string_view operation) const;

    std::vector<HideCall> Hides(std::string_view operation) const;
    std::vector<ModelHideCall> ModelHides() const;

    uint64_t Count(std::string_view operation) const;
    bool Called(std::string_view operation) const { return Count(operation) != 0; }
    // Interface calls of any operation.
    uint64_t CallCount() const;
    // Index of the first entry of the operation at or after `from`; npos when none.
    size_t Find(std::string_view operation, size_t from = 0) const;

    // The index after the last entry: a mark for a later Since().
    size_t End() const { return journal_->Entries().size(); }
    JournalView Since(size_t mark) const { return JournalView(*journal_, mark); }

    static constexpr size_t npos = static_cast<size_t>(-1);

  private:
    const host::HostJournal* journal_;
    size_t from_;
};

}  // namespace korax::test
