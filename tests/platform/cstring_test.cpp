/*
 * Pins down what the string class promises: formatting, searching, slicing, UTF-8 conversion and,
 * above all, storage that copies share until one changes. Comparing GetString() pointers shows
 * whether two strings use one block, while comparing text shows that a change stays with the
 * string it was made on. Several tests run a table of small changes through the same checks, so a
 * new mutating method can be covered by adding a row. The last test copies one string on several
 * threads.
 */
#include "platform/cstring.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

TEST(CString, IsOneHandleWithDeepCopies) {
    CString a(u"标注");
    CString b = a;
    b += u"X";
    EXPECT_EQ(a, u"标注");
    EXPECT_EQ(b, u"标注X");
    a = a;  // self-assignment keeps the text
    EXPECT_EQ(a.GetLength(), 2);
    CString c;
    EXPECT_TRUE(c.IsEmpty());
    // An empty string still gives a pointer to a terminator, not null.
    EXPECT_EQ(c.GetString()[0], u'\0');
}

TEST(CString, FormatsNumbersAndWideStrings) {
    struct Case {
        CString got;
        const char16_t* want;
    };
    CString s1, s2, s3, s4, s5;
    s1.Format(u"%d", -42);
    s2.Format(u"%f", 300.0);
    s3.Format(u"%.3f", 2.0 / 3.0);
    s4.Format(u"%s=%d%%", u"高度", 7);
    // Covers right alignment, left alignment, zero padding and Microsoft's I64 prefix for 64-bit
    // numbers.
    s5.Format(u"[%5s|%-3d|%03d|%I64d]", u"ab", 4, 5, 1234567890123LL);
    for (const Case& c : {Case{s1, u"-42"}, Case{s2, u"300.000000"}, Case{s3, u"0.667"}, Case{s4, u"高度=7%"},
                          Case{s5, u"[   ab|4  |005|1234567890123]"}})
        EXPECT_EQ(c.got, c.want);
}

TEST(CString, SearchesAndSlices) {
    CString s(u"a\\b\\c.png");
    EXPECT_EQ(s.Find(u'\\'), 1);
    // The search starts at index 2, past the backslash at 1, yet the result counts from the start
    // of the string.
    EXPECT_EQ(s.Find(u"\\", 2), 3);
    EXPECT_EQ(s.ReverseFind(u'\\'), 3);
    EXPECT_EQ(s.Find(u"zz"), -1);
    EXPECT_EQ(s.Left(3), u"a\\b");
    EXPECT_EQ(s.Mid(4), u"c.png");
    EXPECT_EQ(s.Mid(4, 1), u"c");
    EXPECT_EQ(s.Right(3), u"png");
    // Lengths and positions past the end are cut to the string instead of failing.
    EXPECT_EQ(s.Left(100), s);
    EXPECT_EQ(s.Mid(100), u"");
    CString r = s;
    EXPECT_EQ(r.Replace(u"\\", u"/"), 2);
    EXPECT_EQ(r, u"a/b/c.png");
    // An empty search text matches nothing, so the call returns 0 and ends.
    EXPECT_EQ(r.Replace(u"", u"x"), 0);
}

TEST(CString, ComparesWithAndWithoutCase) {
    CString s(u"*多种*Abc");
    EXPECT_EQ(s.CompareNoCase(u"*多种*aBC"), 0);
    EXPECT_NE(s.Compare(u"*多种*aBC"), 0);
    // The order must come from folded letters: by raw code units, lower-case a sorts after
    // upper-case A and the result would be positive.
    EXPECT_LT(CString(u"abc").CompareNoCase(u"ABD"), 0);
    EXPECT_GT(CString(u"abcd").CompareNoCase(u"ABC"), 0);
}

TEST(CString, ConvertsUtf8BothWays) {
    CString s = CString::FromUtf8("固定名标注 😀");
    // Five Chinese characters, a space and two units for the emoji make 8.
    EXPECT_EQ(s.GetLength(), 8);  // the emoji is a surrogate pair
    EXPECT_EQ(s.ToUtf8(), "固定名标注 😀");
    // 0xFF cannot begin a character and 0xC3 lacks its second byte, so each becomes one
    // replacement character.
    EXPECT_EQ(CString::FromUtf8("\xff\xc3").View(), u"\uFFFD\uFFFD");
}

