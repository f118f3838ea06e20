#pragma once
// Profile (INI) files with the semantics of the Windows profile functions.
//
// Section and key names match without regard to case; comments, order and other lines are kept
// when a value is written; UTF-16LE files with a BOM and UTF-8 files are read and written back in
// their own encoding (new files are UTF-8). Writes replace the file atomically. Parsed files are
// cached and re-read only when the file changed on disk (size or modification time).

#include "platform/cstring.h"

// GetPrivateProfileString: copies the value (or the default) into buffer, cut to bufferSize - 1
// characters, and returns the number of characters copied. A null section or key is not used by
// the plug-in and returns 0 with an empty buffer.
int GetPrivateProfileString(const char16_t* section, const char16_t* key, const char16_t* defaultValue,
                            char16_t* buffer, int bufferSize, const char16_t* fileName);
// WritePrivateProfileString: a null value deletes the key, a null key deletes the section.
// All four arguments null flushes the profile cache and returns true.
bool WritePrivateProfileString(const char16_t* section, const char16_t* key, const char16_t* value,
                               const char16_t* fileName);
