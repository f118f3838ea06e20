#pragma once
// Names of the files in a picture folder. A stored name is one plain file name: every path the
// library composes from it stays inside the picture folder.

#include "platform/cstring.h"
#include "resource-manager/export.h"

namespace KORAXResourceManager {

// True for one plain file name: not empty, not "." or "..", no separator ("\" or "/"), no drive
// or stream colon, no control character and none of the characters Windows forbids in names
// (< > " | ? *), and no trailing dot or blank (Windows would drop them, so the name would not be
// the file's).
KORAX_RM_API bool IsSafePictureName(const CString& name);

// The last component of a Windows or native path ("Z:\a\b.png" -> "b.png"); empty when the path
// ends with a separator.
KORAX_RM_API CString FileNameOfPath(const CString& path);

// The name a picture gets in the folder: "<id>-<file name of the source>", where characters that
// may not appear in a file name are replaced by "_". When `attempt` is above 1, " (<attempt>)" is
// put before the extension so that a free name can be found. Ids of the store are never reused,
// so a picture of a removed item is never mistaken for a later item's. Empty when the source
// path has no file name.
KORAX_RM_API CString MakeStoredPictureName(int itemId, const CString& sourcePath, int attempt = 1);

}  // namespace KORAXResourceManager
