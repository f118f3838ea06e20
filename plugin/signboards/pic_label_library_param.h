#pragma once
// The parameter string every signboard item of the picture library keeps:
// "<stamp>;<lockRatio>;<height>;<width>;<limitDistance>;<maxDistance>;<hintText>;" with the
// stamp 20140815, the flags as 0 or 1 and the three decimals with six places. The hover text is
// written as entered, so a ";" inside it ends the field when the string is read back.

#include <vector>

#include "platform/cstring.h"
#include "sdk/label_proc.h"

namespace KORAXAppLabel {

// The stamp written first; readers ignore it.
inline constexpr int kItemParamStamp = 20140815;

// The parameter string of the record's lockRatio, height, width, limitDistance, maxDistance and
// hintText.
CString FormatItemParam(const CLabelProc::PicLabel& record);

// The largest size or distance, in metres, either way, a parameter string may hold: what the
// configuration dialog's whole-number fields of tenths of a metre can show.
inline constexpr double kMostItemParamMetres = 1e8;

// Reads those six fields from a parameter string. False, with the record untouched, for an empty
// string or one with fewer than seven fields (pieces, not counting the empty one after a final
// ";"), and for a height, width or maximum distance that is not a finite number within
// ±kMostItemParamMetres (then `why`, when given, names the field). Numbers read as the C
// runtime's _wtoi and _wtof read them (a piece without digits reads as 0); pieces after the
// seventh are ignored.
bool ParseItemParam(CLabelProc::PicLabel& record, const CString& param, CString* why = nullptr);

// Appends the pieces of a ";"-separated text, empty ones included (a text ending with ";" ends
// with an empty piece). An empty text appends nothing; a text without ";" is one piece.
void SplitBySemicolon(const CString& text, std::vector<CString>& parts);

}  // namespace KORAXAppLabel