// Every change to a copy leaves the string it was copied from as it was, and the other way round.
TEST(CString, CopiesShareUntilOneChanges) {
    struct Case {
        const char* name;
        std::function<void(CString&)> change;
        const char16_t* want;
    };
    const CString original(u"  Ab Cd  ");
    // The "itself" rows pass text that lies in the string's own block, which must stay readable
    // while that block is replaced or overwritten. In this original, substr(2, 2) is "Ab" and the
    // tail from index 5 is "Cd" with two spaces.
    const std::vector<Case> cases = {
        {"SetAt", [](CString& s) { s.SetAt(2, u'X'); }, u"  Xb Cd  "},
        {"+= string", [](CString& s) { s += CString(u"!"); }, u"  Ab Cd  !"},
        {"+= text", [](CString& s) { s += u"!"; }, u"  Ab Cd  !"},
        {"+= character", [](CString& s) { s += u'!'; }, u"  Ab Cd  !"},
        {"Append", [](CString& s) { s.Append(u"xy"); }, u"  Ab Cd  xy"},
        {"Append of itself", [](CString& s) { s.Append(s.View().substr(2, 2)); }, u"  Ab Cd  Ab"},
        {"+= itself", [](CString& s) { s += s; }, u"  Ab Cd    Ab Cd  "},
        {"Replace character", [](CString& s) { s.Replace(u' ', u'_'); }, u"__Ab_Cd__"},
        {"Replace text", [](CString& s) { s.Replace(u"Cd", u"Efg"); }, u"  Ab Efg  "},
        {"Remove", [](CString& s) { s.Remove(u' '); }, u"AbCd"},
        {"Insert", [](CString& s) { s.Insert(4, u"--"); }, u"  Ab-- Cd  "},
        {"Insert of itself", [](CString& s) { s.Insert(0, s.View().substr(2, 2)); }, u"Ab  Ab Cd  "},
        {"Delete", [](CString& s) { s.Delete(2, 3); }, u"  Cd  "},
        {"MakeUpper", [](CString& s) { s.MakeUpper(); }, u"  AB CD  "},
        {"MakeLower", [](CString& s) { s.MakeLower(); }, u"  ab cd  "},
        {"MakeReverse", [](CString& s) { s.MakeReverse(); }, u"  dC bA  "},
        {"Trim", [](CString& s) { s.Trim(); }, u"Ab Cd"},
        {"TrimLeft", [](CString& s) { s.TrimLeft(); }, u"Ab Cd  "},
        {"TrimRight", [](CString& s) { s.TrimRight(); }, u"  Ab Cd"},
        {"Trim character", [](CString& s) { s.Trim(u' '); }, u"Ab Cd"},
        {"Format", [](CString& s) { s.Format(u"%d", 7); }, u"7"},
        {"Format of itself", [](CString& s) { s.Format(u"[%s]", s.GetString()); }, u"[  Ab Cd  ]"},
        {"AppendFormat", [](CString& s) { s.AppendFormat(u"%d", 7); }, u"  Ab Cd  7"},
        {"AppendFormat of itself", [](CString& s) { s.AppendFormat(u"%s", s.GetString()); },
         u"  Ab Cd    Ab Cd  "},
        {"Empty", [](CString& s) { s.Empty(); }, u""},
        {"= view of itself", [](CString& s) { s = s.View(); }, u"  Ab Cd  "},
        {"= piece of itself", [](CString& s) { s = s.View().substr(2, 5); }, u"Ab Cd"},
        {"= tail of itself", [](CString& s) { s = s.GetString() + 5; }, u"Cd  "},
        {"= itself",
         [](CString& s) {
             const CString& same = s;
             s = same;
         },
         u"  Ab Cd  "},
        {"= moved itself",
         [](CString& s) {
             // Standard library strings promise only an unspecified value after a self-move; here
             // the text must survive.
             CString& same = s;
             s = std::move(same);
         },
         u"  Ab Cd  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy is changed and the string it came from stays.
        CString copy = original;
        EXPECT_EQ(copy.GetString(), original.GetString());  // one block for both
        c.change(copy);
        EXPECT_EQ(copy, c.want);
        EXPECT_EQ(original, u"  Ab Cd  ");
        // The terminator must follow the new length, whether the change made the text shorter or
        // longer.
        EXPECT_EQ(copy.GetString()[copy.GetLength()], u'\0');

        // The string copied from is changed and its copy stays.
        CString first(original.View());
        // The source was built from a view, not copied from original, so these two are the only
        // strings sharing its block.
        const CString second = first;
        c.change(first);
        EXPECT_EQ(first, c.want);
        EXPECT_EQ(second, u"  Ab Cd  ");

        // A string alone is changed in its own block.
        CString alone(original.View());
        // No other string shares this block, so the change takes the path that needs no separation
        // first.
        c.change(alone);
        EXPECT_EQ(alone, c.want);
        EXPECT_EQ(alone.GetString()[alone.GetLength()], u'\0');
    }
}

// Changes that find nothing to change leave the block shared.
TEST(CString, ChangesThatChangeNothingKeepSharing) {
    const CString original(u"ABC");
    CString copy = original;
    EXPECT_EQ(copy.Replace(u'x', u'y'), 0);
    EXPECT_EQ(copy.Remove(u'x'), 0);
    EXPECT_EQ(copy.Replace(u"xy", u"z"), 0);
    // The text is already upper case and has no outer spaces, so neither call has a reason to
    // separate the copy.
    copy.MakeUpper().Trim();
    copy += u"";
    EXPECT_EQ(copy.GetString(), original.GetString());
    // Left(3) covers the whole text, so the result is expected to share the block instead of
    // copying it.
    EXPECT_EQ(copy.Left(3).GetString(), original.GetString());
    // Replacing a character by itself still counts as a match. This runs after the pointer checks,
    // so nothing is claimed here about sharing.
    EXPECT_EQ(copy.Replace(u'A', u'A'), 1);
}

TEST(CString, KeepsEmbeddedZeros) {
    const char16_t raw[] = {u'a', 0, u'b', 0};
    // The explicit length keeps the zero at index 1; measuring up to a terminator would stop after
    // one character.
    CString s(raw, 3);
    EXPECT_EQ(s.GetLength(), 3);
    EXPECT_EQ(s.View(), std::u16string_view(raw, 3));
    CString copy = s;
    copy += std::u16string_view(raw, 2);
    // The count is needed here too, because the expected text contains zeros: a, 0, b, then the
    // appended a, 0.
    EXPECT_EQ(copy.View(), std::u16string_view(u"a\0ba\0", 5));
    EXPECT_EQ(s.GetLength(), 3);
    EXPECT_EQ(copy.Find(u'b', 2), 2);
    EXPECT_EQ(copy.Remove(u'\0'), 2);
    EXPECT_EQ(copy, u"aba");
}

TEST(CString, ChangesToNothingLeaveAnEmptyString) {
    const CString empty;
    // Each change reduces "xx" to nothing in its own way. The copy made beforehand must still read
    // "xx", so emptying may not touch the shared block.
    for (auto change : std::vector<std::function<void(CString&)>>{
             [](CString& s) { s.Delete(0, 10); }, [](CString& s) { s.Remove(u'x'); },
             [](CString& s) { s.Trim(u'x'); }, [](CString& s) { s.Replace(u"xx", u""); },
             [](CString& s) { s = s.View().substr(0, 0); }, [](CString& s) { s.Format(u""); }}) {
        CString s(u"xx");
        CString copy = s;
        change(s);
        EXPECT_TRUE(s.IsEmpty());
        EXPECT_EQ(s.GetString()[0], u'\0');
        EXPECT_EQ(copy, u"xx");
    }
    // Adding nothing to a string that never held text must leave it equal to a default one.
    CString grown;
    grown.Insert(0, u"");
    grown += u"";
    EXPECT_TRUE(grown.IsEmpty());
    EXPECT_EQ(grown, empty);
}

// A string built one piece at a time moves its text only now and then, and stays exact.
TEST(CString, GrowsGeometricallyByAppending) {
    const std::vector<std::function<void(CString&, char16_t)>> appends = {
        [](CString& s, char16_t c) { s += c; },
        [](CString& s, char16_t c) { s.Append(std::u16string_view(&c, 1)); },
        [](CString& s, char16_t c) { s.AppendFormat(u"%c", c); },
    };
    for (size_t kind = 0; kind < appends.size(); ++kind) {
        SCOPED_TRACE(kind);
        CString s;
        std::u16string want;
        int moves = 0;
        for (int i = 0; i < 5000; ++i) {
            const char16_t* before = s.GetString();
            const char16_t piece = static_cast<char16_t>(u'a' + i % 26);
            appends[kind](s, piece);
            want.push_back(piece);
            // A changed address means the text was moved to another block.
            if (s.GetString() != before) ++moves;
        }
        EXPECT_EQ(s.View(), want);
        // Doubling needs about 13 moves to reach 5000 characters, and growth by half about 21.
        // Growing by a fixed 16 characters would need over 300, so the limit rejects it without
        // prescribing a factor.
        EXPECT_LT(moves, 40);
    }
}

// Copies of one string made and dropped on several threads at once; the sanitizers check the count.
TEST(CString, CopiesAcrossThreads) {
    const CString shared(u"shared between threads");
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&shared, &wrong, t] {
            std::vector<CString> held;
            for (int i = 0; i < 20000; ++i) {
                CString copy = shared;
                // Every seventh copy is changed and must separate from the shared block, while the
                // other threads keep reading it.
                if (i % 7 == 0) copy += static_cast<char16_t>(u'0' + t);
                if (copy.Left(6) != u"shared") ++wrong;
                held.push_back(std::move(copy));
                // At 65 held copies the oldest 32 are dropped, so blocks are released while other
                // threads are still taking copies.
                if (held.size() > 64) held.erase(held.begin(), held.begin() + 32);
            }
        });
    }
    // The threads use shared and wrong by reference, so they must finish before either is checked
    // or destroyed.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(shared, u"shared between threads");
}
