#pragma once
// Bringing a picture file into the program as a signboard picture: the user picks a file, it is
// checked (24- or 32-bit colour only) and written as a 32-bit PNG working copy in the temporary
// folder.

#include "platform/cstring.h"

class CWnd;

namespace KORAXAppLabel {

// Asks for a picture file with `parent` as owner, checks it and writes its working copy
// (temporary folder + "\" + the file's title + ".png"). True with `workingPath` set when a
// picture was accepted and written; the copy then belongs to the caller, who deletes it.
// `itemName` is set to the title with "_" and "." made "-" as soon as a file was picked, also
// when it is then refused. False when the user cancelled (no message) or the picture was refused
// (its message has been shown).
bool SelectAndImportPicture(CWnd* parent, CString& workingPath, CString& itemName);

}  // namespace KORAXAppLabel
