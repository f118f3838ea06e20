#include "platform/ui/dialog_script.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/ui/ui_types.h"
#include "platform/utf.h"

namespace ui {

namespace {

struct Token {
    enum Kind { Name, Number, String, Comma, Bar, End } kind = End;
    std::string text;  // names and strings (strings unescaped, UTF-8)
    int64_t number = 0;
    int line = 0;
};

const std::map<std::string, int64_t>& KnownNames() {
    static const std::map<std::string, int64_t> names = {
        {"IDOK", IDOK},
        {"IDCANCEL", IDCANCEL},
        {"IDABORT", IDABORT},
        {"IDRETRY", IDRETRY},
        {"IDIGNORE", IDIGNORE},
        {"IDYES", IDYES},
        {"IDNO", IDNO},
        {"IDC_STATIC", IDC_STATIC},
        {"WS_POPUP", WS_POPUP},
        {"WS_CHILD", WS_CHILD},
        {"WS_VISIBLE", WS_VISIBLE},
        {"WS_DISABLED", WS_DISABLED},
        {"WS_CAPTION", WS_CAPTION},
        {"WS_BORDER", WS_BORDER},
        {"WS_DLGFRAME", WS_DLGFRAME},
        {"WS_VSCROLL", WS_VSCROLL},
        {"WS_HSCROLL", WS_HSCROLL},
        {"WS_SYSMENU", WS_SYSMENU},
        {"WS_THICKFRAME", WS_THICKFRAME},
        {"WS_GROUP", WS_GROUP},
        {"WS_TABSTOP", WS_TABSTOP},
        {"WS_MINIMIZEBOX", WS_MINIMIZEBOX},
        {"WS_MAXIMIZEBOX", WS_MAXIMIZEBOX},
        {"WS_EX_DLGMODALFRAME", WS_EX_DLGMODALFRAME},
        {"WS_EX_CLIENTEDGE", WS_EX_CLIENTEDGE},
        {"WS_EX_STATICEDGE", WS_EX_STATICEDGE},
        {"DS_SETFONT", DS_SETFONT},
        {"DS_MODALFRAME", DS_MODALFRAME},
        {"DS_FIXEDSYS", DS_FIXEDSYS},
        {"DS_CENTER", DS_CENTER},
        {"DS_SHELLFONT", DS_SHELLFONT},
        {"BS_PUSHBUTTON", BS_PUSHBUTTON},
        {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON},
        {"BS_CHECKBOX", BS_CHECKBOX},
        {"BS_AUTOCHECKBOX", BS_AUTOCHECKBOX},
        {"BS_RADIOBUTTON", BS_RADIOBUTTON},
        {"BS_3STATE", BS_3STATE},
        {"BS_AUTO3STATE", BS_AUTO3STATE},
        {"BS_GROUPBOX", BS_GROUPBOX},
        {"BS_AUTORADIOBUTTON", BS_AUTORADIOBUTTON},
        {"BS_LEFTTEXT", BS_LEFTTEXT},
        {"BS_BITMAP", BS_BITMAP},
        {"BS_LEFT", BS_LEFT},
        {"BS_RIGHT", BS_RIGHT},
        {"BS_CENTER", BS_CENTER},
        {"BS_TOP", BS_TOP},
        {"BS_BOTTOM", BS_BOTTOM},
        {"BS_VCENTER", BS_VCENTER},
        {"BS_MULTILINE", BS_MULTILINE},
        {"BS_NOTIFY", BS_NOTIFY},
        {"BS_FLAT", BS_FLAT},
        {"ES_LEFT", ES_LEFT},
        {"ES_CENTER", ES_CENTER},
        {"ES_RIGHT", ES_RIGHT},
        {"ES_MULTILINE", ES_MULTILINE},
        {"ES_PASSWORD", ES_PASSWORD},
        {"ES_AUTOVSCROLL", ES_AUTOVSCROLL},
        {"ES_AUTOHSCROLL", ES_AUTOHSCROLL},
        {"ES_READONLY", ES_READONLY},
        {"ES_NUMBER", ES_NUMBER},
        {"SS_LEFT", SS_LEFT},
        {"SS_CENTER", SS_CENTER},
        {"SS_RIGHT", SS_RIGHT},
        {"SS_ICON", SS_ICON},
        {"SS_BLACKRECT", SS_BLACKRECT},
        {"SS_GRAYRECT", SS_GRAYRECT},
        {"SS_WHITERECT", SS_WHITERECT},
        {"SS_BLACKFRAME", SS_BLACKFRAME},
        {"SS_GRAYFRAME", SS_GRAYFRAME},
        {"SS_WHITEFRAME", SS_WHITEFRAME},
        {"SS_SIMPLE", SS_SIMPLE},
        {"SS_LEFTNOWORDWRAP", SS_LEFTNOWORDWRAP},
        {"SS_BITMAP", SS_BITMAP},
        {"SS_ETCHEDHORZ", SS_ETCHEDHORZ},
        {"SS_ETCHEDVERT", SS_ETCHEDVERT},
        {"SS_ETCHEDFRAME", SS_ETCHEDFRAME},
        {"SS_NOPREFIX", SS_NOPREFIX},
        {"SS_NOTIFY", SS_NOTIFY},
        {"SS_CENTERIMAGE", SS_CENTERIMAGE},
        {"SS_REALSIZEIMAGE", SS_REALSIZEIMAGE},
        {"SS_SUNKEN", SS_SUNKEN},
        {"TBS_AUTOTICKS", TBS_AUTOTICKS},
        {"TBS_VERT", TBS_VERT},
        {"TBS_HORZ", TBS_HORZ},
        {"TBS_TOP", TBS_TOP},
        {"TBS_BOTTOM", TBS_BOTTOM},
        {"TBS_BOTH", TBS_BOTH},
        {"TBS_NOTICKS", TBS_NOTICKS},
        {"TBS_NOTHUMB", TBS_NOTHUMB},
    };
    return names;
}

class Lexer {
  public:
    explicit Lexer(std::string_view text) : text_(text) {}

