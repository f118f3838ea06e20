/*
 * Holds the text operations of CString and the case folding behind its case-insensitive compares.
 * A change to existing text usually finds the spot through View(), calls Own to get an unshared
 * block that is large enough, edits it in place and ends with SetLength when the length differs.
 * Assign takes the other route and fills a block from a finished text. Own may move the text, so
 * positions are carried across it as indices, not pointers. FormatV builds its result apart and
 * hands it to Append, and comparisons that ignore case read code points through NextCodePoint and
 * FoldCase.
 */
#include "platform/cstring.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string_view>

#include "platform/utf.h"

namespace {
// Stands in for a null text pointer, so the pointer overloads go through the same path as for an
// empty text.
const char16_t kEmpty[1] = {0};

// Room for `length` more code units after `used` ones, or an error before the count overflows.
int Grown(int used, size_t length) {
    // The limit is INT_MAX - 1, so that capacity plus the terminating zero still fits an int. The
    // subtraction is done on the limit because adding to `used` first could overflow.
    if (length > static_cast<size_t>(INT_MAX - 1 - used)) throw std::length_error("CString too long");
    return used + static_cast<int>(length);
}
}  // namespace

// The new block counts one holder, the caller, and reads as an empty text until length is set.
CString::Block* CString::Allocate(int capacity) {
    // The capacity is widened before the 1 is added, so the sum cannot overflow an int. A capacity
    // of 5 asks for the header plus 12 bytes.
    void* memory = std::malloc(sizeof(Block) + (static_cast<size_t>(capacity) + 1) * sizeof(char16_t));
    if (!memory) throw std::bad_alloc();
    Block* block = new (memory) Block{{1}, 0, capacity};
    block->Text()[0] = 0;
    return block;
}

// Makes the block this string's own, with room for `capacity` code units, and keeps the text.
// An unshared block grows geometrically, so that a string built by repeated appends moves
// O(log n) times.
char16_t* CString::Own(int capacity) {
    // Own leaves the length alone. A caller that writes past the old end must call SetLength
    // afterwards, which also puts the terminating zero back.
    if (!data_) {
        data_ = Allocate(capacity);
    } else if (data_->refs.load(std::memory_order_acquire) != 1) {
        // Others hold this block, so the text is copied. Taking the larger of the two sizes lets
        // the whole text fit even when the caller asks for less than its length.
        Block* fresh = Allocate(std::max(capacity, data_->length));
        std::memcpy(fresh->Text(), data_->Text(),
                    (static_cast<size_t>(data_->length) + 1) * sizeof(char16_t));
        fresh->length = data_->length;
        // The hold is given up only after the copy. From then on another thread may free the
        // block.
        Release(data_);
        data_ = fresh;
    } else if (capacity > data_->capacity) {
        // With capacity 10, a request for 11 gives 20 and a request for 50 gives 50. Near the top
        // of the int range doubling would overflow, so the capacity goes straight to INT_MAX - 1.
        const int grown =
            data_->capacity > INT_MAX / 2 - 1 ? INT_MAX - 1 : std::max(capacity, 2 * data_->capacity);
        void* memory =
            std::realloc(data_, sizeof(Block) + (static_cast<size_t>(grown) + 1) * sizeof(char16_t));
        // A failed realloc leaves the old block intact and data_ still points to it, so the string
        // keeps its text when this throws.
        if (!memory) throw std::bad_alloc();
        data_ = static_cast<Block*>(memory);
        data_->capacity = grown;
    }
    return data_->Text();
}

// Ends the text of an own block at `length`; an empty text lets the block go.
void CString::SetLength(int length) noexcept {
    // Callers must have made the block their own with enough capacity. Dropping it at length 0
    // keeps the rule that a string without text has a null data_, which other methods count on
    // when they use data_ after finding a character.
    if (length == 0) return Empty();
    data_->length = length;
    data_->Text()[length] = 0;
}

