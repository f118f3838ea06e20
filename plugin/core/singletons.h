#pragma once
// The process-wide objects of the plug-in. Each is created on first use by its accessor and
// destroyed when the module leaves the process, in reverse order of creation; their destructors
// free their own contents only and never call the host.

namespace KORAXAppLabel {

class CListener;
class LabelRegistry;
struct ViewportMapState;
struct ViewPositionState;
struct DistanceState;
struct SweepLabelState;

CListener& GetListener();
// Created empty, then cleared once (fixedLabelsShown true).
LabelRegistry& GetLabelRegistry();
// The mini-map's state; the view is measured when it is created.
ViewportMapState& GetViewportMapState();
// The view-position tool's flags, marks and scene group; off at start.
ViewPositionState& GetViewPositionState();
// The distance tool's flags, measurements, scene group and line style; off at start.
DistanceState& GetDistanceState();
// The sweep label's pointer-rest record and shown label; the rest timer starts at creation.
SweepLabelState& GetSweepLabelState();

}  // namespace KORAXAppLabel
