#pragma once
// Windows paths at the plug-in's side, native paths at the file system's side.
//
// Drive Z: is the native root "/", "\" separates components, and a component that does not
// exist with its exact case is looked up case-insensitively among its siblings, as a Windows
// file system would find it. Every file operation of the platform goes through ToNativePath.

#include <string>
#include <string_view>

#include "platform/cstring.h"

// "Z:\tmp\a.png" -> "/tmp/a.png"; "\tmp\a.png" (rooted, current drive) -> "/tmp/a.png";
// a relative path (also "Z:a.png") is relative to the process's current directory. There is one
// drive: every letter names the native root. "\" and "/" both separate, doubled separators count
// once, "." and ".." are resolved by the name alone (as Windows does) and the path ends at its
// first NUL. A trailing separator is kept. Existing components are matched without regard to
// case (an exact match first); components that do not exist keep the case given.
std::string ToNativePath(std::u16string_view windowsPath);
// "/tmp/a.png" -> "Z:\tmp\a.png".
CString FromNativePath(std::string_view nativePath);

// Resolves "." and ".." components and doubled separators of a Windows path without touching
// the disk (PathCanonicalize). Only "\" separates here ("/" is an ordinary character, as it is
// to PathCanonicalize); a leading "\\" (UNC) is kept. ".." never climbs above the drive, the root
// or the start of a relative path. A trailing "\" after a named component is kept.
CString CanonicalizePath(std::u16string_view windowsPath);

// The temporary folder in Windows form with a trailing "\" (GetTempPath), e.g. "Z:\tmp\".
// It follows TMPDIR when that is set.
CString GetTempFolder();
// A folder of this process's own in the temporary folder, with a trailing "\", e.g.
// "Z:\tmp\korax-1234-0f3a9c2e\": made with owner-only rights by a create that fails on any
// existing name or link, so no other user can plant or read a file in it. Made on first use and
// again when it was removed or the temporary folder changed; empty when it cannot be made.
CString GetPrivateTempFolder();
// Removes the private folders that processes now gone left in the temporary folder (a crash, a
// kill): only real folders of this user named as GetPrivateTempFolder names them, whose process
// no longer runs; nothing in them is followed through a link. Returns how many went.
size_t RemoveStalePrivateTempFolders();
// Removes the private folder when it is empty (its files were deleted), so that nothing of the
// process stays behind; a later GetPrivateTempFolder makes a new one.
void ReleasePrivateTempFolder();
// Creates a new empty file "<folder>\<prefix(3 chars)><hex>.tmp" that did not exist before and
// returns its Windows path (GetTempFileName with 0 as the unique number): the folder as given,
// a "\" if it has none at its end, then the name; the number is 1 to 4 upper-case hexadecimal
// digits. The file is readable by its owner only. Empty when the file cannot be created.
CString CreateUniqueTempFile(std::u16string_view folder, std::u16string_view prefix);

// True for a relative path that stays inside the folder it is taken from: not empty, no leading
// separator, no drive or stream colon, no ".." component.
bool IsContainedRelativePath(std::u16string_view path);

bool PathFileExists(std::u16string_view windowsPath);
bool IsDirectory(std::u16string_view windowsPath);
// Creates every missing folder of the path; true when the folder exists afterwards.
bool CreateDirectoryPath(std::u16string_view windowsPath);
bool DeleteFilePath(std::u16string_view windowsPath);
// The copy is written beside the target and renamed over it, so a failed copy leaves the old
// target whole.
bool CopyFilePath(std::u16string_view from, std::u16string_view to, bool failIfExists);
// Replaces an existing target; atomically within one file system, by copy and delete across them.
bool MoveFilePath(std::u16string_view from, std::u16string_view to);
