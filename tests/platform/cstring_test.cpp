#include "platform/cstring.h"

#include <gtest/gtest.h>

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
    s5.Format(u"[%5s|%-3d|%03d|%I64d]", u"ab", 4, 5, 1234567890123LL);
    for (const Case& c : {Case{s1, u"-42"}, Case{s2, u"300.000000"}, Case{s3, u"0.667"}, Case{s4, u"高度=7%"},
                          Case{s5, u"[   ab|4  |005|1234567890123]"}})
        EXPECT_EQ(c.got, c.want);
}

TEST(CString, SearchesAndSlices) {
    CString s(u"a\\b\\c.png");
    EXPECT_EQ(s.Find(u'\\'), 1);
    EXPECT_EQ(s.Find(u"\\", 2), 3);
    EXPECT_EQ(s.ReverseFind(u'\\'), 3);
    EXPECT_EQ(s.Find(u"zz"), -1);
    EXPECT_EQ(s.Left(3), u"a\\b");
    EXPECT_EQ(s.Mid(4), u"c.png");
    EXPECT_EQ(s.Mid(4, 1), u"c");
    EXPECT_EQ(s.Right(3), u"png");
    EXPECT_EQ(s.Left(100), s);
    EXPECT_EQ(s.Mid(100), u"");
    CString r = s;
    EXPECT_EQ(r.Replace(u"\\", u"/"), 2);
    EXPECT_EQ(r, u"a/b/c.png");
    EXPECT_EQ(r.Replace(u"", u"x"), 0);
}

TEST(CString, ComparesWithAndWithoutCase) {
    CString s(u"*多种*Abc");
    EXPECT_EQ(s.CompareNoCase(u"*多种*aBC"), 0);
    EXPECT_NE(s.Compare(u"*多种*aBC"), 0);
    EXPECT_LT(CString(u"abc").CompareNoCase(u"ABD"), 0);
    EXPECT_GT(CString(u"abcd").CompareNoCase(u"ABC"), 0);
}

TEST(CString, ConvertsUtf8BothWays) {
    CString s = CString::FromUtf8("固定名标注 😀");
    EXPECT_EQ(s.GetLength(), 8);  // the emoji is a surrogate pair
    EXPECT_EQ(s.ToUtf8(), "固定名标注 😀");
    EXPECT_EQ(CString::FromUtf8("\xff\xc3").View(), u"\uFFFD\uFFFD");
}
