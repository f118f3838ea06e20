#pragma once
// Host calls made in the middle of a pass. Any host call may deliver messages (a document reload,
// a scene start-up) that rebuild the label table the pass is walking; what the pass holds of the
// table (references, the label in hand) then went with the old build. A pass makes its host calls
// through one RebuildWatch over that table, which tells after each call whether it was rebuilt.
//
// What a caller may rely on:
// - Table is any table with Generation() (PlacedLabels, LabelModelList); the watch says what
//   that table's Generation says (see there which changes count as a rebuild).
// - Call runs the call exactly once, whatever its result; its result reaches the caller through
//   the call's own captures.

#include <cstdint>
#include <utility>

namespace KORAXAppLabel {

template <class Table>
class RebuildWatch {
  public:
    explicit RebuildWatch(const Table& table) noexcept : table_(table), generation_(table.Generation()) {}

    // Runs the host call; true while the table is still the one the watch began with.
    template <class HostCall>
    [[gnu::always_inline]] [[nodiscard]] bool Call(HostCall&& call) {
        std::forward<HostCall>(call)();
        return !Rebuilt();
    }
    bool Rebuilt() const noexcept { return table_.Generation() != generation_; }

  private:
    const Table& table_;
    uint64_t generation_;
};

}  // namespace KORAXAppLabel