// Whether the text lies in this string's block (a view of itself or of a piece of itself).
bool CString::Holds(std::u16string_view text) const noexcept {
    if (!data_ || text.empty()) return false;
    // Addresses are compared as integers because the language gives no dependable order to
    // pointers into unrelated objects. Only the start of the text is tested: a view that begins in
    // the block is taken as a piece of it.
    const auto at = reinterpret_cast<std::uintptr_t>(text.data());
    const auto first = reinterpret_cast<std::uintptr_t>(data_->Text());
    return at >= first && at < first + static_cast<std::uintptr_t>(data_->length) * sizeof(char16_t);
}

void CString::Assign(std::u16string_view text) {
    // Used here for its range check alone: with nothing in use it returns the size as an int or
    // throws.
    const int length = Grown(0, text.size());
    if (length == 0) return Empty();
    // A block that is shared or too small cannot be reused. Otherwise its capacity is kept, even
    // when the new text is much shorter.
    if (data_ && data_->refs.load(std::memory_order_acquire) == 1 && data_->capacity >= length) {
        // memmove: the text may be a piece of this very block.
        std::memmove(data_->Text(), text.data(), text.size() * sizeof(char16_t));
        return SetLength(length);
    }
    // A new block first: the text may lie in the old one.
    Block* fresh = Allocate(length);
    std::memcpy(fresh->Text(), text.data(), text.size() * sizeof(char16_t));
    fresh->length = length;
    fresh->Text()[length] = 0;
    Release(data_);
    data_ = fresh;
}

CString::CString(const char16_t* text) : CString(std::u16string_view(text ? text : kEmpty)) {}
// A null pointer or a length of zero or less gives an empty string. Otherwise exactly `length`
// units are taken, zeros among them included, so the caller must have that many readable.
CString::CString(const char16_t* text, int length)
    : CString(text && length > 0 ? std::u16string_view(text, static_cast<size_t>(length))
                                 : std::u16string_view()) {}
CString::CString(std::u16string_view text) {
    Assign(text);
}
CString::CString(char16_t ch, int repeat) {
    // A count of zero or less leaves the string empty, with no block allocated.
    if (repeat <= 0) return;
    char16_t* out = Own(repeat);
    std::fill(out, out + repeat, ch);
    SetLength(repeat);
}
CString& CString::operator=(const char16_t* text) {
    Assign(text ? text : kEmpty);
    return *this;
}
CString& CString::operator=(std::u16string_view text) {
    Assign(text);
    return *this;
}

CString CString::FromUtf8(std::string_view utf8) {
    return CString(Utf8ToUtf16(utf8));
}
std::string CString::ToUtf8() const {
    return Utf16ToUtf8(View());
}

char16_t CString::GetAt(int index) const {
    // This also covers a string without a block, whose length is 0. The terminating zero is
    // outside the valid range.
    if (index < 0 || index >= GetLength()) throw std::out_of_range("CString::GetAt");
    return data_->Text()[index];
}
void CString::SetAt(int index, char16_t ch) {
    if (index < 0 || index >= GetLength()) throw std::out_of_range("CString::SetAt");
    // Own comes before the write, so copies that shared the block keep the old character.
    Own(data_->length)[index] = ch;
}

CString& CString::Append(std::u16string_view text) {
    if (text.empty()) return *this;
    // Own may reallocate or release the block the text points into. The copy lies outside the
    // block, so the nested call does not come back here.
    if (Holds(text)) {
        const std::u16string copy(text);  // appending a piece of ourselves, which may move
        return Append(copy);
    }
    const int length = GetLength();
    char16_t* out = Own(Grown(length, text.size()));
    std::memcpy(out + length, text.data(), text.size() * sizeof(char16_t));
    SetLength(length + static_cast<int>(text.size()));
    return *this;
}
CString& CString::operator+=(const CString& other) {
    return Append(other.View());
}
CString& CString::operator+=(const char16_t* text) {
    return Append(text ? text : kEmpty);
}
CString& CString::operator+=(char16_t ch) {
    const int length = GetLength();
    Own(Grown(length, 1))[length] = ch;
    SetLength(length + 1);
    return *this;
}

