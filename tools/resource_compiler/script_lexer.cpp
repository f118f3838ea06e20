/*
 * Turns script text into tokens, handed out one per call of Next() until it returns End. The files
 * being read form a stack, sources_, with the one in progress on top: #include pushes a file and
 * reaching its end pops it, so reading resumes in the includer after the directive. Next() skips
 * blanks, sends a '#' that opens a line to Directive(), steps over other header text and gives the
 * rest to Lex(). Defined names come out as Name tokens without their numbers put in; Defines()
 * holds those and grows as reading proceeds.
 */
#include "tools/resource_compiler/script_lexer.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace rc {

namespace {

// Includes deeper than this are a loop rather than a design.
constexpr size_t kMaxIncludeDepth = 32;

bool IsNameStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The extension is compared exactly, case included, so a file named "ids.H" is read as script
// text.
bool IsHeader(const fs::path& path) {
    const std::string extension = path.extension().string();
    return extension == ".h" || extension == ".hh" || extension == ".hpp";
}

// A number as the resource compiler writes it: decimal, 0x hexadecimal or 0 octal, with an
// optional L or U suffix. False when `digits` is not one.
bool ReadInteger(std::string digits, int64_t& value) {
    // Neither L nor U is a hexadecimal digit, so stripping them cannot eat into the value: "0x10L"
    // becomes "0x10", read as 16.
    while (!digits.empty() && std::string_view("LlUu").find(digits.back()) != std::string_view::npos)
        digits.pop_back();
    // On an empty string strtoll stops at once on the terminator, which would pass for a complete
    // read of 0.
    if (digits.empty() || digits == "-") return false;
    char* end = nullptr;
    // Base 0 takes the radix from the prefix: "010" gives 8, while "08" stops at the 8 and fails
    // the test below.
    value = std::strtoll(digits.c_str(), &end, 0);
    return end && *end == '\0';
}

}  // namespace

ScriptError::ScriptError(const Location& where, const std::string& what)
    : std::runtime_error(where.file + ":" + std::to_string(where.line) + ": " + what) {}

ScriptLexer::ScriptLexer(std::string text, const fs::path& path) {
    sources_.push_back(Source{path, std::move(text), 0, 1, false});
    last_ = Here();
}

Location ScriptLexer::Here() const {
    if (sources_.empty()) return last_;
    return Location{sources_.back().path.string(), sources_.back().line};
}

Token ScriptLexer::Next() {
    while (!sources_.empty()) {
        // Fetched anew on each pass, because Directive() may push a source, and a growing vector
        // moves its elements and leaves older references dangling.
        Source& source = sources_.back();
        SkipBlanks(source, false);
        if (source.pos >= source.text.size()) {
            // Remembered before the pop, so that End still carries the line where the script
            // stopped.
            last_ = Here();
            sources_.pop_back();
            continue;
        }
        // A '#' further along a line is no directive: Lex() refuses it in a script, and in a
        // header it is stepped over.
        if (source.text[source.pos] == '#' && AtLineStart(source)) {
            Directive();
            continue;
        }
        if (source.headerOnly) {
            SkipHeaderText(source);
            continue;
        }
        Token token = Lex(source);
        last_ = token.where;
        return token;
    }
    return Token{Token::End, {}, 0, last_};
}

// With stopAtLineEnd the newline is left unread, which keeps a directive on its line and leaves
// the counting to a later call. A block comment is crossed whole in either mode, even over several
// lines.
void ScriptLexer::SkipBlanks(Source& source, bool stopAtLineEnd) {
    const std::string& text = source.text;
    size_t& pos = source.pos;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == '\n') {
            if (stopAtLineEnd) return;
            ++source.line;
            ++pos;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++pos;
        } else if (text.compare(pos, 3, "\xEF\xBB\xBF") == 0) {
            pos += 3;
        } else if (text.compare(pos, 2, "//") == 0) {
            while (pos < text.size() && text[pos] != '\n') ++pos;
        } else if (text.compare(pos, 2, "/*") == 0) {
            // Kept now, since the line count will have moved on to the end of the file when the
            // missing end is noticed.
            const Location opened = Here();
            pos += 2;
            while (pos < text.size() && text.compare(pos, 2, "*/") != 0) {
                if (text[pos] == '\n') ++source.line;
                ++pos;
            }
            if (pos >= text.size()) throw ScriptError(opened, "comment without its */");
            pos += 2;
        } else {
            return;
        }
    }
}

// Looks back through the raw text, so a comment ahead of the '#' on the same line makes this
// false.
bool ScriptLexer::AtLineStart(const Source& source) const {
    for (size_t i = source.pos; i > 0; --i) {
        const char p = source.text[i - 1];
        if (p == '\n') return true;
        if (p != ' ' && p != '\t' && p != '\r') return false;
    }
    return true;
}

