#include "platform/cstring.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "platform/utf.h"

namespace {
const char16_t kEmpty[1] = {0};
}

CString::CString(const char16_t* text) {
    if (text && *text) data_ = new std::u16string(text);
}
CString::CString(const char16_t* text, int length) {
    if (text && length > 0) data_ = new std::u16string(text, static_cast<size_t>(length));
}
CString::CString(std::u16string_view text) {
    if (!text.empty()) data_ = new std::u16string(text);
}
CString::CString(char16_t ch, int repeat) {
    if (repeat > 0) data_ = new std::u16string(static_cast<size_t>(repeat), ch);
}
CString::CString(const CString& other) {
    if (!other.IsEmpty()) data_ = new std::u16string(*other.data_);
}
CString& CString::operator=(const CString& other) {
    if (this != &other) *this = other.View();
    return *this;
}
CString& CString::operator=(CString&& other) noexcept {
    if (this != &other) {
        delete data_;
        data_ = other.data_;
        other.data_ = nullptr;
    }
    return *this;
}
CString& CString::operator=(const char16_t* text) {
    return *this = std::u16string_view(text ? text : kEmpty);
}
CString& CString::operator=(std::u16string_view text) {
    if (text.empty()) {
        Empty();
    } else if (data_) {
        // assign() copes with text that points into our own buffer.
        data_->assign(text.data(), text.size());
    } else {
        data_ = new std::u16string(text);
    }
    return *this;
}

CString CString::FromUtf8(std::string_view utf8) { return CString(Utf8ToUtf16(utf8)); }
std::string CString::ToUtf8() const { return Utf16ToUtf8(View()); }

void CString::Empty() noexcept {
    delete data_;
    data_ = nullptr;
}
const char16_t* CString::GetString() const noexcept { return data_ ? data_->c_str() : kEmpty; }
std::u16string& CString::Mutable() {
    if (!data_) data_ = new std::u16string();
    return *data_;
}

char16_t CString::GetAt(int index) const {
    if (index < 0 || index >= GetLength()) throw std::out_of_range("CString::GetAt");
    return (*data_)[static_cast<size_t>(index)];
}
void CString::SetAt(int index, char16_t ch) {
    if (index < 0 || index >= GetLength()) throw std::out_of_range("CString::SetAt");
    (*data_)[static_cast<size_t>(index)] = ch;
}

CString& CString::Append(std::u16string_view text) {
    if (text.empty()) return *this;
    if (data_ && text.data() >= data_->data() && text.data() <= data_->data() + data_->size()) {
        std::u16string copy(text);  // appending a piece of ourselves
        data_->append(copy);
    } else {
        Mutable().append(text);
    }
    return *this;
}
CString& CString::operator+=(const CString& other) { return Append(other.View()); }
CString& CString::operator+=(const char16_t* text) { return Append(text ? text : kEmpty); }
CString& CString::operator+=(char16_t ch) {
    Mutable().push_back(ch);
    return *this;
}

