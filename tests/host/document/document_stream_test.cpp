// Documents read as a stream: the same document, the same first error, and progress as it goes.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/document/document.h"
#include "host/host_error.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace korax::test {
namespace {

using host::Document;
using host::LoadDocument;

// Leaves the object open after a comma, so each text built on it must add at least one key and the
// closing brace.
const std::string kHead = R"({"format":"korax-document","version":1,)";

// "AQID" is base64 for the bytes 1, 2, 3. The label text is multi-byte UTF-8, so a boundary
// between two pieces can fall inside a character.
std::string Node(const std::string& name) {
    return R"({"name":")" + name + R"(","data":{"text2":"固定名标注","buffers":["AQID"]}})";
}

// The message of the HostError, or an empty string when the document loads; any other exception
// passes through and fails the test.
std::string LoadError(const std::filesystem::path& file) {
    try {
        LoadDocument(file);
    } catch (const host::HostError& e) {
        return e.what();
    }
    return "";
}

class DocumentStream : public ::testing::Test {
  protected:
    // Every call writes the same file name, so a test's later text takes the place of its earlier
    // one.
    std::filesystem::path Write(const std::string& text) {
        const auto file = dir.path() / "d.kxdoc.json";
        WriteText(file, text);
        return file;
    }
    TempFolder dir{"document-stream"};
};

TEST_F(DocumentStream, ManyNodesReadInOrderWithProgressToTheEnd) {
    std::string text = kHead + R"("scene":{"ground":{"size":50}},"nodes":[)";
    // At about 70 bytes a node this makes over 200 kB, enough for the reader to need several
    // pieces.
    for (int i = 0; i < 3000; ++i) text += (i ? "," : "") + Node("n" + std::to_string(i));
    text += "]}";
    const auto file = Write(text);
    std::vector<std::pair<uint64_t, uint64_t>> told;
    const Document document =
        LoadDocument(file, [&](uint64_t done, uint64_t total) { told.emplace_back(done, total); });
    ASSERT_EQ(document.nodes.size(), 3000u);
    EXPECT_EQ(document.nodes[0].name, "n0");
    EXPECT_EQ(document.nodes[2999].name, "n2999");
    EXPECT_EQ(document.nodes[17].data.buffers.at(0), (std::vector<unsigned char>{1, 2, 3}));
    EXPECT_EQ(document.scene.ground.size, 50.0);
    ASSERT_GT(told.size(), 1u) << "a document of this size is read in more than one piece";
    // Strictly greater: a report that repeats the last position fails too.
    for (size_t i = 1; i < told.size(); ++i) EXPECT_GT(told[i].first, told[i - 1].first);
    // Progress counts bytes of the file, and the last report must have reached them all.
    EXPECT_EQ(told.back(), std::make_pair(uint64_t{text.size()}, uint64_t{text.size()}));
}

// A reader that goes node by node must still report what a reader of the whole value reports
// first: the text's own faults before any node's, the document's head before its nodes.
TEST_F(DocumentStream, TheFirstErrorIsTheOneTheWholeDocumentGives) {
    // Well-formed JSON whose only fault is a number where a base64 string belongs, so it loses to
    // any fault that has to be reported first.
    const std::string badNode = R"({"name":"a","data":{"buffers":[7]}})";
    // Each text is paired with a fragment of the expected message; an empty one means that the
    // document loads. That is the case with "nodes" given twice: the later, empty array wins and
    // the bad node in the first is never reported. The unclosed text must be called malformed
    // although its bad node comes earlier, and 300 nested brackets exceed the limit of 256.
    const struct {
        std::string text;
        std::string says;
    } cases[] = {
        {kHead + R"("nodes":[)" + badNode + "," + Node("b") + "]}",
         "nodes[0].data.buffers[0]: must be a string"},
        {kHead + R"("nodes":[)" + Node("a") + "," + badNode + "]}",
         "nodes[1].data.buffers[0]: must be a string"},
        {kHead + R"("nodes":[)" + badNode + R"(],"extra":0})", "document: unknown key 'extra'"},
        {R"({"format":"korax-document","version":2,"nodes":[)" + badNode + "]}", "version: format version 2"},
        {kHead + R"("nodes":[)" + badNode + R"(], "scene":{"ground":{"spacing":0}}})",
         "scene.ground.spacing"},
        {kHead + R"("nodes":[)" + badNode + "," + Node("b"), "malformed JSON"},
        {kHead + R"("nodes":[)" + badNode + R"(],"nodes":[]})", ""},
        {kHead + R"("nodes":{"a":)" + Node("a") + "}}", "nodes: must be an array"},
        {kHead + R"("nodes":[)" + std::string(300, '[') + std::string(300, ']') + "]}",
         "malformed JSON: nested deeper than 256 levels at line 1, column"},
    };
    for (const auto& [text, says] : cases) {
        // Cut short because the nested case alone has 600 brackets.
        SCOPED_TRACE(text.substr(0, 200));
        const auto file = Write(text);
        const std::string error = LoadError(file);
        if (says.empty()) {
            EXPECT_EQ(error, "");
        } else {
            // The path has to open the message; the fault itself may stand anywhere after it.
            EXPECT_EQ(error.rfind(file.string() + ": ", 0), 0u) << error;
            EXPECT_NE(error.find(says), std::string::npos) << error;
        }
    }
}

TEST_F(DocumentStream, AFileThatCannotBeReadSaysWhy) {
    // The whole message is compared here, reason included, since no position in the text is part
    // of it.
    EXPECT_EQ(LoadError(dir.path()),
              "cannot open document '" + dir.path().string() + "': is a directory, not a file");
    const auto missing = dir.path() / "missing.json";
    EXPECT_EQ(LoadError(missing),
              "cannot open document '" + missing.string() + "': No such file or directory");
}

}  // namespace
}  // namespace korax::test
