#pragma once
// The distance tool: measures between two scene points in one of three modes, straight distance
// ("距离:…"), height difference ("高度:…") or horizontal distance ("水平:…"). The first click marks
// the first point; while the pointer moves a second marker and a rubber-band line follow it; the
// second click fixes the second point, draws the final line (through a corner point, with a
// corner marker, for height and horizontal) and adds a text with the value at the middle of the
// measured segment. Measurements accumulate until the tool is switched off.
//
// What a caller may rely on:
// - Points are the scene points under the pointer (see pointer_ground.h), in document
//   coordinates; a click or move whose line of sight misses the ground does nothing, so the
//   rubber band stays where it was.
// - Markers and lines live in the tool's scene group, texts in the layer "DistPosition", lines
//   use the tool's line style: removing the three removes every measurement.
// - `measuring` is set only while the last measurement is unfinished.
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
#include "sdk/scene_records.h"

namespace KORAXAppLabel {

inline constexpr const char16_t* kDistancePositionLayer = u"DistPosition";
inline constexpr int32_t kDistancePositionLayerOrder = 0;

enum DistanceMode : int32_t {
    kDistanceModeStraight = 0,
    kDistanceModeHeight = 1,
    kDistanceModeHorizontal = 2,
};

struct DistanceMeasurement {
    GUID firstMarkerId{};
    AcGePoint3d firstPoint;  // P1, document coordinates
    GUID secondMarkerId{};
    AcGePoint3d secondPoint;  // P2
    GUID cornerMarkerId{};
    AcGePoint3d cornerPoint;  // K
    GUID textId{};
    TextItem textItem;
    AcGePoint3d textAnchor;  // world coordinates
};

struct DistanceState {
    bool active = false;     // clicks measure
    bool shown = false;      // measurements are kept and their texts follow the view
    bool measuring = false;  // the last measurement waits for its second point
    std::vector<DistanceMeasurement> measurements;
    GUID groupId{};
    GUID lineStyleId{};
    int32_t mode = kDistanceModeStraight;
    std::vector<GUID> rubberBandLineIds;  // removed before each redraw
};

// The process-wide distance tool state (an object of the plug-in's context): its flags,
// measurements, scene group and line style; off at start.
DistanceState& GetDistanceState();

// A click in the view: starts a measurement, or finishes the one in progress. Needs p2, p4, p5.
void DistanceClick(DistanceState& state);
// The pointer moved with no button held: the unfinished measurement follows it. Needs p2, p4, p5.
void DistancePointerMove(DistanceState& state);
// Drops the unfinished measurement with its markers and rubber band (active tool only).
void CancelDistanceMeasurement(DistanceState& state);
// The refresh pass: moves each text to its anchor's place in the view. Needs p2 and p4.
void RefreshDistanceTexts(DistanceState& state);
// Removes the text layer, the scene group, the line style and every measurement; the active and
// shown flags and the mode stay.
void RemoveDistanceMeasurements(DistanceState& state);

// Draws the measurement's line in the state's mode and computes its corner point (stored in m),
// its text and text anchor (world coordinates) and the text's mode (4, or 7 for horizontal).
// A rubber-band line is listed in the state for removal. The anchor output starts as the second
// point; the computed anchor, text and mode are written only when the host added the line, which
// is the result. False without any host call when p5 is missing or the mode is unknown.
bool DrawDistance(DistanceState& state, DistanceMeasurement& m, bool rubberBand, AcGePoint3d& anchorOut,
                  CString& textOut, uint32_t& modeOut);

// Creates the tools' line style (white, alpha 200 ÷ 255) and returns its id. Needs p5 (else the
// all-zero id).
GUID MakeDistanceLineStyle();

}  // namespace KORAXAppLabel
