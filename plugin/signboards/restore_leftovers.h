#pragma once
// What a killed process leaves of the plug-in's picture work, and its removal at the next load.
//
// A picture restored from a document is written beside its final name under a name that tells
// its writer ("<picture>.~<process id>-<8 hex digits>.part") and renamed into place; working
// copies live in the process's private temporary folder. Neither outlives its process unless
// the process is killed.

#include "platform/cstring.h"

namespace KORAXAppLabel {

// The temporary a restore of `fullName` writes before renaming it into place.
CString MakeRestoreTemporaryPath(const CString& fullName);

// Removes the restore temporaries in the signboard library's picture folder and the private
// temporary folders whose processes are gone. Files of running processes are left alone.
void RemoveCrashLeftovers();

}  // namespace KORAXAppLabel
