#pragma once
// ListenerState: what the listener remembers between host messages, apart from its registration.
// The dispatch owns it (CListener derives from it); the reload, the visibility switches and the
// overlays read and set it through this type, so they need nothing of the dispatch itself.

#include <cstdint>
#include <map>

#include "platform/cstring.h"
#include "platform/environment.h"

namespace KORAXAppLabel {

struct ListenerState {
    int32_t lastClientWidth = 0;  // client size when the document reload last ran
    int32_t lastClientHeight = 0;
    bool otherLabelsHidden = false;
    bool sweepHidden = false;
    bool northArrowHidden = false;
    bool hoverCheckPending = false;  // owned by the hover text update
    bool otherLabelMode = false;     // labels are three-dimensional models
    bool mouseDown = false;
    POINT mouseDownPoint{0, 0};  // screen position at button-down
    bool reloadPending = false;  // the next document reload follows a document open
    std::map<CString, bool> switchStates;
};

}  // namespace KORAXAppLabel
