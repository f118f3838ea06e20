#pragma once
// The label registry, the one store of label state every subsystem shares, as the plug-in's
// context holds it. The other parts' objects are reached beside their types: GetListener in the
// dispatch, the overlays' states in their own headers (GetViewportMapState, GetViewPositionState,
// GetDistanceState, GetSweepLabelState).

namespace KORAXAppLabel {

class LabelRegistry;
class PluginContext;

// The context's registry, created empty on first use (fixedLabelsShown true).
LabelRegistry& GetLabelRegistry(PluginContext& context);
// The same in the current context.
LabelRegistry& GetLabelRegistry();

}  // namespace KORAXAppLabel
