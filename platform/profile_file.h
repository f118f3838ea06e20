#pragma once
// The text of one profile (INI) file, parsed for lookup and kept line by line for writing.
//
// Lookup follows the Windows profile functions: section and key names match without regard to
// case; the first occurrence of a key wins (also across repeated sections of one name); lines
// before any section, comments (";") and lines without "=" take no part in lookup; values are
// trimmed of surrounding blanks and lose one pair of enclosing double quotes. Every line that an
// edit does not touch is written back exactly as it was read, with its own line ending, in the
// file's own encoding.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

enum class ProfileEncoding {
    Utf8,  // also every new file
    Utf8Bom,
    Utf16LE,  // with BOM
    Utf16BE,  // with BOM
    Ansi,     // the platform's ANSI code page: bytes that are not UTF-8 but convert from it
};

class ProfileDocument {
  public:
    // Never fails: text that is neither UTF-8 nor ANSI is read as UTF-8 with U+FFFD for the bad bytes.
    static ProfileDocument Parse(std::string_view bytes);
    // An ANSI file stays ANSI, and reads back as ANSI: when its text would pass for UTF-8 a comment
    // line in the code page is added. Falls back to UTF-8 (and stays there) when the file gets
    // text its code page cannot hold.
    std::string Serialize();

    ProfileEncoding Encoding() const { return encoding_; }

    // The value of the first matching key, or null.
    const std::u16string* Find(std::u16string_view section, std::u16string_view key) const;

    // Each edit returns whether the text changed.
    // Replaces the first occurrence of the key, or adds it at the end of the first section of
    // that name, or adds the section at the end of the file.
    bool Set(std::u16string_view section, std::u16string_view key, std::u16string_view value);
    // Removes every occurrence of the key in the sections of that name.
    bool DeleteKey(std::u16string_view section, std::u16string_view key);
    // Removes every section of that name with all its lines.
    bool DeleteSection(std::u16string_view section);

  private:
    struct Line {
        std::u16string text;  // without its line ending
        std::u16string eol;   // "\r\n", "\n", "\r", or empty for a last line without one
    };
    void Reindex();
    bool KeepAnsiReading(std::string& bytes);

    ProfileEncoding encoding_ = ProfileEncoding::Utf8;
    std::vector<Line> lines_;
    std::u16string newline_ = u"\r\n";  // for added lines: the file's first line ending
    std::string oddTrailingByte_;       // a UTF-16 file's stray last byte, kept as it was
    std::unordered_map<std::u16string, std::u16string> index_;  // folded section, NUL, folded key
};
