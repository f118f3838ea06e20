// The exported class's members without behaviour, and the virtual slot orders the host and the
// records rely on.

#include "sdk/label_proc.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "plugin/records/data_block_file.h"
#include "plugin/records/data_file.h"

namespace {

using KORAXAppLabel::CLabelProc;

// The byte offset of a virtual function in its class's table (Itanium ABI: a pointer to a
// virtual member holds 1 + that offset).
template <typename MemberPointer>
std::ptrdiff_t VtableOffset(MemberPointer member) {
    // member has to point to a virtual function; for a non-virtual one the first word is the
    // function's address and the result means nothing.
    std::ptrdiff_t raw;
    static_assert(sizeof(member) >= sizeof(raw));
    // A member pointer has a second word, the adjustment of this, so only the first is copied out.
    std::memcpy(&raw, &member, sizeof raw);
    // The first function in the table is held as 1 and gives 0; the second is held as 9 and gives
    // 8.
    return raw - 1;
}

TEST(LabelProc, ConstantsAndTheDoNothingVirtuals) {
    EXPECT_EQ(CLabelProc::GetVersion(), 20140814u);
    EXPECT_EQ(CLabelProc::GetMeterToPix(), 10);

    CLabelProc proc;
    // Three different values, so that a write to one of them or a swap would show.
    double x = 1, y = 2, z = 3;
    EXPECT_FALSE(proc.SelectPosition(nullptr, x, y, z));
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2);
    EXPECT_EQ(z, 3);
    int data = 5;
    EXPECT_FALSE(proc.DrawPicLabel(nullptr, &data));
    EXPECT_EQ(data, 5);

    CLabelProc copy(proc);
    EXPECT_EQ(&(copy = proc), &copy);
}

TEST(LabelProc, LayoutIsOneTablePointerWithSelectPositionFirst) {
    // One pointer in size leaves no room for data members; adding one would change the object the
    // host sees.
    static_assert(sizeof(CLabelProc) == sizeof(void*));
    // In the Itanium ABI a virtual destructor takes two table slots. Declared first, it would push
    // SelectPosition from offset 0 to 16.
    static_assert(!std::has_virtual_destructor_v<CLabelProc>);
    EXPECT_EQ(VtableOffset(&CLabelProc::SelectPosition), 0);
    EXPECT_EQ(VtableOffset(&CLabelProc::DrawPicLabel), 8);

    struct HostProc : CLabelProc {
        bool SelectPosition(CDialog*, double& x, double&, double&) override {
            x = 42;
            return true;
        }
    } host;
    // Calling through the base reference goes through the table, which shows that the slot of
    // SelectPosition reaches an override in a derived class.
    CLabelProc& base = host;
    double x = 0, y = 0, z = 0;
    EXPECT_TRUE(base.SelectPosition(nullptr, x, y, z));
    EXPECT_EQ(x, 42);
}

TEST(DataBlockFileSlots, FollowTheMemoryFilesOwnInTheDocumentedOrder) {
    using F = CDataBlockFile;
    // Offsets are measured from Rewind because the slots of CMemFile come first, and how many
    // there are does not matter to this test.
    const std::ptrdiff_t first = VtableOffset(&F::Rewind);
    EXPECT_GT(first, VtableOffset(static_cast<void (CMemFile::*)(uint64_t)>(&CMemFile::SetLength)));
    // The order of these lines is the order the table must have, so a virtual function inserted,
    // removed or moved in the class breaks the test. The casts choose one signature each, as
    // &F::WriteValue and &F::ReadValue alone are ambiguous.
    const std::ptrdiff_t slots[] = {
        VtableOffset(&F::Rewind),
        VtableOffset(&F::GetDataLength),
        VtableOffset(&F::WriteBlock),
        VtableOffset(static_cast<bool (F::*)(int32_t)>(&F::WriteValue)),
        VtableOffset(static_cast<bool (F::*)(DataLong)>(&F::WriteValue)),
        VtableOffset(static_cast<bool (F::*)(int64_t)>(&F::WriteValue)),
        VtableOffset(static_cast<bool (F::*)(uint32_t)>(&F::WriteValue)),
        VtableOffset(static_cast<bool (F::*)(const CString&)>(&F::WriteValue)),
        VtableOffset(static_cast<bool (F::*)(float)>(&F::WriteValue)),
        VtableOffset(static_cast<bool (F::*)(double)>(&F::WriteValue)),
        VtableOffset(static_cast<bool (F::*)(bool)>(&F::WriteValue)),
        VtableOffset(static_cast<bool (F::*)(DataInt)>(&F::WriteValue)),
        VtableOffset(&F::ReadBlock),
        VtableOffset(static_cast<bool (F::*)(int32_t&)>(&F::ReadValue)),
        VtableOffset(static_cast<bool (F::*)(DataLong&)>(&F::ReadValue)),
        VtableOffset(static_cast<bool (F::*)(int64_t&)>(&F::ReadValue)),
        VtableOffset(static_cast<bool (F::*)(uint32_t&)>(&F::ReadValue)),
        VtableOffset(static_cast<bool (F::*)(CString&)>(&F::ReadValue)),
        VtableOffset(static_cast<bool (F::*)(float&)>(&F::ReadValue)),
        VtableOffset(static_cast<bool (F::*)(double&)>(&F::ReadValue)),
        VtableOffset(static_cast<bool (F::*)(bool&)>(&F::ReadValue)),
        VtableOffset(static_cast<bool (F::*)(DataInt&)>(&F::ReadValue)),
    };
    // Entries are eight bytes apart: ReadBlock, at index 12, has to lie 96 bytes after Rewind.
    for (size_t i = 0; i < std::size(slots); ++i)
        EXPECT_EQ(slots[i], first + static_cast<std::ptrdiff_t>(8 * i)) << "operation " << i + 1;

    // CDataFile has ReadBlock directly before WriteBlock, whereas CDataBlockFile has WriteBlock
    // first, so slot positions cannot be carried over from one class to the other.
    const std::ptrdiff_t read = VtableOffset(&CDataFile::ReadBlock);
    EXPECT_EQ(VtableOffset(&CDataFile::WriteBlock), read + 8);
    EXPECT_GT(read, VtableOffset(&CFile::Abort));
}

}  // namespace
