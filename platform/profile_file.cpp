/*
 * Turns the bytes of an INI file into a list of lines, answers lookups from a hash index built
 * over them, and edits the lines directly. Parse picks the encoding, splits the text and builds
 * the index; Find reads only the index, while Set and the two deletes walk the lines and rebuild
 * the index after a change. Classify alone decides what a line means, so lookup and editing agree.
 * Serialize may itself alter the document, by switching its encoding or appending a comment line,
 * so the object to keep after a write is the one that was serialized.
 */
#include "platform/profile_file.h"

#include <algorithm>

#include "platform/cstring.h"
#include "platform/environment.h"
#include "platform/utf.h"

namespace {

// Other is text without a meaning for lookup: a line without "=", or one that starts with "[" and
// has no "]". Set still counts such a line as content when it looks for the place of a new key.
enum class LineKind { Blank, Comment, Section, Key, Other };

// The views point into the line given to Classify and are valid only until that string is changed,
// moved or destroyed.
struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::u16string_view name;   // section or key name, trimmed
    std::u16string_view value;  // key value, trimmed and unquoted
    // Counted from the untrimmed line, so indentation is included: "  Key = 1" gives 5.
    size_t nameEnd = 0;         // offset in the line just after the key name
};

bool IsBlank(char16_t ch) {
    return ch == u' ' || ch == u'\t';
}

std::u16string_view Trim(std::u16string_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// The order of the tests matters: "; a=b" is a comment and "[a=b" is Other, neither of them a key,
// because the first character is judged before any "=" is looked for.
ParsedLine Classify(std::u16string_view line) {
    ParsedLine parsed;
    std::u16string_view text = Trim(line);
    if (text.empty()) {
        parsed.kind = LineKind::Blank;
    } else if (text[0] == u';') {
        parsed.kind = LineKind::Comment;
    } else if (text[0] == u'[') {
        // The first "]" ends the name and the rest of the line is ignored, so "[A] x" names
        // section A.
        size_t close = text.find(u']');
        if (close != std::u16string_view::npos) {
            parsed.kind = LineKind::Section;
            parsed.name = Trim(text.substr(1, close - 1));
        }
    } else if (size_t equals = text.find(u'='); equals != std::u16string_view::npos) {
        parsed.kind = LineKind::Key;
        parsed.name = Trim(text.substr(0, equals));
        // The trimmed name is still a view into the line, so the distance between the two data
        // pointers is its offset there.
        parsed.nameEnd = static_cast<size_t>(parsed.name.data() - line.data()) + parsed.name.size();
        std::u16string_view value = Trim(text.substr(equals + 1));
        // The size test keeps a lone quote from counting as both ends. Trimming came first, so
        // blanks inside the quotes survive.
        if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"')
            value = value.substr(1, value.size() - 2);
        parsed.value = value;
    }
    return parsed;
}

std::u16string Fold(std::u16string_view text) {
    std::u16string folded(text);
    for (char16_t& ch : folded) ch = FoldCase(ch);
    return folded;
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
               return FoldCase(x) == FoldCase(y);
           });
}

// The NUL keeps the two names apart: without it, section "ab" with key "c" and section "a" with
// key "bc" would share one entry.
std::u16string IndexKey(std::u16string_view section, std::u16string_view key) {
    std::u16string joined = Fold(section);
    joined += u'\0';
    joined += Fold(key);
    return joined;
}

// Bytes 41 00 give U+0041 in little-endian order and U+4100 in big-endian order. An odd last byte
// is left out here; Parse stores it separately.
std::u16string DecodeUtf16(std::string_view bytes, bool bigEndian) {
    std::u16string text(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i) {
        // Without the unsigned cast, a byte from 0x80 up could be sign-extended and spoil the
        // other half of the character.
        const auto first = static_cast<unsigned char>(bytes[2 * i]);
        const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
        text[i] = static_cast<char16_t>(bigEndian ? (first << 8) | second : first | (second << 8));
    }
    return text;
}

