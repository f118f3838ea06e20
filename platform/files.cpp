/*
 * Implements disk files on POSIX descriptors and memory files on a malloc'd array behind one set
 * of virtual methods, and turns errno values into the exceptions both can raise. A disk file holds
 * a descriptor from a successful Open until Close or Abort, and its I/O methods refuse to run
 * without one. A memory file needs no Open: its first write allocates the array, and position,
 * length and capacity are tracked separately, with length never above capacity. Failures in disk
 * I/O pass through one errno-to-cause mapping, so callers see the same causes whichever call
 * failed.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/paths.h"

namespace {

// No memory file grows beyond this; a larger request is a runaway position, not data.
constexpr uint64_t kMaxMemFileLength = uint64_t{1} << 40;

// The default branch serves genericException as well as numbers outside the enum, since the cause
// is stored as a plain int.
const char16_t* CauseText(int cause) {
    switch (cause) {
        case CFileException::none:
            return u"No error occurred.";
        case CFileException::fileNotFound:
            return u"The file could not be located.";
        case CFileException::badPath:
            return u"All or part of the path is invalid.";
        case CFileException::tooManyOpenFiles:
            return u"The permitted number of open files was exceeded.";
        case CFileException::accessDenied:
            return u"The file could not be accessed.";
        case CFileException::invalidFile:
            return u"There was an attempt to use an invalid file handle.";
        case CFileException::removeCurrentDir:
            return u"The current working directory cannot be removed.";
        case CFileException::directoryFull:
            return u"There are no more directory entries.";
        case CFileException::badSeek:
            return u"There was an error trying to set the file pointer.";
        case CFileException::hardIO:
            return u"There was a hardware error.";
        case CFileException::sharingViolation:
            return u"The file is in use by another process.";
        case CFileException::lockViolation:
            return u"There was an attempt to lock a region that was already locked.";
        case CFileException::diskFull:
            return u"The disk is full.";
        case CFileException::endOfFile:
            return u"The end of file was reached.";
        default:
            return u"An unspecified error occurred.";
    }
}

}  // namespace

CString CMemoryException::GetErrorMessage() const {
    return CString(u"Out of memory.");
}

// Several errno values share one cause, so the mapping cannot be reversed; callers store the errno
// beside the cause to keep the detail. An unlisted value such as ENOMEM becomes genericException.
int CFileException::OsErrorToCause(int osError) noexcept {
    switch (osError) {
        case 0:
            return none;
        case ENOENT:
            return fileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return badPath;
        case EMFILE:
        case ENFILE:
            return tooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EROFS:
        case EEXIST:
            return accessDenied;
        case EBADF:
            return invalidFile;
        case EBUSY:
        case ETXTBSY:
            return sharingViolation;
        case EINVAL:
        case ESPIPE:
        case EOVERFLOW:
            return badSeek;
        case EIO:
            return hardIO;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return diskFull;
        default:
            return genericException;
    }
}

CString CFileException::GetErrorMessage() const {
    CString text(CauseText(m_cause));
    if (!m_strFileName.IsEmpty()) {
        text += u" (";
        text += m_strFileName;
        text += u")";
    }
    return text;
}

// ---- CFile ------------------------------------------------------------------------------------

CFile::CFile(const char16_t* fileName, unsigned openFlags) {
    CFileException error;
    // The destructor does not run when a constructor throws. Nothing leaks, because a failed Open
    // leaves no descriptor behind.
    if (!Open(fileName, openFlags, &error)) throw error;
}

CFile::~CFile() {
    // A virtual call in a destructor binds to this class's own version, so this closes the
    // descriptor even when a derived class overrides Abort.
    Abort();
}

bool CFile::Open(const char16_t* fileName, unsigned openFlags, CFileException* error) {
    Abort();
    const CString windowsPath(fileName);
    // Returns false so that each failing path can report and leave in one statement; the error
    // object is optional.
    auto fail = [&](int osError, int cause) {
        if (error) *error = CFileException(cause, osError, windowsPath);
        return false;
    };
    if (windowsPath.IsEmpty()) return fail(ENOENT, CFileException::badPath);

    int flags = O_CLOEXEC;
    // The access mode is a two-bit number, not separate flags: 0, 1 and 2 are valid and 3 falls to
    // the default. The share bits are not consulted.
    switch (openFlags & 3u) {
        case modeRead:
            flags |= O_RDONLY;
            break;
        case modeWrite:
            flags |= O_WRONLY;
            break;
        case modeReadWrite:
            flags |= O_RDWR;
            break;
        default:
            return fail(EINVAL, CFileException::genericException);
    }
    if (openFlags & modeCreate) {
        flags |= O_CREAT;
        if (!(openFlags & modeNoTruncate)) flags |= O_TRUNC;
    }

    const std::string nativePath = ToNativePath(windowsPath.View());
    int fd;
    do {
        fd = ::open(nativePath.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // errno is copied at once, before later calls can overwrite it.
        const int osError = errno;
        return fail(osError, CFileException::OsErrorToCause(osError));
    }
    // A folder opens on Linux but never as a file on Windows.
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        // Opening a folder for writing already fails in open with EISDIR, so both routes end in
        // accessDenied.
        return fail(EISDIR, CFileException::accessDenied);
    }
    // The members are set only after the last check, so a failed Open leaves the object closed
    // with an empty path.
    handle_ = fd;
    path_ = windowsPath;
    return true;
}

void CFile::ThrowOsError(int osError) const {
    throw CFileException(CFileException::OsErrorToCause(osError), osError, path_);
}

void CFile::RequireOpen() const {
    if (handle_ < 0) throw CFileException(CFileException::invalidFile, EBADF, path_);
}

uint32_t CFile::Read(void* buffer, uint32_t count) {
    RequireOpen();
    auto* out = static_cast<unsigned char*>(buffer);
    uint32_t done = 0;
    // One read may deliver less than asked before the end of the file: for a count of 100 it can
    // return 60, and the next pass asks for the other 40. An error after a partial read throws,
    // and the partial count is lost.
    while (done < count) {
        const ssize_t got = ::read(handle_, out + done, count - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            ThrowOsError(errno);
        }
        if (got == 0) break;
        done += static_cast<uint32_t>(got);
    }
    return done;
}

void CFile::Write(const void* buffer, uint32_t count) {
    RequireOpen();
    const auto* in = static_cast<const unsigned char*>(buffer);
    uint32_t done = 0;
    while (done < count) {
        const ssize_t put = ::write(handle_, in + done, count - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            ThrowOsError(errno);
        }
        // A write that accepts nothing would loop forever, so it is raised as diskFull.
        if (put == 0) ThrowOsError(ENOSPC);
        done += static_cast<uint32_t>(put);
    }
}

uint64_t CFile::Seek(int64_t offset, unsigned from) {
    RequireOpen();
    int whence;
    switch (from) {
        case begin:
            whence = SEEK_SET;
            break;
        case current:
            whence = SEEK_CUR;
            break;
        case end:
            whence = SEEK_END;
            break;
        default:
            throw CFileException(CFileException::badSeek, EINVAL, path_);
    }
    const off_t position = ::lseek(handle_, static_cast<off_t>(offset), whence);
    if (position < 0) ThrowOsError(errno);
    return static_cast<uint64_t>(position);
}

uint64_t CFile::GetPosition() const {
    RequireOpen();
    // Moving by zero from the current position reports it without changing it.
    const off_t position = ::lseek(handle_, 0, SEEK_CUR);
    if (position < 0) ThrowOsError(errno);
    return static_cast<uint64_t>(position);
}

uint64_t CFile::GetLength() const {
    RequireOpen();
    struct stat info {};
    if (::fstat(handle_, &info) != 0) ThrowOsError(errno);
    return static_cast<uint64_t>(info.st_size);
}

void CFile::SetLength(uint64_t newLength) {
    RequireOpen();
    // off_t is signed, so a larger value would turn negative in the cast below.
    if (newLength > static_cast<uint64_t>(INT64_MAX)) ThrowOsError(EFBIG);
    // The file position stays where it was, unlike in CMemFile::SetLength, which pulls it back to
    // the new end.
    if (::ftruncate(handle_, static_cast<off_t>(newLength)) != 0) ThrowOsError(errno);
}

void CFile::Flush() {
    RequireOpen();
    // fsync answers EINVAL for descriptors that cannot be synchronised, such as pipes; that is not
    // treated as a failure.
    if (::fsync(handle_) != 0 && errno != EINVAL) ThrowOsError(errno);
}

void CFile::Close() {
    if (handle_ < 0) return;
    const int fd = handle_;
    // Cleared before closing, so that after a throw the destructor does not close a number the
    // system may have given to another file.
    handle_ = -1;
    // The descriptor is gone even when close reports an error, so it is never retried.
    if (::close(fd) != 0 && errno != EINTR) {
        const int osError = errno;
        // Built before path_ is emptied, so the exception still names the file.
        CFileException error(CFileException::OsErrorToCause(osError), osError, path_);
        path_.Empty();
        throw error;
    }
    path_.Empty();
}

void CFile::Abort() {
    if (handle_ >= 0) ::close(handle_);
    handle_ = -1;
    path_.Empty();
}

// ---- CMemFile ---------------------------------------------------------------------------------

CMemFile::~CMemFile() {
    std::free(buffer_);
}

bool CMemFile::Open(const char16_t* fileName, unsigned, CFileException* error) {
    if (error) *error = CFileException(CFileException::invalidFile, 0, CString(fileName));
    return false;
}

uint32_t CMemFile::Read(void* buffer, uint32_t count) {
    // Seeking may leave the position beyond the length, where the unsigned subtraction below would
    // wrap. With length 10, position 8 and count 5, two bytes are copied.
    if (count == 0 || position_ >= length_) return 0;
    const uint64_t available = length_ - position_;
    const uint32_t n = available < count ? static_cast<uint32_t>(available) : count;
    std::memcpy(buffer, buffer_ + position_, n);
    position_ += n;
    return n;
}

void CMemFile::Write(const void* buffer, uint32_t count) {
    if (count == 0) return;
    const uint64_t newEnd = position_ + count;  // position_ stays below 2^63, so no wrap
    // Growth comes before any change to the contents, so a failed allocation leaves bytes,
    // position and length as they were.
    if (newEnd > capacity_) GrowFile(newEnd);
    // With length 4, position 10 and 3 bytes to write, bytes 4 to 9 are zeroed, the data lands at
    // 10 to 12 and the length becomes 13.
    if (position_ > length_) std::memset(buffer_ + length_, 0, position_ - length_);
    std::memcpy(buffer_ + position_, buffer, count);
    position_ = newEnd;
    if (newEnd > length_) length_ = newEnd;
}

uint64_t CMemFile::Seek(int64_t offset, unsigned from) {
    int64_t base;
    switch (from) {
        case begin:
            base = 0;
            break;
        case current:
            base = static_cast<int64_t>(position_);
            break;
        case end:
            base = static_cast<int64_t>(length_);
            break;
        default:
            throw CFileException(CFileException::badSeek, EINVAL);
    }
    int64_t target;
    // The sum is checked for signed overflow before it is used, and position_ changes only when
    // the target is valid.
    if (__builtin_add_overflow(base, offset, &target) || target < 0)
        throw CFileException(CFileException::badSeek, EINVAL);
    position_ = static_cast<uint64_t>(target);
    return position_;
}

void CMemFile::SetLength(uint64_t newLength) {
    if (newLength > capacity_) GrowFile(newLength);
    // Shrinking keeps the array and its old bytes, so a later extension must zero them or they
    // would reappear.
    if (newLength > length_) std::memset(buffer_ + length_, 0, newLength - length_);
    length_ = newLength;
    if (position_ > length_) position_ = length_;
}

void CMemFile::GrowFile(uint64_t newLength) {
    if (newLength <= capacity_) return;
    // A zero step would divide by zero below, and the length limit keeps the rounding sum from
    // overflowing.
    if (growBytes_ == 0 || newLength > kMaxMemFileLength) throw CMemoryException();
    // Rounds up to whole steps: with a step of 1024, a length of 1500 gives 2 steps and a capacity
    // of 2048.
    const uint64_t steps = (newLength + growBytes_ - 1) / growBytes_;
    const uint64_t newCapacity = steps * growBytes_;
    void* grown = std::realloc(buffer_, static_cast<size_t>(newCapacity));
    // A failed realloc leaves the old block allocated, so buffer_ is replaced only after this
    // check and the contents survive the throw.
    if (!grown) throw CMemoryException();
    buffer_ = static_cast<unsigned char*>(grown);
    capacity_ = static_cast<size_t>(newCapacity);
}

void CMemFile::Close() {
    // Detach resets the members first; the grow step is kept, so the file can be written again.
    std::free(Detach());
}

unsigned char* CMemFile::Detach() noexcept {
    unsigned char* bytes = buffer_;
    buffer_ = nullptr;
    capacity_ = 0;
    length_ = 0;
    position_ = 0;
    return bytes;
}
