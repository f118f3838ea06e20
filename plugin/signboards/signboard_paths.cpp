/*
 * Converts picture paths between the full form used while editing and the stored form relative to
 * a folder. Both directions normalise path and folder first, so differences in separators do not
 * affect the text comparison.
 */
#include "plugin/signboards/signboard_paths.h"

#include "platform/paths.h"

namespace KORAXAppLabel {

CString NormalizePath(const CString& path) {
    CString normal = CanonicalizePath(path.View());
    normal.Replace(u"\\\\", u"\\");
    normal.Replace(u'/', u'\\');
    normal = CanonicalizePath(normal.View());
    // Without trailing separators, callers can add or skip exactly one.
    int length = normal.GetLength();
    while (length > 0 && normal[length - 1] == u'\\') --length;
    return normal.Left(length);
}

CString MakeFullPicturePath(const CString& path, const CString& folder) {
    const CString normalPath = NormalizePath(path);
    const CString normalFolder = NormalizePath(folder);
    if (normalPath.Find(u':') >= 0) return normalPath;
    return normalFolder + u"\\" + normalPath;
}

CString MakeRelativePicturePath(const CString& path, const CString& folder) {
    const CString normalPath = NormalizePath(path);
    const CString normalFolder = NormalizePath(folder);
    // An unknown folder matches nothing; an empty text would match every path at its start.
    const int at = normalFolder.IsEmpty() ? -1 : normalPath.Find(normalFolder.View());
    if (at < 0) return normalPath;
    // Folder "C:\lib" and path "C:\lib\a.png" give at = 0 and length 6, so the text from index 7,
    // "a.png", remains.
    return normalPath.Mid(at + normalFolder.GetLength() + 1);
}

}  // namespace KORAXAppLabel
