// The item parameter string of signboard library items.

#include <gtest/gtest.h>

#include "plugin/signboards/pic_label_library_param.h"

namespace {

using KORAXAppLabel::FormatItemParam;
using KORAXAppLabel::ParseItemParam;
using KORAXAppLabel::SplitBySemicolon;
using PicLabel = KORAXAppLabel::CLabelProc::PicLabel;

// The string holds a stamp, the ratio lock, height, width, the distance limit flag, the distance
// and the hover text, each closed by a semicolon. Height comes before width, and numbers carry six
// decimals.
TEST(ItemParamTest, WritesTheSevenFieldsAndReadsThemBack) {
    PicLabel record;
    record.lockRatio = true;
    record.height = 4;
    record.width = 6;
    record.limitDistance = true;
    record.maxDistance = 300;
    record.hintText = u"标识牌";
    EXPECT_EQ(FormatItemParam(record), u"20140815;1;4.000000;6.000000;1;300.000000;标识牌;");

    record.lockRatio = false;
    record.height = 2.5;
    record.width = 0.125;
    record.limitDistance = false;
    record.maxDistance = 42.75;  // written although the limit is off
    record.hintText = u"北门 入口";
    const CString param = FormatItemParam(record);
    EXPECT_EQ(param, u"20140815;0;2.500000;0.125000;0;42.750000;北门 入口;");
    PicLabel read;
    // Name and position have no place in the string; presetting them shows that parsing fills an
    // existing record and does not reset it.
    read.name = u"kept";
    read.x = 7;
    ASSERT_TRUE(ParseItemParam(read, param));
    EXPECT_FALSE(read.lockRatio);
    // Exact comparison works because 2.5, 0.125 and 42.75 have exact binary forms and fit in six
    // decimals.
    EXPECT_EQ(read.height, 2.5);
    EXPECT_EQ(read.width, 0.125);
    EXPECT_FALSE(read.limitDistance);
    EXPECT_EQ(read.maxDistance, 42.75);
    EXPECT_EQ(read.hintText, u"北门 入口");
    EXPECT_EQ(read.name, u"kept") << "fields outside the string are left alone";
    EXPECT_EQ(read.x, 7);
}

// The first filled string comes closest to being accepted: it has six semicolons, one short of the
// seven that FormatItemParam writes, with nothing after the last.
TEST(ItemParamTest, FewerThanSevenPiecesAreRefusedWithTheRecordUntouched) {
    for (const char16_t* param :
         {u"", u"20140815;1;4.000000;6.000000;1;300.000000;", u"20140815;1;4;6;1", u"no separators"}) {
        // The preset height and text would reveal a parser that stored some fields before noticing
        // that the string is too short.
        PicLabel record;
        record.height = 9;
        record.hintText = u"before";
        EXPECT_FALSE(ParseItemParam(record, param)) << CString(param).ToUtf8();
        EXPECT_EQ(record.height, 9);
        EXPECT_EQ(record.hintText, u"before");
    }
}

TEST(ItemParamTest, ReadsNumbersAsTheRuntimeConversionsDo) {
    struct Case {
        const char16_t* param;
        bool lockRatio;
        double height, width;
        bool limitDistance;
        double maxDistance;
        const char16_t* hint;
    } cases[] = {
        {u"20140815;1;4.000000;6.000000;1;300.000000;;", true, 4, 6, true, 300, u""},
        {u"x;abc;2;3;0;5;t;", false, 2, 3, false, 5, u"t"},
        {u"99;1;4;6;1;300;同上;", true, 4, 6, true, 300, u"同上"},  // any stamp reads alike
        {u"20140815; 7; 1.5e1;-2x;  -0;12.5m;A;B;", true, 15, -2, false, 12.5, u"A"},
        {u"1;0;;;;;;extra;fields;", false, 0, 0, false, 0, u""},
    };
    // Numbers are read up to the first character that does not fit, and text without a number
    // gives 0. In the fourth row " 7" is non-zero and so true, " 1.5e1" is 15, "-2x" is -2, "  -0"
    // is false and "12.5m" is 12.5. In the last row the empty fields become 0, and the pieces
    // after the seventh are ignored.
    for (const Case& c : cases) {
        PicLabel record;
        ASSERT_TRUE(ParseItemParam(record, c.param)) << CString(c.param).ToUtf8();
        EXPECT_EQ(record.lockRatio, c.lockRatio) << CString(c.param).ToUtf8();
        EXPECT_EQ(record.height, c.height) << CString(c.param).ToUtf8();
        EXPECT_EQ(record.width, c.width) << CString(c.param).ToUtf8();
        EXPECT_EQ(record.limitDistance, c.limitDistance) << CString(c.param).ToUtf8();
        EXPECT_EQ(record.maxDistance, c.maxDistance) << CString(c.param).ToUtf8();
        EXPECT_EQ(record.hintText, c.hint) << CString(c.param).ToUtf8();
    }
}

// Writing does not escape the semicolon, so "A;B" takes up two pieces. Reading takes the seventh,
// "A", and ignores "B" as an extra field. The other values in the string are the defaults of a new
// record.
TEST(ItemParamTest, ASemicolonInTheHoverTextCutsItOnReading) {
    PicLabel record;
    record.hintText = u"A;B";
    const CString param = FormatItemParam(record);
    EXPECT_EQ(param, u"20140815;1;0.000000;0.000000;1;300.000000;A;B;");
    PicLabel read;
    ASSERT_TRUE(ParseItemParam(read, param));
    EXPECT_EQ(read.hintText, u"A");
}

TEST(ItemParamTest, SplitsEveryPieceIncludingEmptyOnes) {
    struct Case {
        const char16_t* text;
        std::vector<CString> pieces;
    } cases[] = {
        {u"", {}},
        {u"one", {u"one"}},
        {u";", {u"", u""}},
        {u"a;;b;", {u"a", u"", u"b", u""}},
        {u";x", {u"", u"x"}},
    };
    // A text with n semicolons gives n + 1 pieces, so ";" gives two empty ones and "a;;b;" gives
    // four. The empty text is the exception and gives none.
    for (const Case& c : cases) {
        // The vector starts with an entry to show that the split appends to what the caller passed
        // in and does not clear it.
        std::vector<CString> parts{u"earlier"};
        SplitBySemicolon(c.text, parts);
        std::vector<CString> expected{u"earlier"};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(parts, expected) << CString(c.text).ToUtf8();
    }
}

}  // namespace
