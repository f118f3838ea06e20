#pragma once
// Profile (INI) files with the semantics of the Windows profile functions.
//
// File names are Windows paths (see paths.h); a name without a folder is taken relative to the
// current directory. Section and key names match without regard to case; the first of duplicate
// keys wins; lines before any section, comments and lines without "=" are ignored for lookup;
// values are trimmed of blanks and lose one pair of enclosing double quotes. Comments, order and
// every other line are kept byte for byte when a value is written. UTF-16 files with a BOM,
// UTF-8 files (with or without BOM) and files in the ANSI code page are read and written back in
// their own encoding; new files are UTF-8 with CRLF line ends.
//
// Every write goes to disk at once, replacing the file atomically (a new file beside it, renamed
// over it); writing a value the key already has leaves the file alone. Writing into a missing
// file creates it, but never a missing folder. Parsed files are cached and parsed again only when
// the file changed on disk (new inode, size or modification time to the nanosecond).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/cstring.h"

// GetPrivateProfileString: copies the value (or the default) into buffer, cut to bufferSize - 1
// characters, and returns the number of characters copied. Trailing blanks of the default are
// dropped; a null default is empty; a missing or unreadable file reads as the default. A null
// section or key is not used by the plug-in and returns 0 with an empty buffer.
int GetPrivateProfileString(const char16_t* section, const char16_t* key, const char16_t* defaultValue,
                            char16_t* buffer, int bufferSize, const char16_t* fileName);
// Several values of one file, each read as GetPrivateProfileString would read it, from one version
// of the file checked against the disk once (one stat, and a parse only when it changed): the
// values of one call never mix two versions of the file.
struct ProfileValueRead {
    const char16_t* section = nullptr;
    const char16_t* key = nullptr;
    const char16_t* defaultValue = nullptr;
    char16_t* buffer = nullptr;
    int bufferSize = 0;
    int length = 0;  // set: the number of characters copied
};
// version, when given, lets a caller that always asks for the same values skip them while the
// file is unchanged: on entry the version of the caller's last answer (0 for none); when the file
// is still that version the reads are left alone and the call returns false, else they are filled,
// *version is set to the file's current version and the call returns true.
bool GetPrivateProfileStrings(ProfileValueRead* reads, size_t count, const char16_t* fileName,
                              uint64_t* version = nullptr);
// True when the file is still the version an earlier GetPrivateProfileStrings answered with
// (checked against the disk as that call checks it), so its reads would be left alone.
bool IsProfileVersion(std::u16string_view fileName, uint64_t version);
// WritePrivateProfileString: a null value deletes the key (every occurrence), a null key deletes
// the section (every section of that name). False when the file cannot be written.
// All four arguments null flushes the profile cache and returns true.
// Refused (false, nothing written): a section, key or value holding a line break (CR or LF),
// and a file that is there but cannot be read (too large, not a regular file, a read that
// fails), which is left as it is rather than replaced by a text without its lines.
bool WritePrivateProfileString(const char16_t* section, const char16_t* key, const char16_t* value,
                               const char16_t* fileName);
// From now on this process keeps the file's settings to itself: its text is read once now (none
// when there is no readable file), and every later write of the process changes only that copy,
// which every read of the process sees. The file is never written by the process again. For a
// command whose options must not outlive it, and for a file that could not be read.
bool KeepProfileInMemory(const char16_t* fileName);