// The order is by code unit, so a surrogate pair sorts before U+E000 to U+FFFF. CompareNoCase
// orders by code point and puts it after them.
int CString::Compare(std::u16string_view other) const noexcept {
    int c = View().compare(other);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

namespace {

// One rule for many letters: every stride-th code point from first to last folds to itself plus
// offset. With first 0x100, stride 2 and offset 1, 0x102 folds to 0x103, while 0x103 is off the
// stride and stays.
struct FoldingRun {
    char32_t first;
    char32_t last;
    int stride;
    int offset;
};

// The runs must be sorted by `first` and must not overlap, because FoldCase searches by halves and
// looks at one run only.
constexpr FoldingRun kFoldingRuns[] = {
#include "platform/case_folding_table.inc"
};

// The code point at `at` (a lone surrogate stands for itself); `at` moves past it.
char32_t NextCodePoint(std::u16string_view text, size_t& at) noexcept {
    // The caller guarantees that `at` is inside the text.
    const char16_t unit = text[at++];
    // The size check keeps a high surrogate at the very end from reading past the text. For the
    // pair D83D DE00 the sum is 0x10000 + 0xF400 + 0x200 = 0x1F600.
    if (unit >= 0xD800 && unit <= 0xDBFF && at < text.size() && text[at] >= 0xDC00 && text[at] <= 0xDFFF)
        return 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[at++] - 0xDC00);
    return unit;
}

}  // namespace

char32_t FoldCase(char32_t code) noexcept {
    if (code < 0x80) return code >= U'A' && code <= U'Z' ? code + 32 : code;
    // upper_bound gives the first run that starts after the code, so the run before it is the one
    // candidate. If there is none before it, the code lies below the whole table.
    const auto* run =
        std::upper_bound(std::begin(kFoldingRuns), std::end(kFoldingRuns), code,
                         [](char32_t value, const FoldingRun& entry) { return value < entry.first; });
    if (run == std::begin(kFoldingRuns)) return code;
    --run;
    // A code in the gap after the run, or between its strides, has no folding. The subtraction
    // cannot wrap, since the run starts at or before the code.
    if (code > run->last || (code - run->first) % static_cast<char32_t>(run->stride) != 0) return code;
    // The sum is made in signed 64 bits because an offset may be negative.
    return static_cast<char32_t>(static_cast<int64_t>(code) + run->offset);
}

char16_t FoldCase(char16_t ch) noexcept {
    // Simple folding keeps every code point in its plane, so a BMP unit folds to one unit; a
    // surrogate alone folds to itself.
    if (ch >= 0xD800 && ch <= 0xDFFF) return ch;
    // The cast picks the char32_t overload; without it the function would call itself without end.
    return static_cast<char16_t>(FoldCase(static_cast<char32_t>(ch)));
}

int CompareIgnoringCase(std::u16string_view a, std::u16string_view b) noexcept {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        // The two positions advance separately, as one text may have a pair where the other has a
        // single unit.
        const char32_t x = FoldCase(NextCodePoint(a, i));
        const char32_t y = FoldCase(NextCodePoint(b, j));
        if (x != y) return x < y ? -1 : 1;
    }
    // The texts agree as far as the shorter one goes, so the one that ended first sorts first.
    if (i == a.size() && j == b.size()) return 0;
    return i == a.size() ? -1 : 1;
}

bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b) noexcept {
    return CompareIgnoringCase(a, b) == 0;
}

std::u16string FoldCaseText(std::u16string_view text) {
    std::u16string folded;
    folded.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const char32_t code = FoldCase(NextCodePoint(text, at));
        if (code < 0x10000) {
            folded += static_cast<char16_t>(code);
        } else {
            // Splits the code point into a surrogate pair, the reverse of NextCodePoint. For
            // 0x10428 the rest is 0x428, which gives D801 and DC28.
            folded += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            folded += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
    }
    return folded;
}

int CString::CompareNoCase(std::u16string_view other) const noexcept {
    return CompareIgnoringCase(View(), other);
}

