#pragma once
// Where the picture library lives on disk.
//
// Layout under the library folder (Windows paths, as everywhere in the API):
//
//   <library>\                     the library folder
//     <kind>\Library.db            the item store of one kind ("Label" for signboards)
//     <kind>\Pictures\             the item pictures of that kind, named as the store records them
//     packs\                       overlay pictures shipped beside the library (Camera.png, ...)
//
// so "<kind>\Pictures\..\..\packs\" names the packs folder, as callers compose it from the
// picture folder.
//
// The library folder is, in this order of precedence: the folder given to SetLibraryFolder; the
// environment variable KORAX_LIBRARY_DIR (read once, at the first use without a folder set; a
// native path "/..." or a Windows path); the folder "SignboardLibrary" in the program's folder of
// the user's data ($XDG_DATA_HOME/<program>, else ~/.local/share/<program>, <program> being the
// executable's file name), or in the current folder when neither is set.

#include "platform/cstring.h"
#include "resource-manager/export.h"

namespace KORAXResourceManager {

// Sets the library folder for the process. Relative paths are taken from the current directory;
// trailing separators are dropped. An empty path returns to the environment or the default.
KORAX_RM_API void SetLibraryFolder(const CString& folder);
// The library folder as a full Windows path without a trailing separator.
KORAX_RM_API CString GetLibraryFolder();

// "<library>\<kind>" and "<library>\<kind>\Pictures", without trailing separators. The kind is
// not checked here; CDBResource refuses kinds that are not a plain folder name.
KORAX_RM_API CString GetKindFolder(const CString& kind);
KORAX_RM_API CString GetPictureFolder(const CString& kind);
// "<library>\<kind>\Library.db".
KORAX_RM_API CString GetStorePath(const CString& kind);

}  // namespace KORAXResourceManager