bool ScriptLexer::AtLineEnd(Source& source) {
    SkipBlanks(source, true);
    return source.pos >= source.text.size() || source.text[source.pos] == '\n';
}

Token ScriptLexer::Lex(Source& source) {
    const std::string& text = source.text;
    Token token;
    token.where = Here();
    const char c = text[source.pos];
    if (c == ',' || c == '|') {
        token.kind = c == ',' ? Token::Comma : Token::Bar;
        token.text = std::string(1, c);
        ++source.pos;
        return token;
    }
    if (c == '"') return LexString(source);
    // A minus starts a number and is no operator: "10-3" yields the two tokens 10 and -3.
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '-') return LexNumber(source);
    if (IsNameStart(c)) {
        const size_t start = source.pos;
        while (source.pos < text.size() && IsNameChar(text[source.pos])) ++source.pos;
        token.kind = Token::Name;
        token.text = text.substr(start, source.pos - start);
        return token;
    }
    throw ScriptError(token.where, "unexpected character '" + std::string(1, c) + "'");
}

Token ScriptLexer::LexString(Source& source) {
    const std::string& text = source.text;
    Token token{Token::String, {}, 0, Here()};
    ++source.pos;
    for (;;) {
        if (source.pos >= text.size() || text[source.pos] == '\n')
            throw ScriptError(token.where, "unterminated string");
        const char c = text[source.pos++];
        if (c == '"') {
            // "a""b" is one token holding a"b, so two strings need something between them to stay
            // separate.
            if (source.pos < text.size() && text[source.pos] == '"') {
                token.text.push_back('"');
                ++source.pos;
                continue;
            }
            return token;
        }
        // A backslash just before a newline is not an escape; the loop meets the newline next and
        // reports the string as unterminated.
        if (c == '\\' && source.pos < text.size() && text[source.pos] != '\n') {
            const char escaped = text[source.pos++];
            switch (escaped) {
                case 'n':
                    token.text.push_back('\n');
                    break;
                case 't':
                    token.text.push_back('\t');
                    break;
                case '\\':
                case '"':
                    token.text.push_back(escaped);
                    break;
                default:
                    // An unknown escape keeps its backslash, so "a\d" stays as written.
                    token.text.push_back('\\');
                    token.text.push_back(escaped);
            }
            continue;
        }
        token.text.push_back(c);
    }
}

Token ScriptLexer::LexNumber(Source& source) {
    const std::string& text = source.text;
    Token token{Token::Number, {}, 0, Here()};
    // Letters are taken along with the digits, so that "12ab" is refused as one bad number instead
    // of splitting into 12 and a name.
    const size_t start = source.pos;
    if (text[source.pos] == '-') ++source.pos;
    while (source.pos < text.size() && IsNameChar(text[source.pos])) ++source.pos;
    token.text = text.substr(start, source.pos - start);
    if (!ReadInteger(token.text, token.number))
        throw ScriptError(token.where, "bad number '" + token.text + "'");
    return token;
}

void ScriptLexer::Directive() {
    Source& source = sources_.back();
    const Location where = Here();
    ++source.pos;  // '#'
    SkipBlanks(source, true);
    const size_t start = source.pos;
    while (source.pos < source.text.size() && IsNameChar(source.text[source.pos])) ++source.pos;
    const std::string keyword = source.text.substr(start, source.pos - start);
    if (keyword == "include") {
        Include(source);  // may add a source: `source` is not used after this
        // Include() has already checked the rest of its line; by now the top of the stack may be
        // another file.
        return;
    }
    if (keyword == "define") {
        Define(source);
    } else if (keyword == "undef") {
        SkipBlanks(source, true);
        const size_t name = source.pos;
        while (source.pos < source.text.size() && IsNameChar(source.text[source.pos])) ++source.pos;
        defines_.erase(source.text.substr(name, source.pos - name));
    } else if (keyword == "pragma") {
        SkipBlanks(source, true);
        // The canonical form makes different spellings of one path compare equal when Include()
        // looks it up.
        if (source.text.compare(source.pos, 4, "once") == 0) once_.insert(fs::weakly_canonical(source.path));
        while (source.pos < source.text.size() && source.text[source.pos] != '\n') ++source.pos;
    } else if (keyword == "if" || keyword == "ifdef" || keyword == "ifndef" || keyword == "elif" ||
               keyword == "else" || keyword == "endif") {
        throw ScriptError(where, "#" + keyword + " is not supported");
    } else {
        throw ScriptError(where, "unknown directive #" + keyword);
    }
    if (!AtLineEnd(source)) throw ScriptError(Here(), "unexpected text after #" + keyword);
}

