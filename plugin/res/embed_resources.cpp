// Turns a resource script into a C++ source that holds the resources as byte arrays and hands
// them out as one table:
//
//   embed_resources <script.rc> <out.cpp> <out.d> <namespace> <function>
//
// The script has one statement per resource: "<id> BITMAP "file"" or "<id> CURSOR "file"". Ids
// are numbers or names of "#define NAME number" lines; other preprocessor lines and // and /* */
// comments are skipped. "<id> DIALOG(EX) ..." blocks, up to their END, are skipped too: the
// dialog script compiler turns them into templates of their own table. Files are found beside
// the script. A bitmap is stored without its file header (a packed DIB), a cursor file as it is.
// Any error names the script's line and fails the build. The depfile lists the files read, so
// editing one rebuilds the source.

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One resource ready to be written out. The type is spelled as the enumerator because Source
// pastes it after "ResourceType::", and bytes already have the form in which they are embedded.
struct Resource {
    std::string type;  // the ResourceType enumerator
    long id;
    std::vector<uint8_t> bytes;
};

// Thrown by the helpers without a position. ParseScript catches what goes wrong within a statement
// and adds the script's path and line; main prints the message and returns 1.
struct ScriptError {
    std::string message;
};

// Carriage returns count as blanks, so a script with CRLF line ends parses the same where the
// stream does not translate them. A line of blanks gives an empty string.
std::string Trim(const std::string& s) {
    size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    size_t last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// Only a failed open throws here. A short or empty file comes back as it is, so callers must check
// the length before they index into the bytes.
std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ScriptError{"cannot read " + path.string()};
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Removes comments (keeping string literals whole); `inBlock` carries a /* */ across lines.
std::string StripComments(const std::string& line, bool& inBlock) {
    std::string out;
    // Local to the call, unlike inBlock: a string literal does not run on to the next line, a
    // block comment does.
    bool inString = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (inBlock) {
            // At the last character compare sees just that one, so it cannot match a two-character
            // mark or read past the end.
            if (line.compare(i, 2, "*/") == 0) {
                inBlock = false;
                ++i;
            }
            continue;
        }
        if (inString) {
            out += line[i];
            if (line[i] == '"') {
                // "" inside a string is an escaped quote in resource scripts.
                if (i + 1 < line.size() && line[i + 1] == '"') {
                    out += line[++i];
                } else {
                    inString = false;
                }
            } else if (line[i] == '\\' && i + 1 < line.size()) {
                // The character after a backslash is copied along with it, so an escaped quote
                // does not end the string.
                out += line[++i];
            }
            continue;
        }
        if (line[i] == '"') {
            inString = true;
            out += line[i];
        } else if (line.compare(i, 2, "//") == 0) {
            break;
        } else if (line.compare(i, 2, "/*") == 0) {
            inBlock = true;
            ++i;
        } else {
            out += line[i];
        }
    }
    return out;
}

