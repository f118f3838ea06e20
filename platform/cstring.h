#pragma once
// CString: the framework's UTF-16 string. One pointer-sized handle to one heap block: a small
// header (reference count, length, capacity), then the code units and a terminating zero.
// Copies share the block; every change first makes the block the string's own (copy on
// write), so a pointer from GetString() or View() is valid only until the next change of that
// same string. The count is atomic: copies of one string may be made and dropped on several
// threads. An empty string holds no allocation at all.

#include <atomic>
#include <compare>
#include <cstdarg>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

// Whether two texts hold the same code units, compared as bytes (the comparison of UTF-16 views
// goes one code unit at a time); texts that are one block are the same at once.
inline bool SameText(std::u16string_view a, std::u16string_view b) noexcept {
    return a.size() == b.size() && (a.data() == b.data() || a.empty() ||
                                    std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0);
}

class CString {
  public:
    CString() noexcept = default;
    CString(const char16_t* text);
    CString(const char16_t* text, int length);
    CString(std::u16string_view text);
    CString(char16_t ch, int repeat = 1);
    CString(const CString& other) noexcept : data_(other.data_) { Retain(data_); }
    CString(CString&& other) noexcept : data_(other.data_) { other.data_ = nullptr; }
    ~CString() { Release(data_); }

    CString& operator=(const CString& other) noexcept {
        Retain(other.data_);  // first, so that assigning a string to itself keeps its block
        Release(data_);
        data_ = other.data_;
        return *this;
    }
    CString& operator=(CString&& other) noexcept {
        if (this != &other) {
            Block* old = data_;
            data_ = other.data_;
            other.data_ = nullptr;
            Release(old);
        }
        return *this;
    }
    CString& operator=(const char16_t* text);
    CString& operator=(std::u16string_view text);

    // UTF-8 at the edges where the platform talks to Linux.
    static CString FromUtf8(std::string_view utf8);
    std::string ToUtf8() const;

    int GetLength() const noexcept { return data_ ? data_->length : 0; }
    bool IsEmpty() const noexcept { return GetLength() == 0; }
    void Empty() noexcept {
        Release(data_);
        data_ = nullptr;
    }
    const char16_t* GetString() const noexcept { return data_ ? data_->Text() : u""; }
    operator const char16_t*() const noexcept { return GetString(); }
    std::u16string_view View() const noexcept {
        return data_ ? std::u16string_view(data_->Text(), static_cast<size_t>(data_->length))
                     : std::u16string_view();
    }
    std::u16string Str() const { return std::u16string(View()); }

    char16_t GetAt(int index) const;
    char16_t operator[](int index) const { return GetAt(index); }
    void SetAt(int index, char16_t ch);

    CString& operator+=(const CString& other);
    CString& operator+=(const char16_t* text);
    CString& operator+=(char16_t ch);
    CString& Append(std::u16string_view text);

    int Compare(std::u16string_view other) const noexcept;
    // Case-insensitive for ASCII letters and the Latin-1/Greek/Cyrillic ranges the platform folds.
    int CompareNoCase(std::u16string_view other) const noexcept;

    // Positions are code-unit indices; -1 means not found.
    int Find(char16_t ch, int start = 0) const noexcept;
    int Find(std::u16string_view sub, int start = 0) const noexcept;
    int ReverseFind(char16_t ch) const noexcept;
    int Replace(char16_t from, char16_t to);
    int Replace(std::u16string_view from, std::u16string_view to);
    int Remove(char16_t ch);
    int Insert(int index, std::u16string_view text);
    int Delete(int index, int count = 1);

    CString Left(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Right(int count) const;

    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();
    CString& Trim();
    CString& TrimLeft();
    CString& TrimRight();
    CString& Trim(char16_t ch);

    // printf-style formatting. %s and %c take char16_t strings and characters; the numeric
    // conversions (d i u x X o f F e E g G, with flags, width, precision and the l/ll/I64/h
    // length modifiers) behave as the C library's.
    void Format(const char16_t* format, ...);
    void AppendFormat(const char16_t* format, ...);
    void FormatV(const char16_t* format, va_list args);

    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, const char16_t* b);
    friend CString operator+(const char16_t* a, const CString& b);
    friend CString operator+(const CString& a, char16_t b);
    friend bool operator==(const CString& a, const CString& b) noexcept {
        return SameText(a.View(), b.View());
    }
    friend bool operator==(const CString& a, const char16_t* b) noexcept;
    friend std::strong_ordering operator<=>(const CString& a, const CString& b) noexcept {
        return a.View() <=> b.View();
    }

  private:
    struct Block {
        std::atomic<int> refs;
        int length;    // code units, without the terminating zero
        int capacity;  // code units there is room for, without the terminating zero
        char16_t* Text() noexcept { return reinterpret_cast<char16_t*>(this + 1); }
    };
    static void Retain(Block* block) noexcept {
        if (block) block->refs.fetch_add(1, std::memory_order_relaxed);
    }
    static void Release(Block* block) noexcept {
        // The only holder needs no atomic step: no other string can be copying the block.
        if (block && (block->refs.load(std::memory_order_acquire) == 1 ||
                      block->refs.fetch_sub(1, std::memory_order_acq_rel) == 1))
            std::free(block);
    }
    static Block* Allocate(int capacity);
    char16_t* Own(int capacity);
    void SetLength(int length) noexcept;
    bool Holds(std::u16string_view text) const noexcept;
    void Assign(std::u16string_view text);

    Block* data_ = nullptr;
};

static_assert(sizeof(CString) == 8, "CString is one 8-byte handle");

// Unicode simple case folding, the one folding of every case-insensitive compare of the
// platform (names of files, profile sections and keys, CompareNoCase): "Ł" and "ł", "Σ", "σ"
// and "ς", "Ж" and "ж" are one letter each.
char32_t FoldCase(char32_t code) noexcept;
// One UTF-16 code unit; a surrogate folds to itself (FoldCaseText folds pairs).
char16_t FoldCase(char16_t ch) noexcept;
// Compares by folded code points (surrogate pairs as one): negative, zero or positive.
int CompareIgnoringCase(std::u16string_view a, std::u16string_view b) noexcept;
bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b) noexcept;
// The text with every code point folded; as long as the text.
std::u16string FoldCaseText(std::u16string_view text);

// Hash for unordered containers keyed by CString.
struct CStringHash {
    size_t operator()(const CString& s) const noexcept { return std::hash<std::u16string_view>{}(s.View()); }
};