    // Preprocessor lines are handled here: #define adds a name, the rest are skipped.
    bool Next(Token& token, std::map<std::string, int64_t>& defines, std::string& error) {
        for (;;) {
            SkipBlanksAndComments();
            if (pos_ >= text_.size()) {
                token = Token{Token::End, {}, 0, line_};
                return true;
            }
            if (text_[pos_] == '#' && AtLineStart()) {
                std::string directive = ReadLine();
                if (!Directive(directive, defines, error)) return false;
                continue;
            }
            break;
        }
        token = Token{};
        token.line = line_;
        const char c = text_[pos_];
        if (c == ',') {
            token.kind = Token::Comma;
            ++pos_;
            return true;
        }
        if (c == '|') {
            token.kind = Token::Bar;
            ++pos_;
            return true;
        }
        if (c == '"') return ReadString(token, error);
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '-') return ReadNumber(token, error);
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            size_t start = pos_;
            while (pos_ < text_.size() &&
                   (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
                ++pos_;
            token.kind = Token::Name;
            token.text = std::string(text_.substr(start, pos_ - start));
            return true;
        }
        error = "line " + std::to_string(line_) + ": unexpected character '" + std::string(1, c) + "'";
        return false;
    }

  private:
    bool AtLineStart() const {
        for (size_t i = pos_; i > 0; --i) {
            char p = text_[i - 1];
            if (p == '\n') return true;
            if (p != ' ' && p != '\t') return false;
        }
        return true;
    }

    std::string ReadLine() {
        size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
        return std::string(text_.substr(start, pos_ - start));
    }

