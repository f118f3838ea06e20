/*
 * Checks that a GUID turns into braced hexadecimal text and back unchanged, that new GUIDs are
 * well formed and distinct, and that malformed text is refused. One fixed sample serves both as
 * the expected parse result and as the value a failed parse must leave in place. The fork test
 * gathers GUIDs from two processes into one set, the child's arriving over a pipe, so that a
 * repeat on either side shows in the set's size.
 */
#include "platform/guid.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <vector>

namespace {

// Neighbouring digits differ throughout, so a swapped byte or field would show in the text.
constexpr GUID kSample{0x0123ABCD, 0x4567, 0x89EF, {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10}};

TEST(Guid, TextRoundTripsInRegistryForm) {
    EXPECT_EQ(GuidToString(kSample), u"{0123ABCD-4567-89EF-FEDC-BA9876543210}");
    EXPECT_EQ(GuidToString(GUID_NULL), u"{00000000-0000-0000-0000-000000000000}");

    GUID parsed{};
    ASSERT_TRUE(GuidFromString(u"{0123abcd-4567-89ef-fedc-ba9876543210}", parsed));  // either case
    EXPECT_EQ(parsed, kSample);

    std::set<GUID> seen;
    for (int i = 0; i < 200; ++i) {
        const GUID guid = NewGuid();
        EXPECT_FALSE(IsNullGuid(guid));
        EXPECT_EQ(guid.Data3 >> 12, 4) << "version 4";
        // The top two bits must be binary 10, so the fourth group of the text starts with 8, 9, A
        // or B.
        EXPECT_EQ(guid.Data4[0] & 0xC0, 0x80) << "RFC 4122 variant";
        const CString text = GuidToString(guid);
        // 32 digits, 4 hyphens and 2 braces.
        ASSERT_EQ(text.GetLength(), 38);
        for (char16_t ch : text.View()) EXPECT_FALSE(ch >= u'a' && ch <= u'f') << "upper-case hexadecimal";
        GUID back{};
        ASSERT_TRUE(GuidFromString(text.View(), back));
        EXPECT_EQ(back, guid);
        seen.insert(guid);
    }
    EXPECT_EQ(seen.size(), 200u);
}

// A forked child drops the block of randomness it inherited: it never hands out what its parent
// goes on to hand out.
TEST(Guid, AForkedChildNeverRepeatsItsParentsGuids) {
    for (int i = 0; i < 3; ++i) NewGuid();  // the parent's pool is keyed and partly used
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    constexpr int kCount = 64;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeEnds[0]);
        for (int i = 0; i < kCount; ++i) {
            const GUID guid = NewGuid();
            if (write(pipeEnds[1], &guid, sizeof guid) != sizeof guid) _exit(1);
        }
        // Leaves at once, so the copied test runner neither runs its exit handlers nor goes on
        // with further tests in the child.
        _exit(0);
    }
    // The parent has to give up its own write end: read reports the end of the data only when no
    // writer is left, and the loop below would otherwise block.
    close(pipeEnds[1]);
    std::set<GUID> seen;
    for (int i = 0; i < kCount; ++i) seen.insert(NewGuid());
    GUID guid;
    int fromChild = 0;
    while (read(pipeEnds[0], &guid, sizeof guid) == sizeof guid) {
        ++fromChild;
        EXPECT_EQ(guid.Data3 >> 12, 4);
        seen.insert(guid);
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(fromChild, kCount);
    // 128 distinct values rule out a repeat within either process as well as between the two.
    EXPECT_EQ(seen.size(), size_t{2 * kCount});
}

TEST(Guid, MalformedTextFailsAndLeavesTheOutputAlone) {
    const char16_t* cases[] = {
        u"",
        u"{}",
        u"0123ABCD-4567-89EF-FEDC-BA9876543210",     // no braces
        u"{0123ABCD-4567-89EF-FEDC-BA9876543210",    // no closing brace
        u"0123ABCD-4567-89EF-FEDC-BA9876543210}",    // no opening brace
        u"{0123ABCD-4567-89EF-FEDC-BA987654321}",    // one digit short
        u"{0123ABCD-4567-89EF-FEDC-BA98765432100}",  // one digit more
        u"{0123ABCD-4567-89EFF-EDC-BA9876543210}",   // hyphen moved
        u"{0123ABCD_4567-89EF-FEDC-BA9876543210}",   // wrong separator
        u"{0123ABCG-4567-89EF-FEDC-BA9876543210}",   // not hexadecimal
        u"{0123ABCD-4567-89EF-FEDC-BA987654321 }",   // blank inside
        u" {0123ABCD-4567-89EF-FEDC-BA987654321}",   // leading blank
        u"{+123ABCD-4567-89EF-FEDC-BA9876543210}",   // sign
    };
    for (const char16_t* text : cases) {
        // Starting from a value that is not null exposes a parser that clears its output on
        // failure.
        GUID out = kSample;
        EXPECT_FALSE(GuidFromString(text, out)) << CString(text).ToUtf8();
        EXPECT_EQ(out, kSample);
    }
}

}  // namespace