int CString::Find(char16_t ch, int start) const noexcept {
    if (start < 0) start = 0;
    size_t pos = View().find(ch, static_cast<size_t>(start));
    return pos == std::u16string_view::npos ? -1 : static_cast<int>(pos);
}
int CString::Find(std::u16string_view sub, int start) const noexcept {
    if (start < 0) start = 0;
    // An empty `sub` is found at `start` itself, and that includes the position just past the last
    // character.
    if (start > GetLength()) return -1;
    size_t pos = View().find(sub, static_cast<size_t>(start));
    return pos == std::u16string_view::npos ? -1 : static_cast<int>(pos);
}
int CString::ReverseFind(char16_t ch) const noexcept {
    size_t pos = View().rfind(ch);
    return pos == std::u16string_view::npos ? -1 : static_cast<int>(pos);
}
int CString::Replace(char16_t from, char16_t to) {
    const std::u16string_view text = View();
    const size_t first = text.find(from);
    // Nothing would change in either case, so the block stays shared. When both characters are
    // equal the occurrences are still counted.
    if (first == std::u16string_view::npos || from == to)
        return first == std::u16string_view::npos
                   ? 0
                   : static_cast<int>(std::count(text.begin() + first, text.end(), from));
    // A match was found, so data_ is not null. `text` may point to a released block after this
    // call, so the loop uses the index `first` and the pointer returned here.
    char16_t* out = Own(data_->length);
    int count = 0;
    for (int i = static_cast<int>(first); i < data_->length; ++i) {
        if (out[i] == from) {
            out[i] = to;
            ++count;
        }
    }
    return count;
}
int CString::Replace(std::u16string_view from, std::u16string_view to) {
    // An empty `from` would match at every step without using up any text, and the loop would not
    // end.
    if (from.empty() || !data_) return 0;
    std::u16string result;
    std::u16string_view rest = View();
    int count = 0;
    for (size_t pos; (pos = rest.find(from)) != std::u16string_view::npos;) {
        // Matches are taken from left to right and the inserted text is not searched again:
        // replacing "aa" by "b" in "aaa" gives "ba" and a count of 1. As the result is built
        // apart, `from` and `to` may be pieces of this string.
        result.append(rest.substr(0, pos));
        result.append(to);
        rest.remove_prefix(pos + from.size());
        ++count;
    }
    if (count == 0) return 0;
    result.append(rest);
    Assign(result);
    return count;
}
int CString::Remove(char16_t ch) {
    const int length = GetLength();
    if (View().find(ch) == std::u16string_view::npos) return 0;
    char16_t* out = Own(length);
    // std::remove moves the kept units forward and returns their new end. Removing 'a' from
    // "banana" leaves "bnn", and the method returns 3.
    const int kept = static_cast<int>(std::remove(out, out + length, ch) - out);
    SetLength(kept);
    return length - kept;
}
int CString::Insert(int index, std::u16string_view text) {
    const int length = GetLength();
    if (text.empty()) return length;
    if (Holds(text)) {
        const std::u16string copy(text);  // inserting a piece of ourselves, which moves
        return Insert(index, copy);
    }
    // A negative index inserts at the start, and one past the end appends.
    index = std::clamp(index, 0, length);
    char16_t* out = Own(Grown(length, text.size()));
    // The tail must move before the new text is written over its place, and the two ranges can
    // overlap. Inserting "cd" at 2 in "abef" first moves "ef" from 2 to 4.
    std::memmove(out + index + text.size(), out + index,
                 static_cast<size_t>(length - index) * sizeof(char16_t));
    std::memcpy(out + index, text.data(), text.size() * sizeof(char16_t));
    SetLength(length + static_cast<int>(text.size()));
    return GetLength();
}
int CString::Delete(int index, int count) {
    const int length = GetLength();
    if (index < 0) index = 0;
    if (count > 0 && index < length) {
        // Comparing with what is left avoids index + count, which could overflow. For "abcdef",
        // index 4 and count 10, the count becomes 2.
        count = std::min(count, length - index);
        char16_t* out = Own(length);
        // The terminating zero is not moved; SetLength writes it at the new end.
        std::memmove(out + index, out + index + count,
                     static_cast<size_t>(length - index - count) * sizeof(char16_t));
        SetLength(length - count);
    }
    return GetLength();
}

