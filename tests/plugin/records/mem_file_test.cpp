// The memory file behaviour the record buffers rely on.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/files.h"

namespace {

TEST(MemFile, GrowsInMultiplesOfTheGrowStep) {
    CMemFile file(1024);
    // No memory is taken before the first write.
    EXPECT_EQ(file.GetBufferSize(), 0u);
    const std::vector<unsigned char> kilobyte(1024, 0x5A);
    file.Write(kilobyte.data(), 1);
    EXPECT_EQ(file.GetBufferSize(), 1024u);
    file.Write(kilobyte.data(), 1023);
    // 1 + 1023 fills the block exactly, which must not take another step; the next byte does.
    EXPECT_EQ(file.GetBufferSize(), 1024u);
    file.Write(kilobyte.data(), 1);
    EXPECT_EQ(file.GetBufferSize(), 2048u);
    file.Write(kilobyte.data(), 1024);
    file.Write(kilobyte.data(), 1024);
    EXPECT_EQ(file.GetBufferSize(), 4096u);
    // 1 + 1023 + 1 + 1024 + 1024 = 3073 bytes, which need four steps of 1024. Length counts
    // written bytes, buffer size the memory held.
    EXPECT_EQ(file.GetLength(), 3073u);

    CMemFile odd(100);
    odd.Write(kilobyte.data(), 250);
    // 250 is rounded up to three steps of 100.
    EXPECT_EQ(odd.GetBufferSize(), 300u);
}

TEST(MemFile, ReadReturnsWhatRemainsAndAdvances) {
    CMemFile file;
    file.Write("abcdef", 6);
    EXPECT_EQ(file.GetPosition(), 6u);
    EXPECT_EQ(file.Seek(2, CFile::begin), 2u);
    char out[8] = {};
    EXPECT_EQ(file.Read(out, 3), 3u);
    EXPECT_EQ(std::string(out, 3), "cde");
    EXPECT_EQ(file.Read(out, 8), 1u);
    EXPECT_EQ(out[0], 'f');
    EXPECT_EQ(file.Read(out, 8), 0u);
    file.Seek(10, CFile::begin);
    EXPECT_EQ(file.Read(out, 8), 0u);  // past the end
}

TEST(MemFile, SeeksFromEachOriginAndRefusesNegativePositions) {
    CMemFile file;
    file.Write("0123456789", 10);
    EXPECT_EQ(file.Seek(3, CFile::begin), 3u);
    EXPECT_EQ(file.Seek(4, CFile::current), 7u);
    EXPECT_EQ(file.Seek(-2, CFile::current), 5u);
    EXPECT_EQ(file.Seek(-1, CFile::end), 9u);
    // A position past the end is allowed and does not lengthen the file.
    EXPECT_EQ(file.Seek(5, CFile::end), 15u);
    try {
        // 15 - 16 would be -1. The refused seek has to leave the position at 15.
        file.Seek(-16, CFile::current);
        FAIL() << "no exception";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::badSeek);
    }
    EXPECT_EQ(file.GetPosition(), 15u);
    // 15 + INT64_MAX does not fit in int64_t, so the overflow has to be caught rather than wrap to
    // some position.
    EXPECT_THROW(file.Seek(INT64_MAX, CFile::current), CFileException);
}

TEST(MemFile, WritingPastTheEndFillsTheGapWithZeros) {
    CMemFile file;
    file.Write("ab", 2);
    file.Seek(5, CFile::begin);
    file.Write("z", 1);
    ASSERT_EQ(file.GetLength(), 6u);
    // Compared with memcmp because a C string comparison would stop at the first zero of the gap,
    // bytes 2 to 4.
    EXPECT_EQ(std::memcmp(file.Data(), "ab\0\0\0z", 6), 0);
    file.Seek(1, CFile::begin);
    file.Write("XY", 2);  // overwrites in place
    EXPECT_EQ(file.GetLength(), 6u);
    EXPECT_EQ(std::memcmp(file.Data(), "aXY\0\0z", 6), 0);
}

TEST(MemFile, DetachHandsTheBytesOverAndLeavesAnEmptyFile) {
    CMemFile file;
    // Nothing was written, so there is no block to hand over.
    EXPECT_EQ(file.Detach(), nullptr);
    file.Write("hello", 5);
    unsigned char* bytes = file.Detach();
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::memcmp(bytes, "hello", 5), 0);
    // The caller owns the block now. Releasing it with free means the file has to allocate with
    // malloc or realloc, not new.
    std::free(bytes);
    EXPECT_EQ(file.GetLength(), 0u);
    EXPECT_EQ(file.GetPosition(), 0u);
    file.Write("x", 1);  // usable again
    EXPECT_EQ(file.GetLength(), 1u);
}

TEST(MemFile, FailedGrowthRaisesTheMemoryException) {
    CMemFile fixed(0);  // no grow step: it cannot grow at all
    EXPECT_THROW(fixed.Write("a", 1), CMemoryException);

    CMemFile file;
    file.Write("a", 1);
    // The seek itself takes no memory and succeeds; the failure comes with the write, which has to
    // leave the length at 1.
    file.Seek(int64_t{1} << 62, CFile::begin);
    EXPECT_THROW(file.Write("b", 1), CMemoryException);
    EXPECT_EQ(file.GetLength(), 1u);
    EXPECT_FALSE(CMemoryException().GetErrorMessage().IsEmpty());
}

TEST(MemFile, SetLengthTruncatesOrZeroExtends) {
    CMemFile file;
    file.Write("abcdef", 6);
    file.SetLength(2);
    EXPECT_EQ(file.GetLength(), 2u);
    // The position was 6, beyond the new end, and is pulled back to it.
    EXPECT_EQ(file.GetPosition(), 2u);
    file.SetLength(4);
    // Bytes 2 and 3 held c and d before the cut; extending has to clear them, not bring them back.
    EXPECT_EQ(std::memcmp(file.Data(), "ab\0\0", 4), 0);
}

}  // namespace
