/*
 * Sorts the error by its wording into three cases: a file that could not be read, malformed JSON,
 * or a value that breaks the document's rules. In the last case the error names the value only by
 * path, so the file is read again and a small JSON walker follows the path to find the line. Known
 * English phrases are replaced by Chinese ones and the result is wrapped by display width. The
 * matching depends on the exact wording of the errors; a phrase that is not recognised gets a
 * general sentence instead.
 */
#include "host/viewer/document_error_text.h"

#include <filesystem>
#include <optional>
#include <regex>
#include <utility>
#include <vector>

#include "host/document/bounded_input.h"
#include "host/host_error.h"

namespace korax::host::viewer {

namespace {

// In display columns, so a full line holds 28 Chinese characters.
constexpr size_t kMessageWidth = 56;

struct PathStep {
    std::string key;  // empty: an index
    size_t index = 0;
};

// Splits "nodes[3].data.text2" into nodes, index 3, data and text2. An empty path gives no steps
// and so stands for the whole document. A bracket that is not closed or holds anything but digits
// gives nothing.
std::optional<std::vector<PathStep>> SplitPath(std::string_view path) {
    std::vector<PathStep> steps;
    size_t at = 0;
    while (at < path.size()) {
        if (path[at] == '.') {
            ++at;
        } else if (path[at] == '[') {
            const size_t close = path.find(']', at);
            if (close == std::string_view::npos) return std::nullopt;
            const std::string digits(path.substr(at + 1, close - at - 1));
            if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
                return std::nullopt;
            steps.push_back({"", std::stoul(digits)});
            at = close + 1;
        } else {
            const size_t end = path.find_first_of(".[", at);
            // With no further dot or bracket `end` is npos, and substr then takes the rest of the
            // path.
            steps.push_back({std::string(path.substr(at, end - at)), 0});
            at = end == std::string_view::npos ? path.size() : end;
        }
    }
    return steps;
}

// A reader of JSON text that the parser accepted already: it only needs to find its way.
class JsonWalk {
  public:
    explicit JsonWalk(std::string_view text) : text_(text) {}

    // Answers the byte offset where the value starts. The cursor only moves forward and is not
    // reset, so each JsonWalk serves a single Find.
    std::optional<size_t> Find(const std::vector<PathStep>& steps) {
        Space();
        for (const PathStep& step : steps) {
            if (!Enter(step)) return std::nullopt;
            Space();
        }
        return at_;
    }

  private:
    void Space() {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t'))
            ++at_;
    }
    bool Is(char c) const { return at_ < text_.size() && text_[at_] == c; }

    // The string at the cursor, its escapes other than \u taken as the character they escape.
    std::string String() {
        std::string value;
        ++at_;
        while (at_ < text_.size() && text_[at_] != '"') {
            // Stepping over the backslash keeps an escaped quote from ending the string.
            if (text_[at_] == '\\' && at_ + 1 < text_.size()) ++at_;
            value += text_[at_++];
        }
        ++at_;
        return value;
    }

    void SkipValue() {
        if (Is('"')) {
            String();
            return;
        }
        // Numbers, true, false and null have no end mark of their own, so they run up to the next
        // comma or closing bracket.
        if (!Is('{') && !Is('[')) {
            while (at_ < text_.size() && text_[at_] != ',' && text_[at_] != '}' && text_[at_] != ']') ++at_;
            return;
        }
        // Braces and brackets share one counter, which suffices because the parser has already
        // checked that they pair up. Strings are skipped whole, so a bracket inside one is not
        // counted.
        size_t depth = 0;
        while (at_ < text_.size()) {
            if (Is('"')) {
                String();
                continue;
            }
            const char c = text_[at_++];
            if (c == '{' || c == '[') ++depth;
            if ((c == '}' || c == ']') && --depth == 0) return;
        }
    }