CString CString::Left(int count) const {
    // A negative count gives an empty string, and one that is too large gives the whole text.
    count = std::clamp(count, 0, GetLength());
    if (count == GetLength()) return *this;  // the whole text: shared
    return CString(View().substr(0, static_cast<size_t>(count)));
}
CString CString::Mid(int first) const {
    return Mid(first, GetLength());
}
CString CString::Mid(int first, int count) const {
    int len = GetLength();
    first = std::clamp(first, 0, len);
    // `first` is clamped beforehand, so the upper bound is not negative. The count can equal the
    // full length only when `first` is 0, and then the block is shared instead of copied.
    count = std::clamp(count, 0, len - first);
    if (count == len) return *this;
    return CString(View().substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}
CString CString::Right(int count) const {
    int len = GetLength();
    count = std::clamp(count, 0, len);
    if (count == len) return *this;
    return CString(View().substr(static_cast<size_t>(len - count)));
}

// Changes only the ASCII letters a to z; other letters stay as they are, unlike in MakeLower.
CString& CString::MakeUpper() {
    const std::u16string_view text = View();
    const auto lower =
        std::find_if(text.begin(), text.end(), [](char16_t c) { return c >= u'a' && c <= u'z'; });
    if (lower == text.end()) return *this;
    // Kept as an index because Own may put the text in another block.
    const size_t first = static_cast<size_t>(lower - text.begin());
    char16_t* out = Own(data_->length);
    for (char16_t* c = out + first; c != out + data_->length; ++c)
        if (*c >= u'a' && *c <= u'z') *c = static_cast<char16_t>(*c - 32);
    return *this;
}
CString& CString::MakeLower() {
    const std::u16string_view text = View();
    // Uses the folding table, so letters beyond ASCII change too, and a final "ς" becomes "σ". It
    // works unit by unit, which leaves surrogate pairs unchanged.
    const auto upper = std::find_if(text.begin(), text.end(), [](char16_t c) { return FoldCase(c) != c; });
    if (upper == text.end()) return *this;
    const size_t first = static_cast<size_t>(upper - text.begin());
    char16_t* out = Own(data_->length);
    for (char16_t* c = out + first; c != out + data_->length; ++c) *c = FoldCase(*c);
    return *this;
}
CString& CString::MakeReverse() {
    // Also keeps an empty string, which has no block, away from data_->length below.
    if (GetLength() < 2) return *this;
    char16_t* out = Own(data_->length);
    std::reverse(out, out + data_->length);
    return *this;
}

namespace {
// Applies the width (and '-' for left alignment) of a printf spec such as "%-8.3" to a piece.
std::u16string PadToWidth(std::u16string piece, const std::string& spec) {
    size_t i = 1;
    while (i < spec.size() && std::string_view("-+ #0").find(spec[i]) != std::string_view::npos) ++i;
    // atoi stops at the '.' and gives 0 when no width is written. For "%-8.3" the flags end at
    // index 2 and the width read is 8.
    int width = std::atoi(spec.c_str() + i);
    if (width > static_cast<int>(piece.size())) {
        std::u16string pad(static_cast<size_t>(width) - piece.size(), u' ');
        // Padding is spaces whatever the other flags say, '0' included. "ab" in width 5 gets three
        // spaces, in front of it or, with '-', behind it.
        piece = spec.find('-') != std::string::npos ? piece + pad : pad + piece;
    }
    return piece;
}
// Only these six ASCII characters count as space; a no-break space, for instance, is not trimmed.
bool IsSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}
}  // namespace

namespace {
// The part of the text left when `drop` is taken off the start, the end, or both.
template <class Drop>
std::u16string_view Trimmed(std::u16string_view text, bool left, bool right, Drop drop) {
    // Each loop stops where the other end stands, so a text made up wholly of dropped characters
    // yields an empty view.
    size_t b = 0, e = text.size();
    if (left)
        while (b < e && drop(text[b])) ++b;
    if (right)
        while (e > b && drop(text[e - 1])) --e;
    return text.substr(b, e - b);
}
}  // namespace

