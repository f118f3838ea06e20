#pragma once
// The view-position tool: while placing, every click in the view marks the scene point under the
// pointer with a position marker and a text "X:… Y:… Z:…" just above it; the texts follow their
// markers on every refresh pass until the tool is switched off.
//
// What a caller may rely on:
// - Marks accumulate in the order they were made; every marker lives in the tool's scene group
//   and every text in the layer "ViewPosition", so removing both removes every mark.
// - A click whose line of sight misses the ground (see pointer_ground.h) marks nothing.
// - A text is hidden while its anchor is behind the camera, or in the plane through the eye
//   where the view cannot project it; the other texts follow the view all the same.
// - Missing host interfaces make every operation do nothing; no message is shown.
// - Host calls may deliver messages that change the state; no reference into it is held across
//   a host call.

#include <cstdint>
#include <vector>

#include "platform/cstring.h"
#include "platform/geometry.h"
#include "platform/guid.h"

namespace KORAXAppLabel {

inline constexpr const char16_t* kViewPositionLayer = u"ViewPosition";
inline constexpr int32_t kViewPositionLayerOrder = 0;
// A mark's text stands this far above the marked point.
inline constexpr double kViewPositionTextRise = 0.165;

struct ViewPositionMark {
    GUID modelId{};
    AcGePoint3d point;  // document coordinates
    GUID textId{};
    CString text;
    AcGePoint3d textAnchor;  // document coordinates: the point raised by kViewPositionTextRise
};

struct ViewPositionState {
    bool placing = false;  // clicks add marks
    bool shown = false;    // marks are kept and their texts follow the view
    std::vector<ViewPositionMark> marks;
    GUID groupId{};  // all-zero until the first mark
};

// The process-wide view-position tool state (an object of the plug-in's context): its flags, marks
// and scene group; off at start.
ViewPositionState& GetViewPositionState();

// A click in the view: marks the point under the pointer. Needs p2, p4 and p5.
void AddViewPositionMark(ViewPositionState& state);
// The refresh pass: moves each text to its anchor's place in the view. Needs p2 and p4.
void RefreshViewPositionTexts(ViewPositionState& state);
// Removes the text layer, the scene group with every marker, and the marks; the flags stay.
void RemoveViewPositionMarks(ViewPositionState& state);

}  // namespace KORAXAppLabel
