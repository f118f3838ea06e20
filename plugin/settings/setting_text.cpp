#include "plugin/settings/setting_text.h"

#include <locale.h>
#include <stdlib.h>

#include <climits>
#include <cstdint>
#include <string>

namespace KORAXAppLabel {
namespace {

bool IsBlank(char16_t ch) {
    return ch == u' ' || (ch >= u'\t' && ch <= u'\r');
}

// The number parser must not follow a locale the host may have set for its own text.
locale_t CLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

}  // namespace

int SettingTextToInt(std::u16string_view text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Accumulate the magnitude in 64 bits and stop growing once it is past the 32-bit range.
    constexpr int64_t kLimit = static_cast<int64_t>(INT_MAX) + 1;
    int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        if (magnitude <= kLimit) magnitude = magnitude * 10 + (text[i] - u'0');
    }
    if (negative) return magnitude >= kLimit ? INT_MIN : static_cast<int>(-magnitude);
    return magnitude > INT_MAX ? INT_MAX : static_cast<int>(magnitude);
}

double SettingTextToDouble(std::u16string_view text) {
    // A number is plain ASCII, so the prefix up to the first other code unit is all that counts.
    std::string ascii;
    ascii.reserve(text.size());
    for (char16_t ch : text) {
        if (ch == 0 || ch >= 0x80) break;
        ascii.push_back(static_cast<char>(ch));
    }
    const locale_t locale = CLocale();
    if (locale == static_cast<locale_t>(nullptr)) return 0.0;
    return strtod_l(ascii.c_str(), nullptr, locale);
}

bool SettingTextToBool(std::u16string_view text) {
    return text != u"0";
}

}  // namespace KORAXAppLabel