CString& CString::TrimLeft() {
    // Assign runs only when something was cut, so an untouched string goes on sharing its block.
    // `kept` points into this string's own block, a case Assign handles.
    if (const auto kept = Trimmed(View(), true, false, IsSpace); kept.size() != View().size()) Assign(kept);
    return *this;
}
CString& CString::TrimRight() {
    if (const auto kept = Trimmed(View(), false, true, IsSpace); kept.size() != View().size()) Assign(kept);
    return *this;
}
CString& CString::Trim() {
    if (const auto kept = Trimmed(View(), true, true, IsSpace); kept.size() != View().size()) Assign(kept);
    return *this;
}
CString& CString::Trim(char16_t ch) {
    const auto kept = Trimmed(View(), true, true, [ch](char16_t c) { return c == ch; });
    if (kept.size() != View().size()) Assign(kept);
    return *this;
}

void CString::Format(const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    // A separate string keeps the old text alive while the arguments are read, so the string may
    // be formatted from itself. A null format leaves this one empty and so empties the target.
    CString formatted;
    formatted.FormatV(format, args);
    va_end(args);
    *this = std::move(formatted);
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
    // Built apart and appended at the end: an argument may be this string's own text.
    std::u16string out;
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
        // The spec is rebuilt in plain chars, since snprintf takes a char format and not a UTF-16
        // one.
        std::string spec = "%";
        while (*p == u'-' || *p == u'+' || *p == u' ' || *p == u'#' || *p == u'0') spec.push_back(char(*p++));
        auto takeNumber = [&]() {
            if (*p == u'*') {
                // The value of a '*' is written into the spec as digits: "%*d" with 6 becomes
                // "%6d". A width of -6 becomes "%-6d", which is left alignment, as in C. It must
                // be read here, before the value that follows it in the arguments.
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
        // Decides how the argument is read. It is noted here and left out of the spec, to which
        // only "ll" is added again, for 64-bit integers.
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
        // The format ended inside a spec, so the unfinished piece is kept as written.
        if (!conv) {
            out.append(specStart, p);
            break;
        }
        // Past the conversion letter now, so that the default case below copies the spec with its
        // letter.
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
                    // A short arrives as an int in variable arguments, so the value is cut to 16
                    // bits here: 70000 with %hd prints 4464, and -1 with %hu prints 65535.
                    if (length == kShort)
                        v = isSigned ? static_cast<short>(v) : static_cast<unsigned short>(v);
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
                // snprintf returns the full length even when the buffer was too small. "%.600f" of
                // 1.0 needs 602 characters, so it is formatted again into a string of that size
                // plus the terminating zero.
                if (n >= static_cast<int>(sizeof buf)) {
                    std::string big(static_cast<size_t>(n) + 1, '\0');
                    std::snprintf(big.data(), big.size(), spec.c_str(), v);
                    for (char c : big.substr(0, static_cast<size_t>(n)))
                        out.push_back(static_cast<char16_t>(c));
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
                // Both letters take UTF-16 text, which must end in a zero even when a precision is
                // given, because the whole length is measured before the cut.
                const char16_t* s = va_arg(args, const char16_t*);
                std::u16string_view text = s ? std::u16string_view(s) : std::u16string_view(u"(null)");
                size_t dot = spec.find('.');
                if (dot != std::string::npos) {
                    // The precision counts code units, and a '.' with no digits means 0 and prints
                    // nothing. The cut comes before the padding: "%-5.2s" with "abcdef" gives "ab"
                    // and three spaces.
                    size_t precision = static_cast<size_t>(std::atoi(spec.c_str() + dot + 1));
                    text = text.substr(0, precision);
                }
                out.append(PadToWidth(std::u16string(text), spec));
                break;
            }
            case u'p': {
                // Flags, width and precision are not applied to pointers.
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
    Append(out);
}

CString operator+(const CString& a, const CString& b) {
    // The copy shares the block of `a` until += makes it its own, so `a` does not change.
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
    // A null pointer compares equal to an empty string.
    return a.View() == std::u16string_view(b ? b : u"");
}
