#pragma once
// The hover text of a signboard, shown as one host text object just below the
// pointer once the pointer has rested on the signboard for half a second, and removed as soon as
// it moves. The text object lives in its own overlay layer, "SignboardSweepContent", created at
// the first label and kept.
//
// The listener drives it: a forced update (after view and mouse messages) marks a check as
// pending; the unforced update on the options-poll message carries the check out once the pointer
// has rested. The signboards' rectangles come from the registry's hover list, nearest first; no
// projection is done here.
//
// What a caller may rely on: the results are informative only (callers ignore them); a label whose
// text and position did not change is left alone; everything runs on the host's user-interface
// thread without locks.

#include <cstdint>

#include "platform/cstring.h"
#include "platform/environment.h"
#include "platform/geometry.h"
#include "platform/guid.h"

namespace KORAXAppLabel {

struct ListenerState;

inline constexpr const char16_t* kSweepLabelLayer = u"SignboardSweepContent";
inline constexpr int32_t kSweepLabelLayerOrder = 30;
// The pointer rests while it stays within this many pixels of where it was recorded, in x and y.
inline constexpr int32_t kSweepRestTolerancePixels = 5;
// How long it must rest before the text shows.
inline constexpr uint32_t kSweepRestMs = 501;
// The text height used when the HeightPixel setting is below 1.
inline constexpr int kSweepDefaultHeightPixels = 24;

// The process-wide record of the pointer's rest and of the label shown.
struct SweepLabelState {
    POINT lastPointer{0, 0};       // screen pixels
    uint32_t lastPointerTime = 0;  // platform milliseconds
    GUID labelId{};                // the shown text object; all-zero: none
    CString lastText;
    AcGePoint3d lastPosition;
};

// The state as the process-wide accessor makes it: the rest timer starts now.
SweepLabelState MakeSweepLabelState();

// The process-wide hover text state (an object of the plug-in's context); the rest timer starts at
// its creation.
SweepLabelState& GetSweepLabelState();

// force marks a check as pending; a pending check waits for the pointer to rest, then shows the
// hover text of the nearest visible signboard under it (or removes the label). False when the
// pointer or the main window cannot be read, or the screen-object service is missing.
bool UpdateSweepLabel(ListenerState& listener, bool force);

// Shows text at position (view fractions x, y; the anchor's z), replacing a label shown
// elsewhere or with another text; an empty text removes the label. False only without the
// screen-object service.
bool ShowSweepText(const CString& text, const AcGePoint3d& position);

// Adds the text object under the state's label id into the current layer. False without the
// model-tree or the screen-object service; else true, whatever the host answers.
bool CreateSweepText(const CString& text, const AcGePoint3d& position);

}  // namespace KORAXAppLabel
