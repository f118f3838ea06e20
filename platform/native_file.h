#pragma once
// Whole-file reads and atomic whole-file replacement on native (Linux) paths. The Windows-path
// functions of the platform map their paths with ToNativePath and come here.

#include <cstdint>
#include <string>
#include <string_view>

// Identifies one version of a file's content: a file replaced by rename gets a new inode, a file
// rewritten in place a new size or modification time.
struct NativeFileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t mtimeSeconds = 0;
    int64_t mtimeNanoseconds = 0;
    friend bool operator==(const NativeFileStamp&, const NativeFileStamp&) = default;
};

// The stamp of a regular file (symbolic links followed); false when there is none.
bool StatNativeFile(const std::string& nativePath, NativeFileStamp& stamp);
// Reads a regular file whole; the stamp, when given, describes exactly the bytes read.
bool ReadNativeFile(const std::string& nativePath, std::string& bytes, NativeFileStamp* stamp = nullptr);
// Writes the bytes to a new file beside the target, flushes it to disk and renames it over the
// target, so readers see either the old or the new content, never a mix. An existing target
// keeps its permission bits; a symbolic link is followed and its target replaced. The folder
// must exist. On failure nothing beside the target is left behind. The stamp, when given,
// describes the file now at the target.
bool WriteNativeFileAtomically(const std::string& nativePath, std::string_view bytes,
                               NativeFileStamp* stamp = nullptr);