// The words of a line outside string literals, upper-cased.
std::vector<std::string> Words(const std::string& line) {
    // Serves the search for the END of a dialog block. Skipping literals keeps a caption such as
    // "END" from being counted as a keyword.
    std::vector<std::string> words;
    std::string word;
    bool inString = false;
    for (char c : line) {
        if (inString) {
            // A doubled quote closes the string and reopens it at once, so the text after it still
            // counts as quoted.
            if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '{' || c == '}') {
            // Braces are words of their own even without blanks around them: "x{" gives "X" and
            // "{".
            if ((c == '{' || c == '}') && !word.empty()) {
                words.push_back(word);
                word.clear();
            }
            word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (c == '{' || c == '}') {
                words.push_back(word);
                word.clear();
            }
            continue;
        }
        if (!word.empty()) words.push_back(word);
        word.clear();
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// The first string literal of `text`, with \\ and "" unescaped.
std::optional<std::string> QuotedFileName(const std::string& text) {
    // The answer is empty both when there is no opening quote and when the literal is never
    // closed. The backslash of an escape is dropped and the character after it taken literally, so
    // a doubled backslash gives one.
    size_t open = text.find('"');
    if (open == std::string::npos) return std::nullopt;
    std::string name;
    for (size_t i = open + 1; i < text.size(); ++i) {
        if (text[i] == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
                name += '"';
                ++i;
                continue;
            }
            return name;
        }
        if (text[i] == '\\' && i + 1 < text.size()) ++i;
        name += text[i];
    }
    return std::nullopt;
}

// Names from the script's defines win; any other token must be a number from end to end. Base 0
// lets strtol take decimal, hexadecimal and octal, so "16", "0x10" and "020" all give 16. A number
// too large for long comes back as the limit of long and fails the range check.
long ParseId(const std::string& token, const std::map<std::string, long>& defines) {
    if (auto found = defines.find(token); found != defines.end()) return found->second;
    char* end = nullptr;
    const long id = std::strtol(token.c_str(), &end, 0);
    if (token.empty() || *end != '\0') throw ScriptError{"unknown resource id '" + token + "'"};
    if (id < 1 || id > 65535) throw ScriptError{"resource id out of range: " + token};
    return id;
}

std::vector<uint8_t> BitmapResource(const fs::path& file) {
    std::vector<uint8_t> bytes = ReadBytes(file);
    // The least a file can have is the 14-byte file header and a 40-byte info header. The check
    // also makes the erase below valid, which drops the file header and leaves at least 40 bytes.
    if (bytes.size() < 14 + 40 || bytes[0] != 'B' || bytes[1] != 'M')
        throw ScriptError{file.string() + " is not a BMP file"};
    bytes.erase(bytes.begin(), bytes.begin() + 14);
    return bytes;
}

std::vector<uint8_t> CursorResource(const fs::path& file) {
    std::vector<uint8_t> bytes = ReadBytes(file);
    // Asks for the 6-byte directory header and one 16-byte entry. The first two bytes are reserved
    // and zero; the next two are the little-endian type, 2 for cursors where icons have 1.
    if (bytes.size() < 6 + 16 || bytes[0] != 0 || bytes[1] != 0 || bytes[2] != 2 || bytes[3] != 0)
        throw ScriptError{file.string() + " is not a cursor file"};
    return bytes;
}

std::vector<Resource> ParseScript(const fs::path& script, std::vector<fs::path>& inputs) {
    std::ifstream in(script);
    if (!in) throw ScriptError{"cannot read " + script.string()};
    // All lines are read up front because the dialog branch looks ahead by index and then moves n
    // past the block.
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);

    std::vector<Resource> resources;
    std::map<std::string, long> defines;
    bool inBlock = false;
    for (size_t n = 0; n < lines.size(); ++n) {
        // Caught per statement, so that n still tells which line the error belongs to.
        try {
            const std::string text = Trim(StripComments(lines[n], inBlock));
            if (text.empty()) continue;
            if (text[0] == '#') {
                std::istringstream directive(text.substr(1));
                std::string keyword, name, value;
                directive >> keyword >> name >> value;
                // The empty map means a value must itself be a number from 1 to 65535; one that
                // refers to another define is an error. A define without a value, such as an
                // include guard, is skipped.
                if (keyword == "define" && !value.empty()) defines[name] = ParseId(value, {});
                continue;
            }
            std::istringstream statement(text);
            std::string idToken, type;
            statement >> idToken >> type;
            for (char& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            // Looks only at defines met so far, so a name must be defined above its first use. The
            // id is resolved before the type is looked at, for dialogs too.
            Resource resource{"", ParseId(idToken, defines), {}};
            if (type == "BITMAP" || type == "CURSOR") {
                const std::optional<std::string> name = QuotedFileName(text);
                if (!name) throw ScriptError{type + " needs a quoted file name"};
                const fs::path file = script.parent_path() / *name;
                // Listed for the depfile, so that a change to the picture or cursor alone rebuilds
                // the source.
                inputs.push_back(file);
                resource.type = type == "BITMAP" ? "Bitmap" : "Cursor";
                resource.bytes = type == "BITMAP" ? BitmapResource(file) : CursorResource(file);
            } else if (type == "DIALOG" || type == "DIALOGEX") {
                // The block runs from this line to the END that closes its first BEGIN.
                int depth = 0;
                // The lines between the DIALOG statement and its first BEGIN have depth 0 as well;
                // without this flag the scan would stop on the first of them. A nested pair takes
                // the depth through 1, 2, 1, 0, and the last END closes the block.
                bool opened = false;
                size_t last = n;
                bool blockComment = false;
                for (;; ++last) {
                    // n has not moved yet, so the error names the line where the dialog starts,
                    // not the end of the script.
                    if (last >= lines.size()) throw ScriptError{type + " without its END"};
                    for (const std::string& word : Words(StripComments(lines[last], blockComment))) {
                        if (word == "BEGIN" || word == "{") {
                            ++depth;
                            opened = true;
                        } else if (word == "END" || word == "}") {
                            --depth;
                        }
                    }
                    if (opened && depth <= 0) break;
                }
                // The scan tracked comments in its own flag; a comment opened on the closing line
                // must carry over to the line after it.
                inBlock = blockComment;
                // The loop's own increment then goes to the line after the END; anything else on
                // the END line is skipped.
                n = last;
                continue;
            } else {
                throw ScriptError{"unsupported resource type '" + type + "'"};
            }
            // Ids need to be unique within a type only: a bitmap and a cursor may both have id 5,
            // two bitmaps may not.
            for (const Resource& earlier : resources) {
                if (earlier.type == resource.type && earlier.id == resource.id)
                    throw ScriptError{"resource " + std::to_string(resource.id) + " is defined twice"};
            }
            resources.push_back(std::move(resource));
        } catch (const ScriptError& error) {
            throw ScriptError{script.string() + ":" + std::to_string(n + 1) + ": " + error.message};
        }
    }
    return resources;
}

std::string DepPath(const fs::path& path) {
    std::string out;
    for (char c : fs::absolute(path).lexically_normal().string()) {
        if (c == ' ' || c == '#') out += '\\';
        if (c == '$') out += '$';
        out += c;
    }
    return out;
}

// Leaves a file with the same content alone, so its time stamp stays and nothing that depends on
// it is rebuilt. The inner block closes the reading stream before the file is opened for writing.
void WriteIfChanged(const fs::path& path, const std::string& content) {
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::string old((std::istreambuf_iterator<char>(in)), {});
            if (old == content) return;
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    // Catches a failed open too, since writing to a stream that did not open leaves it failed.
    if (!out) throw ScriptError{"cannot write " + path.string()};
}

// Writes one array per resource, then a table that refers to the arrays by the same index, then
// the function that returns the table. Arrays and table sit in an unnamed namespace, so several
// generated sources can reuse these names in one program.
std::string Source(const std::vector<Resource>& resources, const std::string& scriptName,
                   const std::string& space, const std::string& function) {
    std::ostringstream out;
    out << "// Generated from " << scriptName << " by embed_resources; edit the script, not this file.\n";
    out << "#include \"platform/resources.h\"\n\nnamespace " << space << " {\n\nnamespace {\n\n";
    for (size_t i = 0; i < resources.size(); ++i) {
        out << "const uint8_t kResource" << i << "[] = {";
        const std::vector<uint8_t>& bytes = resources[i].bytes;
        for (size_t b = 0; b < bytes.size(); ++b) {
            if (b % 16 == 0) out << "\n   ";
            out << ' ' << static_cast<unsigned>(bytes[b]) << ',';
        }
        // C++ has no arrays of length zero, so an empty resource gets a filler byte while its
        // table entry still says size 0.
        if (bytes.empty()) out << "0";
        out << "\n};\n\n";
    }
    // Without resources the table is left out for the same reason, and the function returns an
    // empty ResourceTable.
    if (!resources.empty()) {
        out << "const ResourceEntry kEntries[] = {\n";
        for (size_t i = 0; i < resources.size(); ++i) {
            out << "    {ResourceType::" << resources[i].type << ", " << resources[i].id << ", kResource" << i
                << ", " << resources[i].bytes.size() << "},\n";
        }
        out << "};\n\n";
    }
    out << "}  // namespace\n\nResourceTable " << function << "() { return "
        << (resources.empty() ? "{}" : "ResourceTable(kEntries)") << "; }\n\n}  // namespace " << space
        << "\n";
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    // The program name and five arguments. Wrong usage returns 2, a script or file error 1.
    if (argc != 6) {
        std::cerr << "usage: embed_resources <script.rc> <out.cpp> <out.d> <namespace> <function>\n";
        return 2;
    }
    try {
        const fs::path script = argv[1];
        const fs::path output = argv[2];
        // The script comes first among the inputs, so editing it also triggers a rebuild.
        std::vector<fs::path> inputs{script};
        const std::vector<Resource> resources = ParseScript(script, inputs);
        // ParseScript has finished by now, so an error in the script leaves the earlier source and
        // depfile untouched.
        WriteIfChanged(output, Source(resources, script.filename().string(), argv[4], argv[5]));
        std::string deps = DepPath(output) + ":";
        for (const fs::path& input : inputs) deps += " " + DepPath(input);
        WriteIfChanged(argv[3], deps + "\n");
    } catch (const ScriptError& error) {
        std::cerr << "embed_resources: " << error.message << "\n";
        return 1;
    }
    return 0;
}
