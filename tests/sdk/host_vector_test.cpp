/*
 * Checks how HostVector lays out, copies, moves, grows and destroys its elements, mostly by
 * comparing data() before and after an operation: equal addresses mean storage was kept or handed
 * over, different ones that it was copied. String lists come from Words, while Tracked reports
 * element lifetimes through static counters. Those counters outlive a single test, so a test using
 * Tracked has to bring the live count back to zero and switch throwing off again before it ends.
 */
#include "sdk/host_vector.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <vector>

#include "platform/cstring.h"

namespace {

HostVector<CString> Words(std::initializer_list<const char16_t*> words) {
    HostVector<CString> list;
    for (const char16_t* word : words) list.push_back(CString(word));
    return list;
}

// Counts live instances, and throws from a copy when told to, to check that every element is
// destroyed exactly once and that a failed growth leaves the list intact.
struct Tracked {
    // Constructors add one and the destructor takes one away; assignment leaves the count alone
    // because it creates no object. The checks compare absolute values, so the count must be 0
    // when a test starts.
    static inline int live = 0;
    // Counts down on each successful copy. With 2, two copies succeed and the third throws; the
    // value then stays at 0, so further copies throw too until it is set back to -1.
    static inline int copiesUntilThrow = -1;  // -1: never throw
    int value = 0;

