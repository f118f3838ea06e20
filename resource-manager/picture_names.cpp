/*
 * Turns source paths into plain file names for the picture folder and checks such names. Both
 * directions share IsForbiddenInName, so a non-empty name made by MakeStoredPictureName also
 * passes IsSafePictureName.
 */
#include "resource-manager/picture_names.h"

#include <string_view>

namespace KORAXResourceManager {
namespace {

bool IsForbiddenInName(char16_t ch) {
    if (ch < 0x20 || ch == 0x7F) return true;
    return std::u16string_view(u"\\/:<>\"|?*").find(ch) != std::u16string_view::npos;
}

}  // namespace

bool IsSafePictureName(const CString& name) {
    const std::u16string_view text = name.View();
    if (text.empty() || text == u"." || text == u"..") return false;
    for (char16_t ch : text)
        if (IsForbiddenInName(ch)) return false;
    const char16_t last = text.back();
    return last != u'.' && last != u' ';
}

CString FileNameOfPath(const CString& path) {
    const std::u16string_view text = path.View();
    const size_t separator = text.find_last_of(u"\\/");
    return CString(separator == std::u16string_view::npos ? text : text.substr(separator + 1));
}

// For item 7, "Z:\a\b?.png" and attempt 2 the steps give "b?.png", "b_.png", "b_ (2).png" and
// finally "7-b_ (2).png".
CString MakeStoredPictureName(int itemId, const CString& sourcePath, int attempt) {
    CString fileName = FileNameOfPath(sourcePath);
    // A drive-relative source ("C:a.png") leaves its drive in the last component.
    if (const int colon = fileName.ReverseFind(u':'); colon >= 0) fileName = fileName.Mid(colon + 1);
    if (fileName.IsEmpty() || fileName == u"." || fileName == u"..") return {};

    std::u16string clean;
    for (char16_t ch : fileName.View()) clean += IsForbiddenInName(ch) ? u'_' : ch;
    while (!clean.empty() && (clean.back() == u'.' || clean.back() == u' ')) clean.pop_back();
    // Reached by names made only of dots and blanks, such as "...", which the trimming empties.
    if (clean.empty()) clean = u"picture";

    if (attempt > 1) {
        const size_t dot = clean.rfind(u'.');
        // Without an extension, or with only a leading dot as in ".png", the suffix goes to the
        // end.
        const size_t at = dot == std::u16string::npos || dot == 0 ? clean.size() : dot;
        CString suffix;
        suffix.Format(u" (%d)", attempt);
        clean.insert(at, suffix.View());
    }
    CString name;
    name.Format(u"%d-%s", itemId, clean.c_str());
    return name;
}

}  // namespace KORAXResourceManager
