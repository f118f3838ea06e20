#pragma once
// The host's switches of the two measuring tools: one tool is active at a time while the other
// keeps showing what it made, both can be shown, or both switched off (which removes everything
// they made).

#include <cstdint>

#include "plugin/overlays/distance_readout.h"
#include "plugin/overlays/view_position.h"

namespace KORAXAppLabel {

// Runs the switch named by a tool message code (view-position tool on; distance, height or
// horizontal tool on; both off; both shown). False, with nothing changed, for any other code.
bool RunMeasuringToolCommand(uint32_t code, ViewPositionState& positions, DistanceState& distances);

}  // namespace KORAXAppLabel
