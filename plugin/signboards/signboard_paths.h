#pragma once
// Picture paths of signboard records. A stored record names its picture relative to the
// library's picture folder when the file lies in it, and by its full path otherwise; while a
// record is edited its picture is a full path.

#include "platform/cstring.h"

namespace KORAXAppLabel {

// Resolves "." and ".." segments, makes every "/" and doubled "\" a single "\" and drops the
// trailing separators.
CString NormalizePath(const CString& path);

// The picture as a full path: a path with a ":" is full already and comes back normalised;
// anything else is taken relative to `folder`.
CString MakeFullPicturePath(const CString& path, const CString& folder);

// The picture relative to `folder` when the folder's text occurs in the path (case-sensitive):
// what follows the folder and its separator. Otherwise the normalised path.
CString MakeRelativePicturePath(const CString& path, const CString& folder);

}  // namespace KORAXAppLabel