    bool Directive(const std::string& line, std::map<std::string, int64_t>& defines, std::string& error) {
        std::istringstream in(line);
        std::string keyword, name, value;
        in >> keyword;
        if (keyword != "#define") return true;
        in >> name >> value;
        if (name.empty() || value.empty()) return true;  // a bare guard macro
        char* end = nullptr;
        long long number = std::strtoll(value.c_str(), &end, 0);
        if (end && *end == '\0') {
            defines[name] = number;
            return true;
        }
        auto known = defines.find(value);
        if (known != defines.end()) {
            defines[name] = known->second;
            return true;
        }
        error = "line " + std::to_string(line_) + ": #define " + name + " is not a number";
        return false;
    }

    void SkipBlanksAndComments() {
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == '\n') {
                ++line_;
                ++pos_;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                ++pos_;
            } else if (text_.substr(pos_, 3) == "\xEF\xBB\xBF") {
                pos_ += 3;
            } else if (text_.substr(pos_, 2) == "//") {
                while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
            } else if (text_.substr(pos_, 2) == "/*") {
                pos_ += 2;
                while (pos_ < text_.size() && text_.substr(pos_, 2) != "*/") {
                    if (text_[pos_] == '\n') ++line_;
                    ++pos_;
                }
                pos_ = std::min(text_.size(), pos_ + 2);
            } else {
                return;
            }
        }
    }

    bool ReadString(Token& token, std::string& error) {
        ++pos_;
        token.kind = Token::String;
        for (;;) {
            if (pos_ >= text_.size() || text_[pos_] == '\n') {
                error = "line " + std::to_string(token.line) + ": unterminated string";
                return false;
            }
            char c = text_[pos_++];
            if (c == '"') {
                if (pos_ < text_.size() && text_[pos_] == '"') {
                    token.text.push_back('"');
                    ++pos_;
                    continue;
                }
                return true;
            }
            if (c == '\\' && pos_ < text_.size()) {
                char e = text_[pos_++];
                switch (e) {
                    case 'n':
                        token.text.push_back('\n');
                        break;
                    case 't':
                        token.text.push_back('\t');
                        break;
                    case '\\':
                        token.text.push_back('\\');
                        break;
                    case '"':
                        token.text.push_back('"');
                        break;
                    default:
                        token.text.push_back('\\');
                        token.text.push_back(e);
                }
                continue;
            }
            token.text.push_back(c);
        }
    }

    bool ReadNumber(Token& token, std::string& error) {
        size_t start = pos_;
        if (text_[pos_] == '-') ++pos_;
        while (pos_ < text_.size() && std::isalnum(static_cast<unsigned char>(text_[pos_]))) ++pos_;
        std::string digits(text_.substr(start, pos_ - start));
        // A trailing L (long) is allowed, as the resource compiler allows it.
        if (!digits.empty() && (digits.back() == 'L' || digits.back() == 'l')) digits.pop_back();
        char* end = nullptr;
        long long value = std::strtoll(digits.c_str(), &end, 0);
        if (digits.empty() || digits == "-" || !end || *end != '\0') {
            error = "line " + std::to_string(line_) + ": bad number '" + digits + "'";
            return false;
        }
        token.kind = Token::Number;
        token.number = value;
        return true;
    }

    std::string_view text_;
    size_t pos_ = 0;
    int line_ = 1;
};

class Parser {
  public:
    explicit Parser(std::string_view text) : lexer_(text) {}

    DialogScriptResult Run() {
        DialogScriptResult result;
        if (!Advance()) return Fail(result);
        while (current_.kind != Token::End) {
            ScriptDialog dialog;
            if (!ParseDialog(dialog)) return Fail(result);
            for (const ScriptDialog& earlier : result.dialogs) {
                if (earlier.id == dialog.id) {
                    error_ = "line " + std::to_string(current_.line) + ": dialog " +
                             std::to_string(dialog.id) + " is defined twice";
                    return Fail(result);
                }
            }
            result.dialogs.push_back(std::move(dialog));
        }
        return result;
    }

  private:
    DialogScriptResult Fail(DialogScriptResult& result) {
        result.dialogs.clear();
        result.error = error_;
        return std::move(result);
    }