// Quotes and angle brackets lead to the same lookup beside the including file; no search path is
// tried for either.
void ScriptLexer::Include(Source& source) {
    const Location where = Here();
    SkipBlanks(source, true);
    std::string name;
    const char open = source.pos < source.text.size() ? source.text[source.pos] : '\n';
    if (open == '"') {
        name = LexString(source).text;
    } else if (open == '<') {
        const size_t close = source.text.find('>', source.pos);
        const size_t lineEnd = source.text.find('\n', source.pos);
        // Without a further newline lineEnd is npos, the largest size_t, so the comparison also
        // holds on a last line.
        if (close == std::string::npos || close > lineEnd)
            throw ScriptError(where, "#include <name> without '>'");
        name = source.text.substr(source.pos + 1, close - source.pos - 1);
        source.pos = close + 1;
    } else {
        throw ScriptError(where, "#include needs a file name");
    }
    // Has to come before the push: it leaves the includer at its line's end, where reading resumes
    // once the new file is popped.
    if (!AtLineEnd(source)) throw ScriptError(where, "unexpected text after #include");
    for (char& c : name)
        if (c == '\\') c = '/';  // scripts may name folders the Windows way
    const fs::path file = source.path.parent_path() / name;
    // Tested ahead of the depth limit and the read, so a file marked once may even include itself,
    // and it is not listed in includes_ again.
    if (once_.count(fs::weakly_canonical(file))) return;
    if (sources_.size() >= kMaxIncludeDepth) throw ScriptError(where, "includes nest too deep at " + name);
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ScriptError(where, "cannot read " + file.string());
    std::string text((std::istreambuf_iterator<char>(in)), {});
    includes_.push_back(file);
    // The mode follows the new file's own extension: a file that is no header yields tokens even
    // when a header includes it.
    sources_.push_back(Source{file, std::move(text), 0, 1, IsHeader(file)});
}

void ScriptLexer::Define(Source& source) {
    const Location where = Here();
    SkipBlanks(source, true);
    const size_t start = source.pos;
    while (source.pos < source.text.size() && IsNameChar(source.text[source.pos])) ++source.pos;
    const std::string name = source.text.substr(start, source.pos - start);
    if (name.empty() || !IsNameStart(name[0])) throw ScriptError(where, "#define needs a name");
    if (AtLineEnd(source)) return;  // a name without a value, such as an include guard
    try {
        const int64_t value = DefineValue(source, name, where);
        if (!AtLineEnd(source)) throw ScriptError(where, "unexpected text after #define " + name);
        // Stored only after the whole line has proved good; an earlier number for the name is
        // replaced without complaint.
        defines_[name] = value;
    } catch (const ScriptError&) {
        // A header may define macros of the code's own; only its plain numbers are the script's.
        if (!source.headerOnly) throw;
        // With "#define FLAG (1 << 3)", DefineValue() reads 1, finds '<' in place of ')' and
        // throws. Erasing the name keeps an earlier number from outliving its redefinition, and
        // skipping to the newline satisfies the end-of-line check in Directive().
        defines_.erase(name);
        while (source.pos < source.text.size() && source.text[source.pos] != '\n') ++source.pos;
    }
}

// Expects the position on the value's first character, where Define() leaves it. A name is
// resolved at once: after "#define A 1" and "#define B A", redefining A leaves B at 1. Only one
// pair of parentheses is taken; a second '(' makes Lex() throw.
int64_t ScriptLexer::DefineValue(Source& source, const std::string& name, const Location& where) {
    // A number or a defined name, optionally in parentheses.
    const bool parenthesised = source.text[source.pos] == '(';
    if (parenthesised) {
        ++source.pos;
        SkipBlanks(source, true);
    }
    const Token value = Lex(source);
    if (parenthesised) {
        SkipBlanks(source, true);
        if (source.pos >= source.text.size() || source.text[source.pos] != ')')
            throw ScriptError(where, "#define " + name + ": ')' is expected");
        ++source.pos;
    }
    if (value.kind == Token::Number) return value.number;
    if (value.kind == Token::Name && defines_.count(value.text)) return defines_.at(value.text);
    throw ScriptError(where, "#define " + name + " is not a number");
}

// Consumes one literal or one character per call, so that Next() can spot a comment or a directive
// in between.
void ScriptLexer::SkipHeaderText(Source& source) {
    // Code of a header: strings and character literals are stepped over whole, so that a quote,
    // a comment marker or a '#' inside one is not taken for what it is outside.
    const std::string& text = source.text;
    const char c = text[source.pos];
    if (c == '"' || c == '\'') {
        ++source.pos;
        // Stopping at a newline limits what an unmatched quote, such as a lone apostrophe, can
        // swallow.
        while (source.pos < text.size() && text[source.pos] != c && text[source.pos] != '\n') {
            // Steps over the escaped character, so \" does not end the literal. After a final
            // backslash the position can lie one past the size, so the bounds tests use < and >=,
            // not equality.
            if (text[source.pos] == '\\') ++source.pos;
            ++source.pos;
        }
        if (source.pos < text.size() && text[source.pos] == c) ++source.pos;
        return;
    }
    ++source.pos;
}

}  // namespace rc
