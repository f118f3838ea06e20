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
// a relative path is relative to the process's current directory. Existing components are
// matched without regard to case; components that do not exist keep the case given.
std::string ToNativePath(std::u16string_view windowsPath);
// "/tmp/a.png" -> "Z:\tmp\a.png".
CString FromNativePath(std::string_view nativePath);

// Resolves "." and ".." components and doubled separators of a Windows path without touching
// the disk (PathCanonicalize). ".." never climbs above the drive or the root.
CString CanonicalizePath(std::u16string_view windowsPath);

// The temporary folder in Windows form with a trailing "\" (GetTempPath), e.g. "Z:\tmp\".
// It follows TMPDIR when that is set.
CString GetTempFolder();
// Creates a new empty file "<folder>\<prefix(3 chars)><hex>.tmp" that did not exist before and
// returns its Windows path (GetTempFileName with 0 as the unique number); empty on failure.
CString CreateUniqueTempFile(std::u16string_view folder, std::u16string_view prefix);

bool PathFileExists(std::u16string_view windowsPath);
bool IsDirectory(std::u16string_view windowsPath);
bool CreateDirectoryPath(std::u16string_view windowsPath);  // creates every missing parent
bool DeleteFilePath(std::u16string_view windowsPath);
bool CopyFilePath(std::u16string_view from, std::u16string_view to, bool failIfExists);
// Replaces the target atomically when both are in one folder.
bool MoveFilePath(std::u16string_view from, std::u16string_view to);