    bool Advance() { return lexer_.Next(current_, defines_, error_); }

    bool Error(const std::string& what) {
        error_ = "line " + std::to_string(current_.line) + ": " + what;
        return false;
    }

    bool IsName(const char* name) const { return current_.kind == Token::Name && current_.text == name; }

    bool Value(int64_t& value) {
        if (current_.kind == Token::Number) {
            value = current_.number;
            return Advance();
        }
        if (current_.kind == Token::Name) {
            auto defined = defines_.find(current_.text);
            if (defined != defines_.end()) {
                value = defined->second;
                return Advance();
            }
            auto known = KnownNames().find(current_.text);
            if (known != KnownNames().end()) {
                value = known->second;
                return Advance();
            }
            return Error("unknown name '" + current_.text + "'");
        }
        return Error("a number or name is expected");
    }

    bool Comma() {
        if (current_.kind != Token::Comma) return Error("',' is expected");
        return Advance();
    }

    bool Coordinate(int16_t& value) {
        int64_t v;
        if (!Value(v)) return false;
        if (v < INT16_MIN || v > INT16_MAX) return Error("coordinate out of range");
        value = static_cast<int16_t>(v);
        return true;
    }

    bool Rect(int16_t& x, int16_t& y, int16_t& cx, int16_t& cy) {
        return Coordinate(x) && Comma() && Coordinate(y) && Comma() && Coordinate(cx) && Comma() &&
               Coordinate(cy);
    }

    // A style: terms joined by '|', where NOT removes a bit from what the statement starts with.
    bool Style(uint32_t& style) {
        for (;;) {
            bool negate = false;
            if (IsName("NOT")) {
                negate = true;
                if (!Advance()) return false;
            }
            int64_t v;
            if (!Value(v)) return false;
            if (negate)
                style &= ~static_cast<uint32_t>(v);
            else
                style |= static_cast<uint32_t>(v);
            if (current_.kind != Token::Bar) return true;
            if (!Advance()) return false;
        }
    }

    bool String(std::u16string& out) {
        if (current_.kind != Token::String) return Error("a quoted text is expected");
        out = Utf8ToUtf16(current_.text);
        return Advance();
    }

    bool ParseDialog(ScriptDialog& out) {
        int64_t id;
        if (!Value(id)) return false;
        if (id < 1 || id > 0xFFFF) return Error("dialog id out of range");
        out.id = static_cast<int>(id);
        if (!IsName("DIALOGEX")) return Error("DIALOGEX is expected");
        if (!Advance()) return false;
        DialogTemplate& dialog = out.dialog;
        if (!Rect(dialog.x, dialog.y, dialog.cx, dialog.cy)) return false;
        if (current_.kind == Token::Comma) {  // help id
            int64_t ignored;
            if (!Advance() || !Value(ignored)) return false;
        }
        bool styled = false, captioned = false, font = false;
        uint32_t style = 0;
        while (!IsName("BEGIN")) {
            if (IsName("STYLE")) {
                styled = true;
                if (!Advance() || !Style(style)) return false;
            } else if (IsName("EXSTYLE")) {
                if (!Advance() || !Style(dialog.exStyle)) return false;
            } else if (IsName("CAPTION")) {
                captioned = true;
                if (!Advance() || !String(dialog.caption)) return false;
            } else if (IsName("FONT")) {
                font = true;
                int64_t size;
                if (!Advance() || !Value(size) || !Comma() || !String(dialog.fontName)) return false;
                dialog.pointSize = static_cast<uint16_t>(size);
                int64_t extra[3] = {400, 0, 1};
                for (int i = 0; i < 3 && current_.kind == Token::Comma; ++i)
                    if (!Advance() || !Value(extra[i])) return false;
                dialog.weight = static_cast<uint16_t>(extra[0]);
                dialog.italic = static_cast<uint8_t>(extra[1]);
                dialog.charset = static_cast<uint8_t>(extra[2]);
            } else if (IsName("LANGUAGE")) {
                int64_t ignored;
                if (!Advance() || !Value(ignored) || !Comma() || !Value(ignored)) return false;
            } else {
                return Error(current_.kind == Token::End
                                 ? "BEGIN is expected"
                                 : "unknown dialog statement '" + current_.text + "'");
            }
        }
        if (!styled) style = WS_POPUP | WS_BORDER | WS_SYSMENU;
        if (captioned) style |= WS_CAPTION;
        if (font) style |= DS_SETFONT;
        dialog.style = style;
        if (!Advance()) return false;
        while (!IsName("END")) {
            if (current_.kind == Token::End) return Error("END is expected");
            ControlTemplate control;
            if (!ParseControl(control)) return false;
            dialog.controls.push_back(std::move(control));
        }
        return Advance();
    }

