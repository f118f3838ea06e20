#pragma once
// The viewer's label panel: the census's counts and the labels of the open documents, one row per
// label, with a find field over the list. Only the rows in sight are drawn, so the panel costs the
// same at ten labels and at a million.
//
// What a caller may rely on:
// - The list shows the labels whose node name holds the find field's text (letters of the Latin
//   alphabet compared without case); an empty field shows them all.
// - A click selects a row (Ctrl+click adds or removes it); a double click on a row, or Enter in the
//   find field (the first row listed), asks the caller to fly to that label.

#include <imgui.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/reports/label_census.h"

namespace korax::host::viewer {

// Every state the census tells, in the panel's order, so that its counts add up to the labels.
inline constexpr LabelShowing kShowings[] = {LabelShowing::Placed,         LabelShowing::HiddenByDistance,
                                             LabelShowing::HiddenBySwitch, LabelShowing::HiddenByDeclutter,
                                             LabelShowing::OutOfView,      LabelShowing::NotBuilt};

// How the panel names a label's state.
const char* ShowingText(LabelShowing showing);

// True when name holds text; ASCII letters compare without case, every other byte as it is.
bool NameMatches(std::string_view name, std::string_view text);

class LabelPanel {
  public:
    // The census was taken again: the rows listed are found afresh.
    void CensusChanged() { stale_ = true; }
    // Ctrl+F: the find field takes the keys at the next frame, its text selected.
    void FocusFind() { focusFind_ = true; }
    bool Finding() const { return find_[0] != '\0'; }

    struct Frame {
        const LabelCensus& census;
        std::set<std::string>& selected;  // node names
        std::string documentName;         // empty: none open
        bool scrollToSelected = false;    // bring the first selected row into sight
    };
    // Draws the panel in the rectangle; the index into census.labels of the label to fly to, if
    // the person asked for one.
    std::optional<size_t> Draw(ImVec2 position, ImVec2 size, Frame frame);

  private:
    void FindRows(const LabelCensus& census);

    char find_[256] = "";
    std::string rowsFor_;         // the find text the rows were found for
    std::vector<uint32_t> rows_;  // indices into the census's labels
    bool stale_ = true;
    bool focusFind_ = false;
};

}  // namespace korax::host::viewer
