#pragma once
// The tokens of a resource script and of the files it includes.
//
// Preprocessor lines are handled here, so the parser never sees them: `#include "file"` reads the
// file (found beside the file that includes it), `#define NAME value` names a number (the value is
// a number or a name defined before; in a header, a macro of any other kind is passed over),
// `#undef` forgets a name, `#pragma` is skipped (`#pragma once` is honoured). Conditional lines
// (`#if`, `#ifdef`, ...) are refused rather than guessed at. An included C or C++ header (.h, .hh,
// .hpp) counts only for its preprocessor lines, as the resource compiler reads a header the code
// includes too. Comments are `//` and `/* */`; a string doubles a quote to escape it and knows
// \n, \t, \\ and \".

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace rc {

struct Location {
    std::string file;
    int line = 0;
};

// A problem in the script, with where it is; what() reads "file:line: what is wrong".
class ScriptError : public std::runtime_error {
  public:
    ScriptError(const Location& where, const std::string& what);
};

struct Token {
    enum Kind { Name, Number, String, Comma, Bar, End } kind = End;
    std::string text;  // names, and strings unescaped (UTF-8)
    int64_t number = 0;
    Location where;
};

class ScriptLexer {
  public:
    // `text` is the script; `path` names it in messages and is where its includes are looked for.
    ScriptLexer(std::string text, const std::filesystem::path& path);

    // The next token of the script; End once the script is read. Throws ScriptError.
    Token Next();

    // The names #define'd so far.
    const std::map<std::string, int64_t>& Defines() const { return defines_; }
    // Every file read through #include, in the order read.
    const std::vector<std::filesystem::path>& Includes() const { return includes_; }

  private:
    struct Source {
        std::filesystem::path path;
        std::string text;
        size_t pos = 0;
        int line = 1;
        bool headerOnly = false;  // only preprocessor lines count
    };

    Location Here() const;
    void SkipBlanks(Source& source, bool stopAtLineEnd);
    bool AtLineStart(const Source& source) const;
    bool AtLineEnd(Source& source);
    Token Lex(Source& source);
    Token LexString(Source& source);
    Token LexNumber(Source& source);
    void Directive();
    void Include(Source& source);
    void Define(Source& source);
    int64_t DefineValue(Source& source, const std::string& name, const Location& where);
    void SkipHeaderText(Source& source);

    std::vector<Source> sources_;
    std::map<std::string, int64_t> defines_;
    std::vector<std::filesystem::path> includes_;
    std::set<std::filesystem::path> once_;
    Location last_;
};

}  // namespace rc
