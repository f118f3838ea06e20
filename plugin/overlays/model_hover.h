#pragma once
// The hover list in three-dimensional mode: every signboard model's projected rectangle, so that
// the hover text and the "signboard under the pointer" answer work as in screen mode, with the
// same timing rule. Rebuilt from each three-dimensional update, nearest first.

#include <cstdint>
#include <vector>

#include "plugin/overlays/label_readability.h"

namespace KORAXAppLabel {

class LabelRegistry;

// Replaces the hover list with one entry per noted signboard (kind 1) of the frame: its
// rectangle, depth and anchor z, the hover text of its signboard model entry, and hidden when its
// pass did not show it or hidden[i] is set. Sorted by depth.
void RebuildModelHoverList(LabelRegistry& registry, const std::vector<LabelOnScreen>& frame,
                           const std::vector<uint8_t>& hidden);

}  // namespace KORAXAppLabel
