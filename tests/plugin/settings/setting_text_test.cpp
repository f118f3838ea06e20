// Conversions of setting texts, as a hand-edited file would present them.

#include "plugin/settings/setting_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

namespace KORAXAppLabel {
namespace {

// Makes a printable label for failure messages. Each UTF-16 unit outside ASCII becomes one
// question mark.
std::string Show(std::u16string_view text) {
    std::string out;
    for (char16_t ch : text) out += ch < 0x80 ? static_cast<char>(ch) : '?';
    return out;
}

// After white space and one optional sign, digits are taken up to the first other character;
// without a digit the result is 0. So "0x1A" stops at the x, and "- 5" fails because the sign must
// touch its digits.
TEST(SettingTextTest, IntegersFollowTheRuntimeConversion) {
    struct Case {
        std::u16string_view text;
        int expected;
    } cases[] = {
        {u"42", 42},
        {u"007", 7},
        {u"  -17", -17},
        {u"+8", 8},
        {u"\t\r\n\v\f 5", 5},
        {u"12abc", 12},
        {u"3.9", 3},
        {u"300", 300},
        {u"0x1A", 0},
        {u"abc", 0},
        {u"", 0},
        {u"-", 0},
        {u"- 5", 0},
        {u"\u3000"
         u"5",
         0},                   // only ASCII white space is skipped
        {u"\uff11\uff12", 0},  // full-width digits are not digits
        {u"2147483647", INT_MAX},
        {u"-2147483648", INT_MIN},
        {u"2147483648", INT_MAX},  // beyond the range: saturates
        {u"-2147483649", INT_MIN},
        {u"99999999999999999999999999", INT_MAX},
        {u"-000000000000000000000012", -12},
    };
    for (const Case& c : cases) EXPECT_EQ(SettingTextToInt(c.text), c.expected) << '"' << Show(c.text) << '"';
}

// Unlike the integer conversion this one accepts hexadecimal, so "0x10" is 16. A comma ends the
// number, so "1,5" gives 1, and a value too large becomes infinity with its sign.
TEST(SettingTextTest, DoublesTakeTheLeadingNumber) {
    struct Case {
        std::u16string_view text;
        double expected;
    } cases[] = {
        {u"1.2", 1.2},        {u"80", 80.0},          {u" -3.5e2x", -350.0},
        {u"+2.", 2.0},        {u".5", 0.5},           {u"1,5", 1.0},
        {u"0x10", 16.0},      {u"abc", 0.0},          {u"", 0.0},
        {u"-", 0.0},          {u"1.5\u00e9", 1.5},    {u"\u00e91.5", 0.0},
        {u"1e999", HUGE_VAL}, {u"-1e999", -HUGE_VAL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SettingTextToDouble(c.text), c.expected) << '"' << Show(c.text) << '"';
}

// The text is compared, not its numeric value: "00", "-0" and " 0" count as true, and so does an
// empty text.
TEST(SettingTextTest, OnlyExactlyZeroIsFalse) {
    struct Case {
        std::u16string_view text;
        bool expected;
    } cases[] = {
        {u"0", false}, {u"", true},   {u"00", true}, {u"false", true}, {u"1", true},
        {u"2", true},  {u" 0", true}, {u"0 ", true}, {u"-0", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SettingTextToBool(c.text), c.expected) << '"' << Show(c.text) << '"';
}

}  // namespace
}  // namespace KORAXAppLabel
