#pragma once
// How a setting's text becomes a number or a flag. These follow the platform's C runtime
// conversions, so a hand-edited file reads the same here as on the host.

#include <string_view>

namespace KORAXAppLabel {

// Decimal text to integer (_wtoi): leading white space (space, tab, line feed, vertical tab,
// form feed, carriage return), an optional sign, then digits up to the first other character.
// No digits gives 0. A value beyond the 32-bit range saturates at INT_MAX or INT_MIN.
int SettingTextToInt(std::u16string_view text);

// Text to double (_wtof): the longest leading number in the C locale (white space, sign,
// decimal or hexadecimal digits, point, exponent, "inf", "nan"); no number gives 0.0. A value
// beyond the double range gives plus or minus HUGE_VAL.
double SettingTextToDouble(std::u16string_view text);

// A flag is set unless its text is exactly "0": "", "00" and "false" are all set.
bool SettingTextToBool(std::u16string_view text);

}  // namespace KORAXAppLabel
