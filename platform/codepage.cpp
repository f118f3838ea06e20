/*
 * Converts text between UTF-16 and the current ANSI code page through iconv. One process-wide code
 * page number, 936 until changed, picks the converter; it is read again for each non-empty
 * conversion, so a change counts from the next call. Both directions open their own converter, run
 * the whole input through it and close it. UTF-16 passes through iconv as little-endian byte
 * pairs, split and joined by hand, whatever the host's byte order. A failed conversion leaves the
 * caller's output as it was.
 */
#include <iconv.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/environment.h"

namespace {

// Function-local, so the number is ready even if another static initializer asks for it first.
std::atomic<unsigned>& AnsiCodePage() {
    static std::atomic<unsigned> codePage{936};
    return codePage;
}

// iconv's names for a Windows code page, the preferred one first.
std::vector<std::string> IconvNames(unsigned codePage) {
    switch (codePage) {
        case 936:
            return {"CP936", "GBK"};
        case 54936:
            return {"GB18030"};
        case 20936:
            return {"GB2312"};
        case 65001:
            return {"UTF-8"};
        case 1200:
            return {"UTF-16LE"};
        case 1201:
            return {"UTF-16BE"};
        case 20127:
            return {"ASCII"};
        case 28591:
            return {"ISO-8859-1"};
        default:
            // 1252 becomes "CP1252". A number iconv has no name for makes the open fail, and the
            // conversion then returns false.
            return {"CP" + std::to_string(codePage)};
    }
}

// Opens a converter between UTF-16LE and the ANSI code page under the first name iconv knows.
iconv_t OpenAnsiConverter(bool toUtf16) {
    for (const std::string& name : IconvNames(GetAnsiCodePage())) {
        iconv_t cd = toUtf16 ? iconv_open("UTF-16LE", name.c_str()) : iconv_open(name.c_str(), "UTF-16LE");
        if (cd != reinterpret_cast<iconv_t>(-1)) return cd;
    }
    return reinterpret_cast<iconv_t>(-1);
}

// Converts the whole input and closes the converter; any byte sequence that does not convert
// (or is cut short at the end) fails the conversion.
bool Convert(iconv_t cd, std::string_view in, std::string& out) {
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    // A first guess, not a limit: 10 input bytes get 36 bytes of room, doubled below when they run
    // out.
    std::string result(in.size() * 2 + 16, '\0');
    char* inPtr = const_cast<char*>(in.data());  // iconv does not write through its input
    size_t inLeft = in.size();
    char* outPtr = result.data();
    size_t outLeft = result.size();
    bool ok = true;
    while (inLeft > 0) {
        // iconv moves the pointers and counts itself, so after growth the loop resumes where it
        // stopped.
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1)) continue;
        if (errno != E2BIG) {
            ok = false;
            break;
        }
        // Growing may move the buffer, so the write position is kept as an offset.
        const size_t used = static_cast<size_t>(outPtr - result.data());
        result.resize(result.size() * 2);
        outPtr = result.data() + used;
        outLeft = result.size() - used;
    }
    // A call without input writes what a stateful encoding needs to return to its initial state.
    if (ok && iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1)) ok = false;
    if (ok) {
        result.resize(static_cast<size_t>(outPtr - result.data()));
        out = std::move(result);
    }
    iconv_close(cd);
    return ok;
}

}  // namespace

void SetAnsiCodePage(unsigned codePage) {
    AnsiCodePage().store(codePage);
}
unsigned GetAnsiCodePage() {
    return AnsiCodePage().load();
}

bool AnsiToUtf16(std::string_view bytes, std::u16string& out) {
    if (bytes.empty()) {
        out.clear();
        return true;
    }
    std::string units;
    if (!Convert(OpenAnsiConverter(true), bytes, units)) return false;
    std::u16string text(units.size() / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(static_cast<unsigned char>(units[2 * i]) |
                                        (static_cast<unsigned char>(units[2 * i + 1]) << 8));
    out = std::move(text);
    return true;
}

bool Utf16ToAnsi(std::u16string_view text, std::string& out) {
    if (text.empty()) {
        out.clear();
        return true;
    }
    std::string units(text.size() * 2, '\0');
    for (size_t i = 0; i < text.size(); ++i) {
        units[2 * i] = static_cast<char>(text[i] & 0xFF);
        units[2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
    return Convert(OpenAnsiConverter(false), units, out);
}