void EncodeUtf16(std::u16string_view text, bool bigEndian, std::string& out) {
    out.reserve(out.size() + text.size() * 2);
    for (char16_t ch : text) {
        const char high = static_cast<char>(ch >> 8), low = static_cast<char>(ch & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    }
}

// Removes the lines of every section named `section` (its header line included) that drop(parsed)
// picks, keeping the order of the rest; true when any went.
template <typename Lines, typename Drop>
bool RemoveSectionLines(Lines& lines, std::u16string_view section, Drop drop) {
    bool inMatching = false;
    Lines kept;
    kept.reserve(lines.size());
    for (auto& line : lines) {
        const ParsedLine parsed = Classify(line.text);
        // The state changes before drop is asked, so a matching header is offered for removal
        // itself, while the header that ends the section is kept.
        if (parsed.kind == LineKind::Section) inMatching = EqualsNoCase(parsed.name, section);
        // The parsed views look into line.text, so drop has to run before the line is moved.
        if (!(inMatching && drop(parsed))) kept.push_back(std::move(line));
    }
    const bool changed = kept.size() != lines.size();
    lines = std::move(kept);
    return changed;
}

// Whether Parse would take these bytes (without a BOM) for UTF-8 rather than ANSI: they are
// valid UTF-8 and not plain ASCII, which reads the same either way.
bool ReadsAsUtf8(std::string_view bytes) {
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; });
    // Malformed input decodes to replacement characters, which encode to other bytes, so only
    // valid UTF-8 survives the round trip.
    return !ascii && Utf16ToUtf8(Utf8ToUtf16(bytes)) == bytes;
}

}  // namespace

ProfileDocument ProfileDocument::Parse(std::string_view bytes) {
    ProfileDocument doc;
    std::u16string text;
    auto startsWith = [&](std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; };
    if (startsWith("\xFF\xFE") || startsWith("\xFE\xFF")) {
        const bool bigEndian = bytes[0] == '\xFE';
        doc.encoding_ = bigEndian ? ProfileEncoding::Utf16BE : ProfileEncoding::Utf16LE;
        std::string_view body = bytes.substr(2);
        text = DecodeUtf16(body, bigEndian);
        if (body.size() % 2) doc.oddTrailingByte_ = body.substr(body.size() - 1);
    } else if (startsWith("\xEF\xBB\xBF")) {
        doc.encoding_ = ProfileEncoding::Utf8Bom;
        text = Utf8ToUtf16(bytes.substr(3));
    } else {
        text = Utf8ToUtf16(bytes);
        std::u16string ansi;
        // When the text is not valid UTF-8 and the ANSI conversion fails too, the UTF-8 reading
        // with its replacement characters stays, and so does the Utf8 encoding.
        if (Utf16ToUtf8(text) != bytes && AnsiToUtf16(bytes, ansi)) {
            doc.encoding_ = ProfileEncoding::Ansi;
            text = std::move(ansi);
        }
    }

    bool sawEol = false;
    size_t pos = 0;
    // "a\nb" gives two lines, the second with an empty ending; "a\n" gives one line and no empty
    // line after it.
    while (pos < text.size()) {
        size_t end = text.find_first_of(u"\r\n", pos);
        Line line;
        if (end == std::u16string::npos) {
            line.text = text.substr(pos);
            pos = text.size();
        } else {
            line.text = text.substr(pos, end - pos);
            // compare stops at the end of the text, so a "\r" as the last character is a
            // one-character ending.
            const size_t eolLength = text.compare(end, 2, u"\r\n") == 0 ? 2 : 1;
            line.eol = text.substr(end, eolLength);
            pos = end + eolLength;
            if (!sawEol) doc.newline_ = line.eol;
            sawEol = true;
        }
        doc.lines_.push_back(std::move(line));
    }
    doc.Reindex();
    return doc;
}

std::string ProfileDocument::Serialize() {
    std::u16string text;
    for (const Line& line : lines_) {
        text += line.text;
        text += line.eol;
    }
    std::string bytes;
    switch (encoding_) {
        case ProfileEncoding::Utf16LE:
        case ProfileEncoding::Utf16BE: {
            const bool bigEndian = encoding_ == ProfileEncoding::Utf16BE;
            bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
            EncodeUtf16(text, bigEndian, bytes);
            bytes += oddTrailingByte_;
            return bytes;
        }
        case ProfileEncoding::Utf8Bom:
            return "\xEF\xBB\xBF" + Utf16ToUtf8(text);
        case ProfileEncoding::Ansi:
            // ANSI bytes are used only if they will be parsed as ANSI again, either as they are or
            // after KeepAnsiReading has added its line. Otherwise the file becomes UTF-8, and
            // encoding_ records that for later saves of this object.
            if (Utf16ToAnsi(text, bytes)) {
                if (!ReadsAsUtf8(bytes) || KeepAnsiReading(bytes)) return bytes;
            }
            encoding_ = ProfileEncoding::Utf8;
            return Utf16ToUtf8(text);
        case ProfileEncoding::Utf8:
            break;
    }
    return Utf16ToUtf8(text);
}

