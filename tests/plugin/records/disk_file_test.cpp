// CFile and CDataFile on real files in a temporary folder of the test's own.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files.h"
#include "platform/paths.h"
#include "plugin/records/data_file.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace {

// Each test works in a fresh folder. Files are prepared and checked with plain streams and
// helpers, so an error in CFile cannot hide itself by being on both sides of a check.
class DiskFile : public testing::Test {
  protected:
    // The Windows path of a file in the folder, as the plug-in spells paths.
    CString WindowsPath(const std::string& name) const { return FromNativePath(folder_ + "/" + name); }
    std::string Contents(const std::string& name) const {
        return korax::test::ReadText(folder_ + "/" + name);
    }
    void Put(const std::string& name, const std::string& bytes) const {
        // The stream is a temporary that closes at the end of the statement, so the bytes are on
        // disk when Put returns.
        std::ofstream(folder_ + "/" + name, std::ios::binary) << bytes;
    }

    // Must stay declared before folder_, which is initialised from it.
    korax::test::TempFolder temp_{"records"};
    const std::string folder_ = temp_.Native();
};

TEST_F(DiskFile, WritesReadsAndSeeksOnDisk) {
    {
        CFile file(WindowsPath("a.bin"), CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary);
        EXPECT_TRUE(file.IsOpen());
        file.Write("hello world", 11);
        EXPECT_EQ(file.GetLength(), 11u);
        EXPECT_EQ(file.GetPosition(), 11u);
        // Five bytes back from the end of eleven gives position 6, the start of "world".
        EXPECT_EQ(file.Seek(-5, CFile::end), 6u);
        char out[16] = {};
        EXPECT_EQ(file.Read(out, sizeof out), 5u);  // only what remains
        EXPECT_EQ(std::string(out, 5), "world");
        EXPECT_EQ(file.Read(out, sizeof out), 0u);
        EXPECT_EQ(file.SeekToBegin(), 0u);
        EXPECT_EQ(file.Read(out, 5), 5u);
        EXPECT_EQ(std::string(out, 5), "hello");
        // Cuts the file from eleven bytes to four, which leaves "hell" on disk.
        file.SetLength(4);
        EXPECT_EQ(file.GetLength(), 4u);
        file.Close();
        EXPECT_FALSE(file.IsOpen());
        file.Close();  // a second close does nothing
    }
    EXPECT_EQ(Contents("a.bin"), "hell");
}

TEST_F(DiskFile, CreateTruncatesUnlessNoTruncate) {
    Put("keep.bin", "old contents");
    Put("wipe.bin", "old contents");
    {
        // Without truncation the twelve old bytes stay and writing starts at the beginning: "new"
        // replaces "old" and gives "new contents". The inner block ends both files before their
        // contents are read.
        CFile keep(WindowsPath("keep.bin"), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
        EXPECT_EQ(keep.GetLength(), 12u);
        keep.Write("new", 3);
        CFile wipe(WindowsPath("wipe.bin"), CFile::modeCreate | CFile::modeWrite);
        EXPECT_EQ(wipe.GetLength(), 0u);
        wipe.Write("new", 3);
    }
    EXPECT_EQ(Contents("keep.bin"), "new contents");
    EXPECT_EQ(Contents("wipe.bin"), "new");
}

TEST_F(DiskFile, FailuresCarryTheirCause) {
    // The same file and error objects go through several failed opens, so each failure must leave
    // the file closed and overwrite the earlier cause.
    CFile file;
    CFileException error;
    EXPECT_FALSE(file.Open(WindowsPath("missing.bin"), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_TRUE(error.m_strFileName == WindowsPath("missing.bin"));
    EXPECT_FALSE(error.GetErrorMessage().IsEmpty());

    // The path exists but is a folder, which is reported as denied access and not as a file that
    // was not found.
    std::filesystem::create_directory(folder_ + "/folder");
    EXPECT_FALSE(file.Open(WindowsPath("folder"), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::accessDenied);
    EXPECT_FALSE(file.Open(u"", CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::badPath);

    try {
        // The constructor has no error argument, so it throws what Open would have reported.
        CFile thrown(WindowsPath("missing.bin"), CFile::modeRead);
        FAIL() << "no exception";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    }

    char byte = 0;
    try {
        // Every Open on this object has failed, so it has no file to read from.
        file.Read(&byte, 1);
        FAIL() << "no exception";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::invalidFile);
    }

    Put("ro.bin", "x");
    CFile readOnly(WindowsPath("ro.bin"), CFile::modeRead);
    EXPECT_THROW(readOnly.Write("y", 1), CFileException);
}

TEST_F(DiskFile, FindsAFileWhoseNameDiffersInCase) {
    Put("Picture.PNG", "png bytes");
    // Windows names ignore case but the disk here may not, so the lookup must match "picture.png"
    // to "Picture.PNG". The length of 9 proves that the right file was opened.
    CFile file(WindowsPath("picture.png"), CFile::modeRead);
    EXPECT_EQ(file.GetLength(), 9u);
}

TEST_F(DiskFile, DataFileReportsFailureAsFalse) {
    CDataFile file;
    char out[8] = {};
    EXPECT_FALSE(file.WriteBlock("abc", 3));  // not open
    EXPECT_FALSE(file.ReadBlock(out, 1));

    ASSERT_TRUE(
        file.Open(WindowsPath("pic.png"), CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary));
    // The hex escape ends at P, which is no hex digit, so the literal is exactly four bytes.
    EXPECT_TRUE(file.WriteBlock("\x89PNG", 4));
    file.SeekToBegin();
    EXPECT_TRUE(file.ReadBlock(out, 4));
    EXPECT_EQ(std::string(out, 4), "\x89PNG");
    file.SeekToBegin();
    // A block counts as read only when it is complete, unlike CFile::Read, which returns the
    // shorter count.
    EXPECT_FALSE(file.ReadBlock(out, 5));  // only four bytes there
    file.Close();
    EXPECT_EQ(Contents("pic.png"), "\x89PNG");
}

}  // namespace
