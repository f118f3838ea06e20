#pragma once
// Conversions between the plug-in's UTF-16 and the UTF-8 that Linux speaks.
// Ill-formed input never fails: bad sequences become U+FFFD.

#include <string>
#include <string_view>

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
