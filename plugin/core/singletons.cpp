/*
 * Each accessor keeps its object in a function-local static, so one whose constructor calls
 * another accessor finishes later and is destroyed first.
 */
#include "plugin/core/singletons.h"

#include "plugin/core/label_registry.h"
#include "plugin/core/listener.h"
#include "plugin/overlays/distance_readout.h"
#include "plugin/overlays/sweep_label.h"
#include "plugin/overlays/view_position.h"
#include "plugin/overlays/viewport_map.h"

namespace KORAXAppLabel {

CListener& GetListener() {
    static CListener listener;
    return listener;
}

LabelRegistry& GetLabelRegistry() {
    // A newly built registry is already in the cleared state (empty, fixedLabelsShown true).
    static LabelRegistry registry;
    return registry;
}

ViewportMapState& GetViewportMapState() {
    // The maker runs on the first call only; if it throws, the next call tries again.
    static ViewportMapState state = MakeViewportMapState();
    return state;
}

ViewPositionState& GetViewPositionState() {
    static ViewPositionState state;
    return state;
}

DistanceState& GetDistanceState() {
    // Static storage is zeroed before construction, so members without an initialiser start at
    // zero.
    static DistanceState state;
    return state;
}

SweepLabelState& GetSweepLabelState() {
    static SweepLabelState state = MakeSweepLabelState();
    return state;
}

}  // namespace KORAXAppLabel