int CString::Compare(std::u16string_view other) const noexcept {
    int c = View().compare(other);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

char16_t FoldCase(char16_t ch) noexcept {
    if (ch >= u'A' && ch <= u'Z') return static_cast<char16_t>(ch + 32);
    if (ch < 0x80) return ch;
    // Latin-1 supplement (except the multiplication sign), Greek and Cyrillic capitals.
    if (ch >= 0xC0 && ch <= 0xDE && ch != 0xD7) return static_cast<char16_t>(ch + 32);
    if (ch >= 0x391 && ch <= 0x3AB && ch != 0x3A2) return static_cast<char16_t>(ch + 32);
    if (ch >= 0x410 && ch <= 0x42F) return static_cast<char16_t>(ch + 32);
    if (ch >= 0x400 && ch <= 0x40F) return static_cast<char16_t>(ch + 80);
    if (ch >= 0xFF21 && ch <= 0xFF3A) return static_cast<char16_t>(ch + 32);  // full-width Latin
    return ch;
}

int CString::CompareNoCase(std::u16string_view other) const noexcept {
    std::u16string_view self = View();
    size_t n = std::min(self.size(), other.size());
    for (size_t i = 0; i < n; ++i) {
        char16_t a = FoldCase(self[i]), b = FoldCase(other[i]);
        if (a != b) return a < b ? -1 : 1;
    }
    if (self.size() == other.size()) return 0;
    return self.size() < other.size() ? -1 : 1;
}

int CString::Find(char16_t ch, int start) const noexcept {
    if (start < 0) start = 0;
    size_t pos = View().find(ch, static_cast<size_t>(start));
    return pos == std::u16string_view::npos ? -1 : static_cast<int>(pos);
}
int CString::Find(std::u16string_view sub, int start) const noexcept {
    if (start < 0) start = 0;
    if (start > GetLength()) return -1;
    size_t pos = View().find(sub, static_cast<size_t>(start));
    return pos == std::u16string_view::npos ? -1 : static_cast<int>(pos);
}
int CString::ReverseFind(char16_t ch) const noexcept {
    size_t pos = View().rfind(ch);
    return pos == std::u16string_view::npos ? -1 : static_cast<int>(pos);
}
int CString::Replace(char16_t from, char16_t to) {
    if (!data_) return 0;
    int count = 0;
    for (auto& c : *data_) {
        if (c == from) {
            c = to;
            ++count;
        }
    }
    return count;
}
int CString::Replace(std::u16string_view from, std::u16string_view to) {
    if (from.empty() || !data_) return 0;
    std::u16string result;
    std::u16string_view rest = *data_;
    int count = 0;
    for (size_t pos; (pos = rest.find(from)) != std::u16string_view::npos;) {
        result.append(rest.substr(0, pos));
        result.append(to);
        rest.remove_prefix(pos + from.size());
        ++count;
    }
    if (count == 0) return 0;
    result.append(rest);
    *this = std::u16string_view(result);
    return count;
}
int CString::Remove(char16_t ch) {
    if (!data_) return 0;
    size_t before = data_->size();
    data_->erase(std::remove(data_->begin(), data_->end(), ch), data_->end());
    int removed = static_cast<int>(before - data_->size());
    if (data_->empty()) Empty();
    return removed;
}
int CString::Insert(int index, std::u16string_view text) {
    int len = GetLength();
    index = std::clamp(index, 0, len);
    std::u16string copy(text);
    Mutable().insert(static_cast<size_t>(index), copy);
    return GetLength();
}
int CString::Delete(int index, int count) {
    int len = GetLength();
    if (index < 0) index = 0;
    if (count > 0 && index < len) {
        data_->erase(static_cast<size_t>(index), static_cast<size_t>(std::min(count, len - index)));
        if (data_->empty()) Empty();
    }
    return GetLength();
}

CString CString::Left(int count) const {
    count = std::clamp(count, 0, GetLength());
    return CString(View().substr(0, static_cast<size_t>(count)));
}
CString CString::Mid(int first) const { return Mid(first, GetLength()); }
CString CString::Mid(int first, int count) const {
    int len = GetLength();
    first = std::clamp(first, 0, len);
    count = std::clamp(count, 0, len - first);
    return CString(View().substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}
CString CString::Right(int count) const {
    int len = GetLength();
    count = std::clamp(count, 0, len);
    return CString(View().substr(static_cast<size_t>(len - count)));
}

CString& CString::MakeUpper() {
    if (data_)
        for (auto& c : *data_)
            if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
    return *this;
}
CString& CString::MakeLower() {
    if (data_)
        for (auto& c : *data_) c = FoldCase(c);
    return *this;
}
CString& CString::MakeReverse() {
    if (data_) std::reverse(data_->begin(), data_->end());
    return *this;
}

namespace {
// Applies the width (and '-' for left alignment) of a printf spec such as "%-8.3" to a piece.
std::u16string PadToWidth(std::u16string piece, const std::string& spec) {
    size_t i = 1;
    while (i < spec.size() && std::string_view("-+ #0").find(spec[i]) != std::string_view::npos) ++i;
    int width = std::atoi(spec.c_str() + i);
    if (width > static_cast<int>(piece.size())) {
        std::u16string pad(static_cast<size_t>(width) - piece.size(), u' ');
        piece = spec.find('-') != std::string::npos ? piece + pad : pad + piece;
    }
    return piece;
}
bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f'; }
}  // namespace

CString& CString::TrimLeft() {
    if (!data_) return *this;
    size_t i = 0;
    while (i < data_->size() && IsSpace((*data_)[i])) ++i;
    data_->erase(0, i);
    if (data_->empty()) Empty();
    return *this;
}
CString& CString::TrimRight() {
    if (!data_) return *this;
    size_t n = data_->size();
    while (n > 0 && IsSpace((*data_)[n - 1])) --n;
    data_->resize(n);
    if (data_->empty()) Empty();
    return *this;
}
CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char16_t ch) {
    if (!data_) return *this;
    size_t b = 0, e = data_->size();
    while (b < e && (*data_)[b] == ch) ++b;
    while (e > b && (*data_)[e - 1] == ch) --e;
    *this = std::u16string(data_->substr(b, e - b));
    return *this;
}

void CString::Format(const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    Empty();
    FormatV(format, args);
    va_end(args);
}
void CString::AppendFormat(const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

// Appends the formatted text. Numeric conversions are handed to the C library with the same
// flags, width and precision; strings and characters are UTF-16.
void CString::FormatV(const char16_t* format, va_list args) {
    if (!format) return;
    std::u16string out(View());
    const char16_t* p = format;
    while (*p) {
        if (*p != u'%') {
            out.push_back(*p++);
            continue;
        }
        const char16_t* specStart = p++;
        if (*p == u'%') {
            out.push_back(u'%');
            ++p;
            continue;
        }
        std::string spec = "%";
        while (*p == u'-' || *p == u'+' || *p == u' ' || *p == u'#' || *p == u'0') spec.push_back(char(*p++));
        auto takeNumber = [&]() {
            if (*p == u'*') {
                spec += std::to_string(va_arg(args, int));
                ++p;
            } else {
                while (*p >= u'0' && *p <= u'9') spec.push_back(char(*p++));
            }
        };
        takeNumber();
        if (*p == u'.') {
            spec.push_back('.');
            ++p;
            takeNumber();
        }
        enum { kInt, kLong, kLongLong, kShort } length = kInt;
        if (*p == u'l' && p[1] == u'l') {
            length = kLongLong;
            p += 2;
        } else if (*p == u'I' && p[1] == u'6' && p[2] == u'4') {
            length = kLongLong;
            p += 3;
        } else if (*p == u'l') {
            length = kLong;
            ++p;
        } else if (*p == u'h') {
            length = kShort;
            ++p;
        } else if (*p == u'z') {
            length = kLongLong;
            ++p;
        }
        char16_t conv = *p;
        if (!conv) {
            out.append(specStart, p);
            break;
        }
        ++p;
        char buf[512];
        switch (conv) {
            case u'd':
            case u'i':
            case u'u':
            case u'x':
            case u'X':
            case u'o': {
                bool isSigned = conv == u'd' || conv == u'i';
                spec += (length == kLongLong) ? "ll" : "";
                spec.push_back(char(conv));
                if (length == kLongLong) {
                    long long v = va_arg(args, long long);
                    if (isSigned)
                        std::snprintf(buf, sizeof buf, spec.c_str(), v);
                    else
                        std::snprintf(buf, sizeof buf, spec.c_str(), static_cast<unsigned long long>(v));
                } else if (length == kLong) {
                    // The framework's long is 32 bits wide.
                    int v = static_cast<int>(va_arg(args, long));
                    std::snprintf(buf, sizeof buf, spec.c_str(), isSigned ? v : static_cast<unsigned>(v));
                } else {
                    int v = va_arg(args, int);
                    if (length == kShort) v = isSigned ? static_cast<short>(v) : static_cast<unsigned short>(v);
                    std::snprintf(buf, sizeof buf, spec.c_str(), isSigned ? v : static_cast<unsigned>(v));
                }
                for (const char* c = buf; *c; ++c) out.push_back(static_cast<char16_t>(*c));
                break;
            }
            case u'f':
            case u'F':
            case u'e':
            case u'E':
            case u'g':
            case u'G': {
                spec.push_back(char(conv));
                double v = va_arg(args, double);
                int n = std::snprintf(buf, sizeof buf, spec.c_str(), v);
                if (n >= static_cast<int>(sizeof buf)) {
                    std::string big(static_cast<size_t>(n) + 1, '\0');
                    std::snprintf(big.data(), big.size(), spec.c_str(), v);
                    for (char c : big.substr(0, static_cast<size_t>(n))) out.push_back(static_cast<char16_t>(c));
                } else {
                    for (const char* c = buf; *c; ++c) out.push_back(static_cast<char16_t>(*c));
                }
                break;
            }
            case u'c': {
                char16_t c = static_cast<char16_t>(va_arg(args, int));
                out.append(PadToWidth(std::u16string(1, c), spec));
                break;
            }
            case u's':
            case u'S': {
                const char16_t* s = va_arg(args, const char16_t*);
                std::u16string_view text = s ? std::u16string_view(s) : std::u16string_view(u"(null)");
                size_t dot = spec.find('.');
                if (dot != std::string::npos) {
                    size_t precision = static_cast<size_t>(std::atoi(spec.c_str() + dot + 1));
                    text = text.substr(0, precision);
                }
                out.append(PadToWidth(std::u16string(text), spec));
                break;
            }
            case u'p': {
                void* v = va_arg(args, void*);
                std::snprintf(buf, sizeof buf, "%p", v);
                for (const char* c = buf; *c; ++c) out.push_back(static_cast<char16_t>(*c));
                break;
            }
            default:
                // Unknown conversion: keep the text as written.
                out.append(specStart, p);
                break;
        }
    }
    *this = std::u16string_view(out);
}

CString operator+(const CString& a, const CString& b) {
    CString r(a);
    r += b;
    return r;
}
CString operator+(const CString& a, const char16_t* b) {
    CString r(a);
    r += b;
    return r;
}
CString operator+(const char16_t* a, const CString& b) {
    CString r(a);
    r += b;
    return r;
}
CString operator+(const CString& a, char16_t b) {
    CString r(a);
    r += b;
    return r;
}
bool operator==(const CString& a, const char16_t* b) noexcept {
    return a.View() == std::u16string_view(b ? b : u"");
}
