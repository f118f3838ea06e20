#pragma once
// The framework's file classes: CFile over a disk file, CMemFile over a growable byte array,
// and the exceptions they raise.
//
// Exceptions are thrown by value and caught by reference (catch (const CFileException& e)).
// Sizes and positions are 64-bit; counts per call are 32-bit, as the framework's are.

#include <cstddef>
#include <cstdint>

#include "platform/cstring.h"

// Root of the framework's class tree; only the virtual destructor matters here.
class CObject {
  public:
    virtual ~CObject() = default;

  protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

class CException : public CObject {
  public:
    // A short English description, for logs and message boxes.
    virtual CString GetErrorMessage() const = 0;
};

// Raised when memory for a file (or any framework object) cannot be had.
class CMemoryException : public CException {
  public:
    CString GetErrorMessage() const override;
};

class CFileException : public CException {
  public:
    enum Cause {
        none = 0,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };

    explicit CFileException(int cause = none, int osError = 0, CString fileName = CString())
        : m_cause(cause), m_lOsError(osError), m_strFileName(static_cast<CString&&>(fileName)) {}

    // The cause for a POSIX errno value.
    static int OsErrorToCause(int osError) noexcept;

    CString GetErrorMessage() const override;

    int m_cause;
    int m_lOsError;  // the errno value behind the failure, 0 when there is none
    CString m_strFileName;
};

// A file on disk, opened by its Windows path (mapped to the native path by ToNativePath).
// Not copyable; the destructor closes the file without throwing.
class CFile : public CObject {
  public:
    enum OpenFlags : unsigned {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,      // create the file; truncates it unless modeNoTruncate
        modeNoTruncate = 0x2000,  // with modeCreate: keep an existing file's contents
        typeText = 0x4000,        // accepted and ignored: files are always binary here
        typeBinary = 0x8000,
    };
    enum SeekPosition : unsigned { begin = 0, current = 1, end = 2 };

    CFile() noexcept = default;
    // Opens at once; a failure raises CFileException.
    CFile(const char16_t* fileName, unsigned openFlags);
    ~CFile() override;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // False on failure; when error is given it receives the cause. Never throws.
    virtual bool Open(const char16_t* fileName, unsigned openFlags, CFileException* error = nullptr);
    // Returns the count read: less than count only at the end of the file.
    virtual uint32_t Read(void* buffer, uint32_t count);
    // Writes all count bytes or raises CFileException (diskFull when the disk is full).
    virtual void Write(const void* buffer, uint32_t count);
    // Returns the new position; a negative resulting position raises CFileException(badSeek).
    virtual uint64_t Seek(int64_t offset, unsigned from);
    virtual uint64_t GetPosition() const;
    virtual uint64_t GetLength() const;
    virtual void SetLength(uint64_t newLength);
    virtual void Flush();
    // Closes the file; a failing close raises CFileException. Closing a closed file does nothing.
    virtual void Close();
    // Closes without raising anything.
    virtual void Abort();

    uint64_t SeekToBegin() { return Seek(0, begin); }
    uint64_t SeekToEnd() { return Seek(0, end); }
    bool IsOpen() const noexcept { return handle_ >= 0; }
    // The Windows path the file was opened by (empty for memory files and closed files).
    const CString& GetFilePath() const noexcept { return path_; }

  private:
    [[noreturn]] void ThrowOsError(int osError) const;
    void RequireOpen() const;

    int handle_ = -1;
    CString path_;
};

// A file over a growable byte array held in memory (malloc'd, so Detach can hand it on).
// Writes grow the array in multiples of the grow step; a failed growth raises CMemoryException.
class CMemFile : public CFile {
  public:
    explicit CMemFile(unsigned growBytes = 1024) noexcept : growBytes_(growBytes) {}
    ~CMemFile() override;

    // A memory file opens no disk file: always false, with the cause invalidFile.
    bool Open(const char16_t* fileName, unsigned openFlags, CFileException* error = nullptr) override;
    // Copies min(count, length - position) bytes; 0 at or past the end.
    uint32_t Read(void* buffer, uint32_t count) override;
    // Writes at the position, growing the array as needed; a gap left by seeking past the end
    // reads as zero bytes.
    void Write(const void* buffer, uint32_t count) override;
    // Positions past the end are allowed; a negative result raises CFileException(badSeek).
    uint64_t Seek(int64_t offset, unsigned from) override;
    uint64_t GetPosition() const override { return position_; }
    uint64_t GetLength() const override { return length_; }
    void SetLength(uint64_t newLength) override;
    void Flush() override {}
    // Frees the bytes; the file is empty afterwards and may be written again.
    void Close() override;
    void Abort() override { Close(); }

    // Hands the byte array to the caller, who frees it with free(); the file is empty afterwards.
    // Null when nothing was ever allocated.
    unsigned char* Detach() noexcept;
    // The bytes in place (length GetLength()); valid until the next write or Detach.
    const unsigned char* Data() const noexcept { return buffer_; }
    // The allocated size, always a multiple of the grow step.
    size_t GetBufferSize() const noexcept { return capacity_; }

  protected:
    // Makes room for at least newLength bytes, rounding up to the grow step.
    virtual void GrowFile(uint64_t newLength);

  private:
    unsigned growBytes_;
    unsigned char* buffer_ = nullptr;
    size_t capacity_ = 0;
    uint64_t length_ = 0;
    uint64_t position_ = 0;
};
