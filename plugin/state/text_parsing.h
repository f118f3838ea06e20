#pragma once
// The two text helpers the dispatch and the label switches share.

#include <vector>

#include "platform/cstring.h"
#include "platform/guid.h"

namespace KORAXAppLabel {

// The GUID of a braced registry text; the null GUID for empty or malformed text.
GUID ParseGuid(const CString& text);

// Clears pieces, then appends the texts between separators: the one before the first, each one
// between two (empty ones too), and the rest after the last unless it is empty. Text without a
// separator is one piece; empty text gives none.
void SplitString(char16_t separator, const CString& text, std::vector<CString>& pieces);

}  // namespace KORAXAppLabel