    // Moves to the start of the member or element the step names.
    bool Enter(const PathStep& step) {
        const bool object = !step.key.empty();
        if (!Is(object ? '{' : '[')) return false;
        ++at_;
        for (size_t index = 0;; ++index) {
            Space();
            // The container ended before the member or element turned up. The test for the end of
            // the text also guarantees that the loop stops.
            if (Is('}') || Is(']') || at_ >= text_.size()) return false;
            bool found = !object && index == step.index;
            if (object) {
                if (!Is('"')) return false;
                // String() has to run for every key, matching or not, because it also moves the
                // cursor on to the colon. If a key occurs twice, the first one is taken.
                found = String() == step.key;
                Space();
                if (!Is(':')) return false;
                ++at_;
                Space();
            }
            // Both kinds of step arrive here with the space before the value already skipped, so
            // the cursor is on its first character.
            if (found) return true;
            SkipValue();
            Space();
            if (Is(',')) ++at_;
        }
    }

    std::string_view text_;
    size_t at_ = 0;
};

size_t Columns(unsigned char lead) {
    return lead >= 0xE0 ? 2 : 1;  // three- and four-byte UTF-8: the wide scripts
}

// Bytes in a UTF-8 sequence, judged by its first byte. A stray continuation byte counts as 1, so
// the loops in WrapText always advance.
size_t SequenceLength(unsigned char lead) {
    return lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// The reader's complaint about a value, in Chinese; empty for one this does not know.
std::string WhatInChinese(const std::string& what) {
    // The expressions are compiled once, on first use. Each must match the whole complaint, so
    // "must be an array of 3 numbers" passes by the plain array form and reaches its own, where $1
    // becomes 3.
    static const std::vector<std::pair<std::regex, std::string>> kForms = {
        {std::regex("must be a JSON object"), "应为 JSON 对象"},
        {std::regex("unknown key '(.*)'"), "有未知的键 '$1'"},
        {std::regex("missing key '(.*)'"), "缺少键 '$1'"},
        {std::regex("must be an array"), "应为数组"},
        {std::regex("must be a string"), "应为字符串"},
        {std::regex("must be a finite number"), "应为有限的数"},
        {std::regex("must be an integer from (-?[0-9]+) to (-?[0-9]+)"), "应为 $1 到 $2 的整数"},
        {std::regex("must be greater than 0"), "应大于 0"},
        {std::regex("must be an array of ([0-9]+) (numbers|integers)"), "应为 $1 个数的数组"},
        {std::regex("must be a GUID in braces.*"), "应为花括号中的 GUID"},
        {std::regex("must be a colour .*"), "应为颜色 \"#rrggbb\""},
        {std::regex("min must not exceed max on any axis"), "min 在各轴上都不能大于 max"},
        {std::regex("format version .* is newer than .*"), "文档版本比本程序能读的新"},
        {std::regex("must be \".*\""), "不是本程序的文档格式"},
    };
    for (const auto& [form, text] : kForms) {
        std::smatch match;
        if (std::regex_match(what, match, form)) return match.format(text);
    }
    return {};
}

std::string ReadProblem(const std::string& why) {
    // Has to come before the directory test, because the usual system text "No such file or
    // directory" contains that word too.
    if (why.find("No such file") != std::string::npos) return "找不到这个文件。";
    if (why.find("directory") != std::string::npos) return "这是文件夹，不是文件。";
    if (why.find("not a regular file") != std::string::npos) return "这不是普通文件。";
    if (why.find("larger than") != std::string::npos) return "文件太大。";
    if (why.find("Permission denied") != std::string::npos) return "没有读取它的权限。";
    return "无法读取这个文件。";
}

}  // namespace

size_t LineOfJsonPath(std::string_view text, std::string_view path) {
    const auto steps = SplitPath(path);
    if (!steps) return 0;
    const auto offset = JsonWalk(text).Find(*steps);
    if (!offset) return 0;
    size_t line = 1;
    for (size_t i = 0; i < *offset && i < text.size(); ++i)
        if (text[i] == '\n') ++line;
    return line;
}

std::string WrapText(const std::string& text, size_t width) {
    std::string out;
    size_t lineStart = 0;  // in out
    size_t columns = 0;
    // Where the current line may break: at a space (which the break replaces) or after a '/'.
    size_t breakAt = std::string::npos;
    bool atSpace = false;
    for (size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        // Keeps a sequence cut off at the end of the text from reaching past it.
        const size_t length = std::min(SequenceLength(lead), text.size() - at);
        if (text[at] == '\n') {
            out += '\n';
            lineStart = out.size(), columns = 0, breakAt = std::string::npos;
            ++at;
            continue;
        }
        const size_t wide = Columns(lead);
        // A character wider than the whole width is still placed when the line is empty; otherwise
        // it would only produce empty lines.
        if (columns + wide > width && columns > 0) {
            // An early break would leave a short, ragged line, so a break point counts only beyond
            // width / 2 bytes into the line. With width 10, "abcdefg hijkl" overflows at the j;
            // the space at 7 lies beyond 5 and becomes the newline, and "hi" moves down.
            if (breakAt != std::string::npos && breakAt > lineStart + width / 2) {
                if (atSpace)
                    out[breakAt] = '\n';
                else
                    out.insert(breakAt, 1, '\n');
                // Right for both branches: whether it replaced the space or was inserted after the
                // slash, the newline now stands at breakAt.
                lineStart = breakAt + 1;
            } else {
                out += '\n';
                lineStart = out.size();
            }
            columns = 0;
            // The characters carried over to the new line already take up columns and must be
            // counted again.
            for (size_t i = lineStart; i < out.size();
                 i += SequenceLength(static_cast<unsigned char>(out[i])))
                columns += Columns(static_cast<unsigned char>(out[i]));
            breakAt = std::string::npos;
        }
        out.append(text, at, length);
        columns += wide;
        if (text[at] == ' ') breakAt = out.size() - 1, atSpace = true;
        if (text[at] == '/') breakAt = out.size(), atSpace = false;
        at += length;
    }
    return out;
}

std::string DocumentErrorText(const std::string& file, const std::string& error) {
    const std::string name = std::filesystem::path(file).filename().string();
    std::string text = "无法打开文档“" + name + "”：\n";
    std::smatch match;
    static const std::regex kCannotRead("cannot open document '.*': (.*)");
    static const std::regex kPlace("line ([0-9]+), column ([0-9]+)");
    const std::string prefix = file + ": ";
    // Without the leading file name, what remains starts with either the JSON complaint or the
    // path of a value.
    const std::string rest = error.rfind(prefix, 0) == 0 ? error.substr(prefix.size()) : error;
    if (std::regex_match(error, match, kCannotRead)) {
        text += ReadProblem(match[1]);
    } else if (rest.rfind("malformed JSON: ", 0) == 0) {
        std::string place;
        if (std::regex_search(rest, match, kPlace))
            place = "第 " + match[1].str() + " 行第 " + match[2].str() + " 列";
        const std::string why = rest.find("nested deeper") != std::string::npos  ? "嵌套层数太多"
                                : rest.find("out of range") != std::string::npos ? "数值超出范围"
                                                                                 : "不是有效的 JSON";
        text += (place.empty() ? "文本" : place) + why + "。";
    } else {
        // The document reader names the value at fault by its path, then what is wrong with it.
        const size_t colon = rest.find(": ");
        // "nodes[3].data.text2: must be a string" splits at the first colon into path and
        // complaint. Without a colon the whole text is the complaint, and the empty path leads to
        // the line where the document's top value starts.
        const std::string path = colon == std::string::npos ? std::string() : rest.substr(0, colon);
        const std::string what = WhatInChinese(colon == std::string::npos ? rest : rest.substr(colon + 2));
        size_t line = 0;
        try {
            // If the file cannot be read this time, line stays 0 and the message simply leaves the
            // line number out.
            line = LineOfJsonPath(ReadInputFile(file, kMaxDocumentBytes, "document"), path);
        } catch (const HostError&) {
        }
        text += line ? "第 " + std::to_string(line) + " 行" : std::string();
        text += path.empty() ? std::string() : (line ? "，" : "") + path + " ";
        text += what.empty() ? "不符合文档的格式。" : what + "。";
    }
    text += "\n文件：" + file;
    // Wrapped last, so that a long file path is broken as well, after its slashes where possible.
    return WrapText(text, kMessageWidth);
}

}  // namespace korax::host::viewer