    struct Statement {
        const char* keyword;
        uint16_t classOrdinal;
        uint32_t style;
        bool hasText;
    };

    bool ParseControl(ControlTemplate& control) {
        static const Statement statements[] = {
            {"EDITTEXT", kClassEdit, ES_LEFT | WS_BORDER | WS_TABSTOP, false},
            {"LTEXT", kClassStatic, SS_LEFT | WS_GROUP, true},
            {"RTEXT", kClassStatic, SS_RIGHT | WS_GROUP, true},
            {"CTEXT", kClassStatic, SS_CENTER | WS_GROUP, true},
            {"PUSHBUTTON", kClassButton, BS_PUSHBUTTON | WS_TABSTOP, true},
            {"DEFPUSHBUTTON", kClassButton, BS_DEFPUSHBUTTON | WS_TABSTOP, true},
            {"GROUPBOX", kClassButton, BS_GROUPBOX, true},
            {"CHECKBOX", kClassButton, BS_CHECKBOX | WS_TABSTOP, true},
            {"AUTOCHECKBOX", kClassButton, BS_AUTOCHECKBOX | WS_TABSTOP, true},
            {"RADIOBUTTON", kClassButton, BS_RADIOBUTTON, true},
            {"AUTORADIOBUTTON", kClassButton, BS_AUTORADIOBUTTON, true},
        };
        if (current_.kind != Token::Name) return Error("a control statement is expected");
        control.style = WS_CHILD | WS_VISIBLE;
        if (IsName("CONTROL")) {
            std::u16string className;
            int64_t id;
            if (!Advance() || !String(control.caption) || !Comma() || !Value(id) || !Comma()) return false;
            if (current_.kind == Token::String) {
                if (!String(className)) return false;
            } else if (current_.kind == Token::Name && current_.text == "TRACKBAR_CLASS") {
                className = kSliderClassName;
                if (!Advance()) return false;
            } else {
                return Error("a window class is expected");
            }
            if (!Comma() || !Style(control.style) || !Comma() ||
                !Rect(control.x, control.y, control.cx, control.cy))
                return false;
            if (current_.kind == Token::Comma && (!Advance() || !Style(control.exStyle))) return false;
            control.id = static_cast<int32_t>(id);
            SetClass(control, className);
            return true;
        }
        for (const Statement& statement : statements) {
            if (!IsName(statement.keyword)) continue;
            if (!Advance()) return false;
            int64_t id;
            if (statement.hasText && (!String(control.caption) || !Comma())) return false;
            if (!Value(id) || !Comma() || !Rect(control.x, control.y, control.cx, control.cy)) return false;
            control.id = static_cast<int32_t>(id);
            control.classOrdinal = statement.classOrdinal;
            control.style |= statement.style;
            if (current_.kind == Token::Comma && (!Advance() || !Style(control.style))) return false;
            if (current_.kind == Token::Comma && (!Advance() || !Style(control.exStyle))) return false;
            return true;
        }
        return Error("unknown control statement '" + current_.text + "'");
    }

