#pragma once
// Whole-file reads and atomic whole-file replacement on native (Linux) paths. The Windows-path
// functions of the platform map their paths with ToNativePath and come here.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
// No reader of the platform takes in more than this from one file: no real settings file,
// picture or library comes near it, and a link to an endless device stops here.
inline constexpr size_t kNativeReadLimit = size_t{512} << 20;

// Reads a regular file whole, at most `limit` bytes; anything else (a directory, a FIFO, a
// device, a larger file) is refused without blocking. Returns an empty text on success, else
// why not, worded to follow the file's name ("is a directory", "is larger than ... bytes", ...).
// The stamp, when given, describes exactly the bytes read.
std::string ReadRegularFile(const std::string& nativePath, size_t limit, std::string& bytes,
                            NativeFileStamp* stamp = nullptr);
// "is larger than <limit> bytes", as ReadRegularFile words it.
std::string TooLargeText(size_t limit);

// A regular file read in pieces, with ReadRegularFile's checks and wording, for input too large to
// hold whole beside what is made of it.
class RegularFileReader {
  public:
    RegularFileReader() = default;
    RegularFileReader(const RegularFileReader&) = delete;
    RegularFileReader& operator=(const RegularFileReader&) = delete;
    ~RegularFileReader();

    // An empty text when the file is open, else why not.
    std::string Open(const std::string& nativePath, size_t limit);
    // Up to `size` bytes; 0 at the end or on failure, which Error() then says.
    size_t Read(char* into, size_t size);
    const std::string& Error() const { return error_; }
    uint64_t Size() const { return size_; }  // as the file was when it was opened
    uint64_t Done() const { return done_; }  // the bytes read so far

  private:
    int fd_ = -1;
    size_t limit_ = 0;
    uint64_t size_ = 0;
    size_t done_ = 0;
    std::string error_;
};

// ReadRegularFile with the platform's limit, as a success value.
bool ReadNativeFile(const std::string& nativePath, std::string& bytes, NativeFileStamp* stamp = nullptr);
// Writes the bytes to a new file beside the target, flushes it to disk, renames it over the
// target and syncs the folder, so readers see either the old or the new content, never a mix,
// and the new one survives a power cut once the call returned. An existing target
// keeps its permission bits; a symbolic link is followed and its target replaced. The folder
// must exist. On failure nothing beside the target is left behind. The stamp, when given,
// describes the file now at the target.
// The file beside the target is named "<target>.~<process id>-<8 hex digits>.tmp".
bool WriteNativeFileAtomically(const std::string& nativePath, std::string_view bytes,
                               NativeFileStamp* stamp = nullptr);
// Removes what a killed writer left beside the file: temporary files of WriteNativeFileAtomically
// whose writing process is gone (or is this one, which has none open). Returns how many.
size_t RemoveStaleWriteTemporaries(const std::string& nativePath);
// Whether a file name is a temporary of WriteNativeFileAtomically whose writer is gone.
bool IsStaleWriteTemporaryName(std::string_view fileName);

// "<target>.~<this process's id>-<8 random hex digits><suffix>": a file on its way to `target`
// whose writer a later process can tell from the name.
std::string MakeWriterTemporaryName(const std::string& target, std::string_view suffix);
// Whether `fileName` is such a name with `suffix` whose writer is gone (or is this process,
// which keeps none open between its calls).
bool IsStaleWriterTemporaryName(std::string_view fileName, std::string_view suffix);
// Removes the files of the folder so named whose writer is gone (a link is removed, never
// followed); returns how many.
size_t RemoveStaleWriterTemporaries(const std::string& nativeFolder, std::string_view suffix);
// Whether no process of that id runs (a process of another user counts as running).
bool IsProcessGone(long pid);

// Creates a new file (never an existing name, never through a link) holding the bytes, without
// syncing; callers that write many files sync them at once with SyncNativeFileSystem. On failure
// no file of the call remains and errno tells why.
bool WriteNewNativeFile(const std::string& nativePath, std::string_view bytes);
// Why a write failed, for a message: "the disk is full" for a full disk or quota, else the
// system's text for the error number.
std::string DescribeWriteError(int error);
// Flushes everything written to the file system holding the folder to disk.
bool SyncNativeFileSystem(const std::string& nativeFolder);
// The names in a folder (not "." or ".."); false when it cannot be listed.
bool ListNativeFolder(const std::string& nativeFolder, std::vector<std::string>& names);
