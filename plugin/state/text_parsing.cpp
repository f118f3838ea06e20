/*
 * Turns text into a GUID or into separated pieces.
 */
#include "plugin/state/text_parsing.h"

namespace KORAXAppLabel {

GUID ParseGuid(const CString& text) {
    GUID guid{};
    if (text.IsEmpty() || !GuidFromString(text.View(), guid)) return GUID_NULL;
    return guid;
}

void SplitString(char16_t separator, const CString& text, std::vector<CString>& pieces) {
    // Cleared first, so text must not be an element of pieces.
    pieces.clear();
    const std::u16string_view view = text.View();
    size_t start = 0;
    for (size_t at = view.find(separator); at != std::u16string_view::npos;
         at = view.find(separator, start)) {
        pieces.emplace_back(view.substr(start, at - start));
        start = at + 1;
    }
    // For "a;;b;" start ends at 5, the size, so the pieces are "a", "" and "b".
    if (start < view.size()) pieces.emplace_back(view.substr(start));
}

}  // namespace KORAXAppLabel