    static void SetClass(ControlTemplate& control, const std::u16string& name) {
        static const std::pair<const char16_t*, uint16_t> predefined[] = {
            {u"button", kClassButton},   {u"edit", kClassEdit},           {u"static", kClassStatic},
            {u"listbox", kClassListBox}, {u"scrollbar", kClassScrollBar}, {u"combobox", kClassComboBox},
        };
        std::u16string lower;
        for (char16_t ch : name) lower.push_back(ch < 0x80 ? static_cast<char16_t>(std::tolower(ch)) : ch);
        for (const auto& [known, ordinal] : predefined) {
            if (lower == known) {
                control.classOrdinal = ordinal;
                return;
            }
        }
        control.className = name;
    }

    Lexer lexer_;
    Token current_;
    std::map<std::string, int64_t> defines_;
    std::string error_;
};

}  // namespace

DialogScriptResult ParseDialogScript(std::string_view utf8Text) {
    return Parser(utf8Text).Run();
}

std::string WriteDialogTableSource(const std::vector<ScriptDialog>& dialogs, std::string_view nameSpace,
                                   std::string_view functionName, std::string_view scriptName) {
    std::ostringstream out;
    out << "// Generated from " << scriptName << " by the dialog script compiler. Do not edit.\n"
        << "#include <cstdint>\n\n#include \"platform/resources.h\"\n\n"
        << "namespace " << nameSpace << " {\n\nnamespace {\n\n";
    for (const ScriptDialog& dialog : dialogs) {
        std::vector<uint8_t> bytes = EncodeDialogTemplate(dialog.dialog);
        out << "const uint8_t kDialog" << dialog.id << "[] = {";
        for (size_t i = 0; i < bytes.size(); ++i) {
            if (i % 16 == 0) out << "\n    ";
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02x,", bytes[i]);
            out << hex;
        }
        out << "\n};\n\n";
    }
    out << "const ResourceEntry kDialogs[] = {\n";
    for (const ScriptDialog& dialog : dialogs)
        out << "    {ResourceType::Dialog, " << dialog.id << ", kDialog" << dialog.id << ", sizeof kDialog"
            << dialog.id << "},\n";
    if (dialogs.empty()) out << "    {ResourceType::Dialog, 0, nullptr, 0},\n";
    out << "};\n\n}  // namespace\n\n"
        << "ResourceTable " << functionName << "() { return ResourceTable(kDialogs, "
        << (dialogs.empty() ? 0 : dialogs.size()) << "); }\n\n"
        << "}  // namespace " << nameSpace << "\n";
    return out.str();
}

std::string WriteDialogTableHeader(std::string_view nameSpace, std::string_view functionName) {
    std::ostringstream out;
    out << "#pragma once\n// Generated by the dialog script compiler. Do not edit.\n"
        << "// The module's dialog templates, to be registered with its other resources.\n\n"
        << "#include \"platform/resources.h\"\n\nnamespace " << nameSpace << " {\n\nResourceTable "
        << functionName << "();\n\n}  // namespace " << nameSpace << "\n";
    return out.str();
}

int RunDialogScriptCompiler(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s SCRIPT.rc OUT.cpp OUT.h NAMESPACE FUNCTION\n",
                     argc ? argv[0] : "rcdialogs");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read\n", argv[1]);
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    DialogScriptResult result = ParseDialogScript(text.str());
    if (!result.error.empty()) {
        std::fprintf(stderr, "%s: %s\n", argv[1], result.error.c_str());
        return 1;
    }
    std::string name = argv[1];
    if (auto slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
    const std::pair<const char*, std::string> outputs[] = {
        {argv[2], WriteDialogTableSource(result.dialogs, argv[4], argv[5], name)},
        {argv[3], WriteDialogTableHeader(argv[4], argv[5])},
    };
    for (const auto& [path, content] : outputs) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << content;
        if (!out.good()) {
            std::fprintf(stderr, "%s: cannot write\n", path);
            return 1;
        }
    }
    return 0;
}

}  // namespace ui