// Parse takes bytes that are valid UTF-8 for UTF-8. ANSI text whose only bytes outside ASCII
// happen to form valid UTF-8 (after an edit removed the others) would read back as other
// characters, so the file gets a comment line in the code page that no UTF-8 reader accepts.
bool ProfileDocument::KeepAnsiReading(std::string& bytes) {
    static constexpr std::u16string_view kNotes[] = {u"; 本文件为本机代码页编码", u"; \u00e9", u"; \u00a7"};
    for (std::u16string_view note : kNotes) {
        std::string noteBytes;
        // A note serves only if the code page can hold it and its bytes fail as UTF-8. In code
        // page 1252, for example, "é" is the single byte E9, which is malformed before a line
        // ending.
        if (!Utf16ToAnsi(note, noteBytes) || ReadsAsUtf8(noteBytes)) continue;
        std::string eolBytes;
        if (!Utf16ToAnsi(newline_, eolBytes)) continue;
        std::string marked = bytes;
        const bool endsOpen = !lines_.empty() && lines_.back().eol.empty();
        if (endsOpen) marked += eolBytes;
        marked += noteBytes + eolBytes;
        // The lines get the same change as the bytes, so the document matches what is written. The
        // index needs no rebuild, since a comment takes no part in lookup.
        if (endsOpen) lines_.back().eol = newline_;
        lines_.push_back(Line{std::u16string(note), newline_});
        bytes = std::move(marked);
        return true;
    }
    return false;
}

// Has to run after every edit that touches a section or key line, because Find never looks at
// lines_.
void ProfileDocument::Reindex() {
    index_.clear();
    bool inSection = false;
    std::u16string_view section;
    for (const Line& line : lines_) {
        ParsedLine parsed = Classify(line.text);
        if (parsed.kind == LineKind::Section) {
            inSection = true;
            section = parsed.name;
        } else if (parsed.kind == LineKind::Key && inSection) {
            index_.emplace(IndexKey(section, parsed.name), std::u16string(parsed.value));  // first one wins
        }
    }
}

// The pointer leads into index_, so an edit that changes the text leaves it dangling; copy the
// value first.
const std::u16string* ProfileDocument::Find(std::u16string_view section, std::u16string_view key) const {
    auto found = index_.find(IndexKey(section, key));
    return found == index_.end() ? nullptr : &found->second;
}

// A single pass looks for the key in all sections of that name and notes where it would go in the
// first one. The key is added only when the pass finds it nowhere.
bool ProfileDocument::Set(std::u16string_view section, std::u16string_view key, std::u16string_view value) {
    bool inMatching = false;  // inside a section of the wanted name
    bool sawSection = false;  // the first such section has begun
    bool leftFirst = false;   // ... and ended
    size_t insertAfter = 0;   // its last line with content
    for (size_t i = 0; i < lines_.size(); ++i) {
        Line& line = lines_[i];
        ParsedLine parsed = Classify(line.text);
        if (parsed.kind == LineKind::Section) {
            if (inMatching) leftFirst = true;
            inMatching = EqualsNoCase(parsed.name, section);
            if (inMatching && !sawSection) {
                sawSection = true;
                insertAfter = i;
            }
            continue;
        }
        if (!inMatching) continue;
        if (parsed.kind == LineKind::Key && EqualsNoCase(parsed.name, key)) {
            // The key keeps its indentation and spelling; what follows it is rewritten.
            std::u16string rewritten = line.text.substr(0, parsed.nameEnd);
            rewritten += u'=';
            rewritten += value;
            if (rewritten == line.text) return false;
            line.text = std::move(rewritten);
            Reindex();
            return true;
        }
        // Blanks and comments do not move the insertion point: with "[A]", "x=1", an empty line
        // and "[B]", it stays at "x=1" and the new key lands above the empty line.
        if (!leftFirst && (parsed.kind == LineKind::Key || parsed.kind == LineKind::Other)) insertAfter = i;
    }

    std::u16string keyLine(key);
    keyLine += u'=';
    keyLine += value;
    if (sawSection) {
        // A last line without an ending needs one before anything follows, or the new key would
        // run on in the same line.
        if (lines_[insertAfter].eol.empty()) lines_[insertAfter].eol = newline_;
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAfter) + 1, Line{keyLine, newline_});
    } else {
        if (!lines_.empty() && lines_.back().eol.empty()) lines_.back().eol = newline_;
        lines_.push_back(Line{u"[" + std::u16string(section) + u"]", newline_});
        lines_.push_back(Line{std::move(keyLine), newline_});
    }
    Reindex();
    return true;
}

bool ProfileDocument::DeleteKey(std::u16string_view section, std::u16string_view key) {
    const bool changed = RemoveSectionLines(lines_, section, [&](const ParsedLine& parsed) {
        return parsed.kind == LineKind::Key && EqualsNoCase(parsed.name, key);
    });
    if (changed) Reindex();
    return changed;
}

bool ProfileDocument::DeleteSection(std::u16string_view section) {
    // Comments and blank lines up to the next header belong to the section and go with it.
    const bool changed = RemoveSectionLines(lines_, section, [](const ParsedLine&) { return true; });
    if (changed) Reindex();
    return changed;
}