    Tracked(int v = 0) : value(v) { ++live; }
    // The throw comes before the increment because a constructor that throws gets no matching
    // destructor call. Declaring this constructor also leaves the type without an implicit move
    // constructor, so moving a Tracked lands here and uses up the throw budget as well.
    Tracked(const Tracked& other) : value(other.value) {
        if (copiesUntilThrow == 0) throw std::runtime_error("copy refused");
        if (copiesUntilThrow > 0) --copiesUntilThrow;
        ++live;
    }
    Tracked& operator=(const Tracked&) = default;
    ~Tracked() { --live; }
    bool operator==(const Tracked&) const = default;
};

TEST(HostVector, ObjectHoldsFirstLastEndAndZeroAllocatorSlot) {
    HostVector<int> list;
    list.reserve(10);
    for (int i = 0; i < 3; ++i) list.push_back(i);
    // The object is read as four 8-byte words, which presumes 64-bit pointers. Going through
    // memcpy avoids reading the list through an unrelated type.
    uint64_t words[4];
    std::memcpy(words, &list, sizeof words);
    EXPECT_EQ(words[0], reinterpret_cast<uint64_t>(list.data()));
    EXPECT_EQ(words[1], reinterpret_cast<uint64_t>(list.data() + 3));
    EXPECT_EQ(words[2], reinterpret_cast<uint64_t>(list.data() + list.capacity()));
    EXPECT_EQ(words[3], 0u);
    EXPECT_GE(list.capacity(), 10u);

    HostVector<int> empty;
    std::memcpy(words, &empty, sizeof words);
    // The OR of the four words is zero only if each of them is zero.
    EXPECT_EQ(words[0] | words[1] | words[2] | words[3], 0u) << "an empty list holds no storage";
}

TEST(HostVector, CopyIsDeepAndIndependent) {
    HostVector<CString> original = Words({u"北", u"east", u"south"});
    HostVector<CString> copy(original);
    ASSERT_EQ(copy, original);
    EXPECT_NE(copy.data(), original.data());

    copy[0].SetAt(0, u'南');  // a string's text is its own once changed
    EXPECT_EQ(original[0], CString(u"北"));
    copy[0] = u"changed";
    copy.push_back(CString(u"west"));
    EXPECT_EQ(original.size(), 3u);
    EXPECT_EQ(original[0], CString(u"北"));

    HostVector<CString> assigned = Words({u"x"});
    assigned = original;
    EXPECT_EQ(assigned, original);
    EXPECT_NE(assigned.data(), original.data());
}

// Pixels and bytes are copied as one block: the copies must still be exact, sized to their
// elements, independent, and right when the source range lies in the list itself.
TEST(HostVector, BlockCopiesOfPlainElementsAreExactAndIndependent) {
    HostVector<uint32_t> pixels;
    // Unsigned multiplication wraps modulo 2^32, and an odd multiplier keeps the 1000 values
    // distinct, so a shifted or shortened block cannot compare equal. Element 0 is 0, which the
    // independence check below relies on.
    for (uint32_t i = 0; i < 1000; ++i) pixels.push_back(i * 2654435761u);
    HostVector<uint32_t> copy(pixels);
    ASSERT_EQ(copy, pixels);
    EXPECT_NE(copy.data(), pixels.data());
    // The source grew by appending and may have spare room; the copy must allocate just what it
    // holds.
    EXPECT_EQ(copy.capacity(), copy.size());
    copy[0] = 7;
    EXPECT_EQ(pixels[0], 0u);

    HostVector<uint32_t> empty;
    HostVector<uint32_t> emptyCopy(empty);
    EXPECT_EQ(emptyCopy.data(), nullptr) << "an empty list holds no allocation";

    // Taken before assign runs, because assign overwrites the very elements it reads from.
    const std::vector<uint32_t> expected(pixels.begin() + 10, pixels.begin() + 20);
    pixels.assign(pixels.begin() + 10, pixels.begin() + 20);  // a range of its own
    EXPECT_EQ(std::vector<uint32_t>(pixels.begin(), pixels.end()), expected);

    HostVector<uint32_t> filled(3, 5u);
    // filled[1] is passed while it still sits in the old block, so the value must survive the
    // reallocation. The list goes from three 5s to six, and the next resize adds two 9s.
    filled.resize(6, filled[1]);  // a value of its own while the storage grows
    filled.resize(8, 9u);
    EXPECT_EQ(std::vector<uint32_t>(filled.begin(), filled.end()),
              (std::vector<uint32_t>{5, 5, 5, 5, 5, 5, 9, 9}));
}

TEST(HostVector, SelfAssignmentChangesNothing) {
    HostVector<CString> list = Words({u"a", u"b"});
    const CString* storage = list.data();
    HostVector<CString>& alias = list;
    list = alias;
    EXPECT_EQ(list, Words({u"a", u"b"}));
    EXPECT_EQ(list.data(), storage);
    // A move that released the target's storage before looking at the source would destroy the
    // only copy here.
    list = std::move(alias);
    EXPECT_EQ(list, Words({u"a", u"b"}));
    EXPECT_EQ(list.data(), storage);
}

TEST(HostVector, MoveStealsStorageAndEmptiesSource) {
    HostVector<CString> source = Words({u"a", u"b"});
    const CString* storage = source.data();
    HostVector<CString> moved(std::move(source));
    EXPECT_EQ(moved.data(), storage);
    EXPECT_TRUE(source.empty());
    EXPECT_EQ(source.data(), nullptr);

    HostVector<CString> target = Words({u"old"});
    target = std::move(moved);
    // The old element "old" must give way to the stolen block; an unchanged address shows that no
    // strings were copied on the way.
    EXPECT_EQ(target.data(), storage);
    EXPECT_EQ(target, Words({u"a", u"b"}));
    EXPECT_TRUE(moved.empty());
}

TEST(HostVector, AppendingOwnElementWhileGrowingCopiesIt) {
    HostVector<CString> list = Words({u"first", u"second"});
    while (list.size() < list.capacity()) list.push_back(CString(u"filler"));
    // The list is now at capacity, so the next append has to reallocate. The emplace_back after it
    // may or may not grow, and must give the right element either way.
    const size_t full = list.size();
    list.push_back(list[0]);  // the storage moves during this call
    ASSERT_EQ(list.size(), full + 1);
    EXPECT_EQ(list.back(), CString(u"first"));
    list.emplace_back(list[1]);
    EXPECT_EQ(list.back(), CString(u"second"));
}

TEST(HostVector, ResizeEraseAndClearKeepOrderAndDestroyEveryElement) {
    {
        HostVector<Tracked> list;
        list.resize(3);
        EXPECT_EQ(Tracked::live, 3);
        list[0].value = 7;
        // The list becomes 7, 0, 0, 7, 7, 7.
        list.resize(6, list[0]);  // the fill value lives in the storage being replaced
        ASSERT_EQ(list.size(), 6u);
        for (size_t i = 3; i < 6; ++i) EXPECT_EQ(list[i].value, 7);
        list[1].value = 1;
        list[2].value = 2;
        // With 1 and 2 written into the middle, erasing the front leaves 1, 2, 7, 7, 7, so a wrong
        // shift shows in the first two values.
        list.erase(list.begin());
        ASSERT_EQ(list.size(), 5u);
        EXPECT_EQ(list[0].value, 1);
        EXPECT_EQ(list[1].value, 2);
        list.erase(list.begin() + 2, list.end());
        EXPECT_EQ(list.size(), 2u);
        list.resize(1);
        EXPECT_EQ(Tracked::live, 1);
        list.clear();
        EXPECT_EQ(Tracked::live, 0);
        EXPECT_TRUE(list.empty());
        // The temporary dies at the end of this statement, so after pop_back the count can only be
        // 0 if the list destroyed its own element.
        list.push_back(Tracked(5));
        list.pop_back();
        EXPECT_EQ(Tracked::live, 0);
        // Leaves four elements for the list's destructor; the check after the block sees whether
        // they were destroyed.
        list.resize(4);
    }
    EXPECT_EQ(Tracked::live, 0);
}

TEST(HostVector, FailedGrowthLeavesListUnchanged) {
    {
        HostVector<Tracked> list;
        for (int i = 0; i < 4; ++i) list.push_back(Tracked(i));
        // The test depends on four appends exactly filling the storage, as growth by doubling from
        // one does (1, 2, 4). Under another growth rule it stops here instead of testing an append
        // that never reallocates.
        ASSERT_EQ(list.size(), list.capacity()) << "the next append must grow";
        const Tracked* storage = list.data();

        // Building Tracked(9) from an int uses none of the budget. The third copy throws, when two
        // copies already exist in the new block and have to be destroyed again.
        Tracked::copiesUntilThrow = 2;  // the new element copies, then moving the old ones fails
        EXPECT_THROW(list.push_back(Tracked(9)), std::runtime_error);
        // Switched off at once, since the counter is static and would make later copies throw too.
        Tracked::copiesUntilThrow = -1;

        ASSERT_EQ(list.size(), 4u);
        EXPECT_EQ(list.data(), storage);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(list[i].value, i);
        // Four means that the temporary and the partly built copies are gone and the original
        // elements are still alive.
        EXPECT_EQ(Tracked::live, 4);
    }
    EXPECT_EQ(Tracked::live, 0);
}

}  // namespace
