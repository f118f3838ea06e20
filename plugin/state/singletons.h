#pragma once
// The process-wide objects of the plug-in. Each is created on first use by its accessor and
// destroyed when the module leaves the process, in reverse order of creation; their destructors
// free their own contents only and never call the host.
//
// The accessors live beside the types they make: GetListener in the dispatch, the overlays'
// states in their own headers (GetViewportMapState, GetViewPositionState, GetDistanceState,
// GetSweepLabelState); the registry, which every subsystem shares, is here.

namespace KORAXAppLabel {

class LabelRegistry;

// Created empty, then cleared once (fixedLabelsShown true).
LabelRegistry& GetLabelRegistry();

}  // namespace KORAXAppLabel
