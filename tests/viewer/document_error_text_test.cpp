// What the viewer says when a document opened from its menu cannot be read: the reader's own
// error, told in Chinese with the file's name and line, in lines a message box can show.

#include "host/viewer/document_error_text.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/document/document.h"
#include "host/host_error.h"
#include "tests/support/temp_folder.h"

namespace korax::test {
namespace {

// Follows a document that cannot be loaded to the text shown for it: ErrorOf catches the loader's
// HostError, DocumentErrorText turns its message into Chinese text, and WidestLine measures that
// text. The other tests call the JSON path lookup and the wrapping directly with fixed strings. An
// empty result from ErrorOf means that the load succeeded, so the caller checks for it before
// using the message.
std::string ErrorOf(const std::string& file) {
    try {
        host::LoadDocument(file);
    } catch (const host::HostError& error) {
        return error.what();
    }
    return "";
}

// Counts columns, not bytes: a character whose UTF-8 form has three or more bytes takes two, a
// shorter one takes one. "第 4 行" is 2 + 1 + 1 + 1 + 2 = 7 columns.
size_t WidestLine(const std::string& text) {
    size_t widest = 0, columns = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            columns = 0;
            continue;
        }
        // Continuation bytes belong to a character already counted at its first byte.
        if ((c & 0xC0) == 0x80) continue;
        columns += c >= 0xE0 ? 2 : 1;
        widest = std::max(widest, columns);
    }
    return widest;
}

TEST(DocumentErrorText, TellsWhatIsWrongWhereInChinese) {
    const TempFolder folder("document-error");
    struct Case {
        const char* name;
        std::string content;  // empty: made otherwise below
        std::vector<std::string> says;
    };
    const std::vector<Case> cases = {
        {"syntax.kxdoc.json",
         "{\n  \"format\": \"korax-document\",\n  \"nodes\": [\n    oops\n  ]\n}\n",
         {"无法打开文档“syntax.kxdoc.json”", "第 4 行第 5 列不是有效的 JSON。"}},
        {"schema.kxdoc.json",
         "{\n  \"format\": \"korax-document\",\n  \"version\": 1,\n  \"nodes\": [\n    {\n      \"name\": "
         "7\n    }\n  ]\n}\n",
         {"无法打开文档“schema.kxdoc.json”", "第 6 行，nodes[0].name 应为字符串。"}},
        {"folder.kxdoc.json", "", {"这是文件夹，不是文件。"}},
        {"pipe.kxdoc.json", "", {"这不是普通文件。"}},
        {"missing.kxdoc.json", "", {"找不到这个文件。"}},
    };
    std::filesystem::create_directory(folder.path() / "folder.kxdoc.json");
    // Opening a pipe for reading normally blocks until a writer comes, so the loader has to refuse
    // it by its type or this test would hang.
    ASSERT_EQ(mkfifo(folder.NativeFile("pipe.kxdoc.json").c_str(), 0600), 0);
    for (const Case& each : cases) {
        const std::string file = folder.NativeFile(each.name);
        // The temporary stream closes at the end of the statement, so the content is on disk
        // before the load.
        if (!each.content.empty()) std::ofstream(file) << each.content;
        const std::string error = ErrorOf(file);
        ASSERT_FALSE(error.empty()) << each.name;
        const std::string text = host::viewer::DocumentErrorText(file, error);
        for (const std::string& part : each.says) EXPECT_NE(text.find(part), std::string::npos) << text;
        // Pieces of the reader's English message must not show through in the Chinese text.
        EXPECT_EQ(text.find("malformed"), std::string::npos) << text;
        EXPECT_EQ(text.find("must be"), std::string::npos) << text;
        EXPECT_LE(WidestLine(text), 56u) << text;
    }
}

TEST(DocumentErrorText, FindsTheLineOfAValueByItsPath) {
    const std::string text =
        "{\n  \"a\": {\"b\": [1,\n    {\"c\": \"x\\\"}\"},\n    {\"c\": 2}]},\n  \"d\": 3\n}";
    struct Case {
        const char* path;
        size_t line;
    };
    for (const Case& each : {Case{"a", 2}, Case{"a.b[1].c", 3}, Case{"a.b[2].c", 4}, Case{"d", 5},
                             Case{"a.b[3]", 0}, Case{"e", 0}, Case{"a.b[x]", 0}})
        EXPECT_EQ(host::viewer::LineOfJsonPath(text, each.path), each.line) << each.path;
}

TEST(DocumentErrorText, WrapsLongLinesAtSpacesOrBetweenWideCharacters) {
    // "one two" takes 7 of the 9 columns and "three" would make it 13; "three four" is 10, one too
    // many.
    EXPECT_EQ(host::viewer::WrapText("one two three four", 9), "one two\nthree\nfour");
    EXPECT_EQ(host::viewer::WrapText("文件文件文件", 8), "文件文件\n文件");
    EXPECT_EQ(host::viewer::WrapText("短\n行", 8), "短\n行");
    // With no space to break at, the line breaks after a slash: the first part is 12 columns, the
    // whole path 21.
    EXPECT_EQ(host::viewer::WrapText("/tmp/folder/file.json", 14), "/tmp/folder/\nfile.json");
}

}  // namespace
}  // namespace korax::test
