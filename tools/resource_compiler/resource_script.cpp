/*
 * Parses a resource script into a list of resources, each with the bytes to embed, and a list of
 * the files they came from. ReadResourceScript() loads the text and passes it to
 * ReadResourceScriptText(), where a Parser pulls tokens from the lexer one at a time and builds
 * one resource per statement. Bitmaps and cursors are loaded from files beside the script; dialogs
 * are parsed into a template and then encoded. Any problem is thrown as a ScriptError and ends the
 * parse, so callers see it as the result's error text and must check that before using the
 * resources.
 */
#include "tools/resource_compiler/resource_script.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/ui/ui_types.h"
#include "platform/utf.h"
#include "tools/resource_compiler/script_lexer.h"

namespace fs = std::filesystem;

namespace rc {

namespace {

// The platform's names that scripts use: dialog result ids, window, dialog and control styles.
const std::map<std::string, int64_t>& KnownNames() {
    // Built once, on first use. A name missing both here and from the script's defines stops the
    // parse with "unknown name", so a script using a further style needs an entry here.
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

// The location is the place in the script that names the file, so that a failure points at the
// statement to correct. An empty file is no error here; the callers' size checks refuse it.
std::vector<uint8_t> ReadBytes(const fs::path& path, const Location& where) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ScriptError(where, "cannot read " + path.string());
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A resource file named in the script: beside the script, with Windows separators allowed.
fs::path ResourceFile(const fs::path& script, std::string name) {
    for (char& c : name)
        if (c == '\\') c = '/';
    // For a script "app/main.rc", the name "res\a.bmp" gives "app/res/a.bmp". An absolute name
    // replaces the script's directory altogether.
    return script.parent_path() / name;
}

std::vector<uint8_t> BitmapResource(const fs::path& file, const Location& where) {
    std::vector<uint8_t> bytes = ReadBytes(file, where);
    // The smallest file accepted holds the 14-byte file header and a 40-byte info header, 54 bytes
    // together. The size is tested first, so the signature bytes can be read even from an empty
    // file.
    if (bytes.size() < 14 + 40 || bytes[0] != 'B' || bytes[1] != 'M')
        throw ScriptError(where, file.string() + " is not a BMP file");
    // A bitmap resource starts at the info header, so the file header is cut off.
    bytes.erase(bytes.begin(), bytes.begin() + 14);
    return bytes;
}

std::vector<uint8_t> CursorResource(const fs::path& file, const Location& where) {
    std::vector<uint8_t> bytes = ReadBytes(file, where);
    // Needs the 6-byte header and at least one 16-byte directory entry. The type field, low byte
    // first, is 2 for cursors; an icon file has 1 there and is refused. Unlike a bitmap, the file
    // is kept whole.
    if (bytes.size() < 6 + 16 || bytes[0] != 0 || bytes[1] != 0 || bytes[2] != 2 || bytes[3] != 0)
        throw ScriptError(where, file.string() + " is not a cursor file");
    return bytes;
}

// A recursive descent parser with one token of lookahead. Between calls current_ is the first
// token not yet used: each parsing method starts on it and leaves it just past what it has read.
// Run() loads the first token, so nothing else may be called before it.
class Parser {
  public:
    Parser(std::string_view text, const fs::path& path) : path_(path), lexer_(std::string(text), path) {}

    void Run(ScriptResult& result) {
        result.inputs.push_back(path_);
        Advance();
        while (current_.kind != Token::End) {
            // Both language ids are dropped, but they still go through Value(), so a name used
            // here must be defined like any other.
            if (IsName("LANGUAGE")) {
                Advance();
                Value();
                Expect(Token::Comma, "','");
                Value();
                continue;
            }
            // Saved now because Statement() moves on to later tokens, and a duplicate should be
            // reported where it begins.
            const Location where = current_.where;
            ScriptResource resource = Statement(result);
            for (const ScriptResource& earlier : result.resources) {
                // A bitmap and a dialog may share an id, but two of the same type may not. As
                // languages are ignored, the same dialog given once per language counts as a
                // duplicate.
                if (earlier.type == resource.type && earlier.id == resource.id)
                    throw ScriptError(where, "resource " + std::to_string(resource.id) + " is defined twice");
            }
            result.resources.push_back(std::move(resource));
        }
        // The lexer is asked for the headers once all tokens have been read, so they follow the
        // script and its resource files in the list.
        for (const fs::path& header : lexer_.Includes()) result.inputs.push_back(header);
    }

  private:
    void Advance() { current_ = lexer_.Next(); }

    // Reports the current token's place. Code that has already moved past the offending token
    // saves its location first and throws by itself, as Coordinate() does.
    [[noreturn]] void Fail(const std::string& what) const { throw ScriptError(current_.where, what); }

    bool IsName(const char* name) const { return current_.kind == Token::Name && current_.text == name; }

    void Expect(Token::Kind kind, const char* what) {
        if (current_.kind != kind) Fail(std::string(what) + " is expected");
        Advance();
    }

    // Reads exactly one token; there is no arithmetic. The script's own defines are searched
    // before the platform names, so a script can redefine one of those.
    int64_t Value() {
        int64_t value = 0;
        if (current_.kind == Token::Number) {
            value = current_.number;
        } else if (current_.kind == Token::Name) {
            const auto& defines = lexer_.Defines();
            if (auto defined = defines.find(current_.text); defined != defines.end()) {
                value = defined->second;
            } else if (auto known = KnownNames().find(current_.text); known != KnownNames().end()) {
                value = known->second;
            } else {
                Fail("unknown name '" + current_.text + "'");
            }
        } else {
            Fail("a number or name is expected");
        }
        // Comes last, so that the failures above still point at the offending token.
        Advance();
        return value;
    }

    int16_t Coordinate() {
        const Location where = current_.where;
        const int64_t value = Value();
        // Checked before narrowing: 40000 would otherwise turn into -25536 without notice.
        if (value < INT16_MIN || value > INT16_MAX) throw ScriptError(where, "coordinate out of range");
        return static_cast<int16_t>(value);
    }

    // Stops after the fourth number and leaves a following comma alone, since callers use that
    // comma to tell whether optional fields follow.
    void Rect(int16_t& x, int16_t& y, int16_t& cx, int16_t& cy) {
        x = Coordinate();
        Expect(Token::Comma, "','");
        y = Coordinate();
        Expect(Token::Comma, "','");
        cx = Coordinate();
        Expect(Token::Comma, "','");
        cy = Coordinate();
    }

    // Terms joined by '|'; NOT removes a bit from what the statement starts with.
    void Style(uint32_t& style) {
        // Terms apply from left to right to the value passed in. A control starts as WS_CHILD |
        // WS_VISIBLE, so "NOT WS_VISIBLE | WS_DISABLED" leaves WS_CHILD | WS_DISABLED. NOT covers
        // only the term right after it.
        for (;;) {
            const bool negate = IsName("NOT");
            if (negate) Advance();
            const uint32_t bits = static_cast<uint32_t>(Value());
            style = negate ? style & ~bits : style | bits;
            if (current_.kind != Token::Bar) return;
            Advance();
        }
    }

    std::u16string Text() {
        if (current_.kind != Token::String) Fail("a quoted text is expected");
        // Converted before Advance(), which replaces the current token and its text.
        std::u16string text = Utf8ToUtf16(current_.text);
        Advance();
        return text;
    }

    ScriptResource Statement(ScriptResult& result) {
        ScriptResource resource;
        const Location where = current_.where;
        const int64_t id = Value();
        // Resource ids are 16-bit and 0 is not accepted. The location was saved because Value()
        // has already moved on to the type.
        if (id < 1 || id > 0xFFFF) throw ScriptError(where, "resource id out of range");
        resource.id = static_cast<int>(id);
        if (current_.kind != Token::Name) Fail("a resource type is expected");
        const std::string type = current_.text;
        if (type == "BITMAP" || type == "CURSOR") {
            Advance();
            if (current_.kind != Token::String) Fail(type + " needs a quoted file name");
            const Location at = current_.where;
            const fs::path file = ResourceFile(path_, current_.text);
            Advance();
            // Listed before it is read, so the inputs name the file even when reading it fails.
            result.inputs.push_back(file);
            resource.type = type == "BITMAP" ? ResourceType::Bitmap : ResourceType::Cursor;
            resource.bytes = type == "BITMAP" ? BitmapResource(file, at) : CursorResource(file, at);
        } else if (type == "DIALOGEX") {
            Advance();
            resource.type = ResourceType::Dialog;
            resource.dialog = Dialog();
            // The resource carries both forms: the parsed template and the bytes encoded from it.
            resource.bytes = ui::EncodeDialogTemplate(resource.dialog);
        } else {
            Fail("unsupported resource type '" + type + "'");
        }
        return resource;
    }

    // Reads everything after the DIALOGEX keyword up to and including END. The statements before
    // BEGIN may come in any order, so the flags only note which were present, and the final style
    // is worked out once all have been seen.
    ui::DialogTemplate Dialog() {
        ui::DialogTemplate dialog;
        Rect(dialog.x, dialog.y, dialog.cx, dialog.cy);
        // The optional help id is read to get past it and is not kept.
        if (current_.kind == Token::Comma) {  // help id
            Advance();
            Value();
        }
        bool styled = false, captioned = false, font = false;
        uint32_t style = 0;
        while (!IsName("BEGIN")) {
            if (IsName("STYLE")) {
                styled = true;
                Advance();
                Style(style);
            } else if (IsName("EXSTYLE")) {
                Advance();
                Style(dialog.exStyle);
            } else if (IsName("CAPTION")) {
                captioned = true;
                Advance();
                dialog.caption = Text();
            } else if (IsName("FONT")) {
                font = true;
                Advance();
                dialog.pointSize = static_cast<uint16_t>(Value());
                Expect(Token::Comma, "','");
                dialog.fontName = Text();
                // Weight, italic and charset may be left out from the right, and these defaults
                // (normal weight, upright, default charset) then stand. A FONT line ending in ",
                // 700" sets the weight to 700 and keeps 0 and 1 for the others.
                int64_t extra[3] = {400, 0, 1};
                for (int i = 0; i < 3 && current_.kind == Token::Comma; ++i) {
                    Advance();
                    extra[i] = Value();
                }
                dialog.weight = static_cast<uint16_t>(extra[0]);
                dialog.italic = static_cast<uint8_t>(extra[1]);
                dialog.charset = static_cast<uint8_t>(extra[2]);
            } else if (IsName("LANGUAGE")) {
                Advance();
                Value();
                Expect(Token::Comma, "','");
                Value();
            } else {
                // Running out of text gets its own message, as the end token has no name worth
                // quoting.
                Fail(current_.kind == Token::End ? "BEGIN is expected"
                                                 : "unknown dialog statement '" + current_.text + "'");
            }
        }
        // The default applies only without a STYLE statement; the caption and font bits are added
        // in either case. "STYLE WS_POPUP" with a CAPTION gives WS_POPUP | WS_CAPTION, and a NOT
        // WS_CAPTION in STYLE can't take that bit away again.
        if (!styled) style = WS_POPUP | WS_BORDER | WS_SYSMENU;
        if (captioned) style |= WS_CAPTION;
        // This bit tells a reader of the template that font fields follow the title, so it has to
        // agree with whether a FONT was given.
        if (font) style |= DS_SETFONT;
        dialog.style = style;
        Advance();
        while (!IsName("END")) {
            // Gives a missing END a clear message; Control() would only complain that a control
            // statement is expected.
            if (current_.kind == Token::End) Fail("END is expected");
            dialog.controls.push_back(Control());
        }
        Advance();
        return dialog;
    }

    // One shorthand keyword with the window class and style it stands for. Without hasText the
    // statement starts directly with the control's id, as EDITTEXT does.
    struct ControlStatement {
        const char* keyword;
        uint16_t classOrdinal;
        uint32_t style;
        bool hasText;
    };

    // Handles two layouts. CONTROL spells out text, id, class, style and rectangle, then an
    // optional extended style. The shorthand keywords take their class and base style from the
    // table and read text (if any), id and rectangle, then an optional style and extended style.
    ui::ControlTemplate Control() {
        static const ControlStatement statements[] = {
            {"EDITTEXT", ui::kClassEdit, ES_LEFT | WS_BORDER | WS_TABSTOP, false},
            {"LTEXT", ui::kClassStatic, SS_LEFT | WS_GROUP, true},
            {"RTEXT", ui::kClassStatic, SS_RIGHT | WS_GROUP, true},
            {"CTEXT", ui::kClassStatic, SS_CENTER | WS_GROUP, true},
            {"PUSHBUTTON", ui::kClassButton, BS_PUSHBUTTON | WS_TABSTOP, true},
            {"DEFPUSHBUTTON", ui::kClassButton, BS_DEFPUSHBUTTON | WS_TABSTOP, true},
            {"GROUPBOX", ui::kClassButton, BS_GROUPBOX, true},
            {"CHECKBOX", ui::kClassButton, BS_CHECKBOX | WS_TABSTOP, true},
            {"AUTOCHECKBOX", ui::kClassButton, BS_AUTOCHECKBOX | WS_TABSTOP, true},
            {"RADIOBUTTON", ui::kClassButton, BS_RADIOBUTTON, true},
            {"AUTORADIOBUTTON", ui::kClassButton, BS_AUTORADIOBUTTON, true},
        };
        if (current_.kind != Token::Name) Fail("a control statement is expected");
        ui::ControlTemplate control;
        control.style = WS_CHILD | WS_VISIBLE;
        if (IsName("CONTROL")) {
            Advance();
            control.caption = Text();
            Expect(Token::Comma, "','");
            control.id = static_cast<int32_t>(Value());
            Expect(Token::Comma, "','");
            std::u16string className;
            if (current_.kind == Token::String) {
                className = Text();
            } else if (IsName("TRACKBAR_CLASS")) {
                className = ui::kSliderClassName;
                Advance();
            } else {
                Fail("a window class is expected");
            }
            Expect(Token::Comma, "','");
            // In this form the style is required and only child and visible are preset. A tab
            // stop, which PUSHBUTTON brings along, has to be written out.
            Style(control.style);
            Expect(Token::Comma, "','");
            Rect(control.x, control.y, control.cx, control.cy);
            if (current_.kind == Token::Comma) {
                Advance();
                Style(control.exStyle);
            }
            SetClass(control, className);
            return control;
        }
        for (const ControlStatement& statement : statements) {
            if (!IsName(statement.keyword)) continue;
            Advance();
            if (statement.hasText) {
                control.caption = Text();
                Expect(Token::Comma, "','");
            }
            control.id = static_cast<int32_t>(Value());
            Expect(Token::Comma, "','");
            Rect(control.x, control.y, control.cx, control.cy);
            control.classOrdinal = statement.classOrdinal;
            // Added before the script's own terms are read, so that NOT can remove a preset bit:
            // "NOT WS_TABSTOP" on a PUSHBUTTON works because the bit is already there.
            control.style |= statement.style;
            // The first optional field is the style and the second the extended style. The loop
            // stops at the first missing comma, so an extended style can be given only after a
            // style.
            for (uint32_t* styles : {&control.style, &control.exStyle}) {
                if (current_.kind != Token::Comma) break;
                Advance();
                Style(*styles);
            }
            return control;
        }
        Fail("unknown control statement '" + current_.text + "'");
    }

    // Turns a predefined class name into its ordinal, whatever its case: "Button" and "BUTTON"
    // both give kClassButton. Any other name is stored as written, and the ordinal is left alone.
    static void SetClass(ui::ControlTemplate& control, const std::u16string& name) {
        static const std::pair<const char16_t*, uint16_t> predefined[] = {
            {u"button", ui::kClassButton},       {u"edit", ui::kClassEdit},
            {u"static", ui::kClassStatic},       {u"listbox", ui::kClassListBox},
            {u"scrollbar", ui::kClassScrollBar}, {u"combobox", ui::kClassComboBox},
        };
        std::u16string lower;
        // Only ASCII goes to tolower, whose behaviour is undefined for values beyond an unsigned
        // char.
        for (char16_t ch : name) lower.push_back(ch < 0x80 ? static_cast<char16_t>(std::tolower(ch)) : ch);
        for (const auto& [known, ordinal] : predefined) {
            if (lower == known) {
                control.classOrdinal = ordinal;
                return;
            }
        }
        control.className = name;
    }

    // Names the script in the inputs and is the base for the resource files it mentions.
    fs::path path_;
    ScriptLexer lexer_;
    Token current_;
};

}  // namespace

// Parses text already in memory. The path is not opened as the script; it serves for locations and
// for finding resource files.
ScriptResult ReadResourceScriptText(std::string_view text, const fs::path& path) {
    ScriptResult result;
    try {
        Parser(text, path).Run(result);
    } catch (const ScriptError& error) {
        // Drops what was parsed before the failure, so a caller never gets half a script. The
        // inputs gathered so far stay.
        result.resources.clear();
        result.error = error.what();
    }
    return result;
}

ScriptResult ReadResourceScript(const fs::path& script) {
    std::ifstream in(script, std::ios::binary);
    if (!in) {
        ScriptResult result;
        // The file couldn't be opened, so there is no line to name, and the inputs stay empty.
        result.error = script.string() + ": cannot read";
        return result;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    return ReadResourceScriptText(text, script);
}

}  // namespace rc
