#pragma once
// Pieces the label and signboard dialogs share: the caption of the program's notices, the way a
// dialog refuses an entry, and the display-distance choice (the "yes" and "no" radio buttons
// with the distance edit beside them).

#include "platform/ui/controls.h"
#include "platform/ui/wnd.h"

namespace KORAXAppLabel {

// The caption of the program's notices.
inline constexpr char16_t kNoticeCaption[] = u"TaveloMirun提示";

// Shows `message` as a notice (information icon, OK) owned by `dialog`, then puts the focus on
// the dialog's control `controlId` when it has one.
void RefuseEntry(CWnd& dialog, const char16_t* message, int controlId);

// Refuses the entry of a number field whose text reads as a number beyond the range of a double
// (the leading number of "1e309" is infinite): the field is named by its caption.
void RefuseOutOfRange(CWnd& dialog, const char16_t* field, int controlId);

// Shows the distance limit on or off: the button of the choice checked and the other cleared, the
// distance edit enabled only while the limit is on and emptied when it is off.
void ShowDistanceLimit(CButton& yes, CButton& no, CWnd& distanceEdit, bool limited);

}  // namespace KORAXAppLabel
