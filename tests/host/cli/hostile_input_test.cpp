// korax-host reading what someone else made: nesting deep enough to exhaust the stack, endless
// or blocking files, huge files and numbers. Each ends in one line on stderr that names the file
// and the place, exit status 1, and the document as it was.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/host/cli/host_runner.h"

namespace korax::test {
namespace {

namespace fs = std::filesystem;

// The tests build oversized or awkward input, hand it to the host in a child process and expect a
// short refusal instead of a crash or a hang. The Nested helpers extend kHead, which leaves the
// nodes array and the document object open, so whoever uses it must append "]}".
// ExpectOneLineNaming checks each refusal. Where a command would have changed a document, its text
// is compared with what was written before.
const std::string kHead = R"({"format":"korax-document","version":1,"nodes":[)";

// `depth` nodes, each the only child of the one before.
std::string NestedNodes(int depth) {
    // Each node opens two JSON levels, its object and its children array, inside the two of the
    // document. A depth of 100 therefore gives 202 levels, below the limit of 256, and 10000 gives
    // 20002.
    std::string text = kHead;
    for (int i = 0; i < depth; ++i) text += R"({"name":"n","data":{},"children":[)";
    for (int i = 0; i < depth; ++i) text += "]}";
    // The loop closed the nodes. This closes the nodes array and the document that kHead opened.
    return text + "]}";
}

// One node whose data items nest `depth` deep.
std::string NestedDataItems(int depth) {
    // The text stops right after "data":, so depth must be at least 1 or the value is missing.
    // Depth 2 gives {"children":[{"children":[]}]} as the data.
    std::string text = kHead + R"({"name":"n","data":)";
    for (int i = 0; i < depth; ++i) text += R"({"children":[)";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text + "}]}";
}

void ExpectOneLineNaming(const HostRun& run, const std::string& file, const std::string& says) {
    EXPECT_EQ(run.status, 1) << run.err;
    // The output is cut to 400 characters so that a host that echoes its input cannot flood the
    // test log.
    EXPECT_EQ(run.ErrLines(), 1u) << run.err.substr(0, 400);
    EXPECT_NE(run.err.find(file), std::string::npos) << run.err.substr(0, 400);
    EXPECT_NE(run.err.find(says), std::string::npos) << run.err.substr(0, 400);
}

class HostileInput : public ::testing::Test {
  protected:
    TempFolder dir{"host-cli"};
};

TEST_F(HostileInput, DeepNestingIsRefusedWithThePlaceAndTheDocumentStays) {
    // The label in what is used for tracing, because the text of a row runs to hundreds of
    // thousands of characters.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"nodes 10 000 deep", NestedNodes(10000)},
        {"data items 10 000 deep", NestedDataItems(10000)},
        {"arrays 100 000 deep", kHead + std::string(100000, '[') + std::string(100000, ']') + "]}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteText(dir.path() / "deep.json", c.text);
        ExpectOneLineNaming(RunHost({"doc", "dump", "deep.json"}, dir.path()), "deep.json",
                            "nested deeper than 256");
        const HostRun add = RunHost({"doc", "add-fixed", "deep.json", R"({"text":"A"})"}, dir.path());
        ExpectOneLineNaming(add, "deep.json", "line 1, column ");
        EXPECT_EQ(ReadText(dir.path() / "deep.json"), c.text);
    }
    // Nesting that real documents could have still reads.
    WriteText(dir.path() / "fine.json", NestedNodes(100));
    // The counterpart: 202 levels pass, so the limit does not reject everything that is nested.
    EXPECT_EQ(RunHost({"doc", "dump", "fine.json"}, dir.path()).status, 0);
}

// Session scripts have the same nesting limit as documents. The arrays sit where the steps belong.
TEST_F(HostileInput, ADeepSessionScriptIsRefusedBeforeAnythingRuns) {
    const std::string script = R"({"format":"korax-session","version":1,"steps":[)" +
                               std::string(100000, '[') + std::string(100000, ']') + "]}";
    WriteText(dir.path() / "deep.session.json", script);
    ExpectOneLineNaming(RunHost({"run", "deep.session.json"}, dir.path()), "deep.session.json",
                        "nested deeper than 256");
}

TEST_F(HostileInput, WritingStaysLinearInTheDocument) {
    // Nodes 100 deep (about 200 JSON levels), written compactly: indenting every level by two
    // more spaces would make the text grow with the square of the depth.
    const std::string text = NestedNodes(100);
    WriteText(dir.path() / "deep.json", text);
    ASSERT_EQ(RunHost({"doc", "add-fixed", "deep.json", R"({"text":"A"})"}, dir.path()).status, 0);
    const std::string written = ReadText(dir.path() / "deep.json");
    // The input is 48 + 100 * 36 + 2 = 3650 bytes, so up to 29200 is allowed. Indenting a single
    // line at each of 200 levels by two spaces a level would alone take 2 * (1 + ... + 200) =
    // 40200 bytes.
    EXPECT_LT(written.size(), 8 * text.size())
        << "read " << text.size() << " bytes, wrote " << written.size();
    EXPECT_EQ(RunHost({"doc", "dump", "deep.json"}, dir.path()).status, 0) << "and it reads back";
}

// The kind and the size of a file must be settled before its content is read, since some of these
// would never end or never answer.
TEST_F(HostileInput, OnlyRegularFilesOfBoundedSizeAreRead) {
    const std::string good = R"({"format":"korax-document","version":1,"nodes":[]})";
    WriteText(dir.path() / "d.json", good);
    // Reading /dev/zero has no end, and the link gives it an ordinary name, so the target's type
    // has to be looked at.
    fs::create_symlink("/dev/zero", dir.path() / "zero.json");
    // Opening a FIFO to read blocks until a writer comes, and none does here. A host that just
    // opened it would hang the test.
    ASSERT_EQ(mkfifo((dir.path() / "fifo.json").c_str(), 0600), 0);
    fs::create_directory(dir.path() / "folder.json");
    {
        // Sparse: the size is what counts, nothing is written.
        WriteText(dir.path() / "huge.json", "");
        // 536870913 bytes, one more than 512 MiB. The picture below is one byte over 256 MiB.
        fs::resize_file(dir.path() / "huge.json", (size_t{512} << 20) + 1);
        WriteText(dir.path() / "huge.png", "");
        fs::resize_file(dir.path() / "huge.png", (size_t{256} << 20) + 1);
    }
    // The picture rows expect the name of the picture, not of the document the command was to
    // change.
    const struct {
        std::vector<std::string> args;
        const char* file;
        const char* says;
    } cases[] = {
        {{"doc", "dump", "zero.json"}, "zero.json", "not a regular file"},
        {{"doc", "dump", "fifo.json"}, "fifo.json", "not a regular file"},
        {{"doc", "dump", "folder.json"}, "folder.json", "is a directory"},
        {{"doc", "dump", "huge.json"}, "huge.json", "larger than"},
        {{"run", "fifo.json"}, "fifo.json", "not a regular file"},
        {{"doc", "add-signboard", "d.json", "{}", "--picture", "huge.png"}, "huge.png", "larger than"},
        {{"doc", "add-signboard", "d.json", "{}", "--picture", "zero.json"},
         "zero.json",
         "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[1] + " " + c.file);
        ExpectOneLineNaming(RunHost(c.args, dir.path()), c.file, c.says);
    }
    // One check after the loop is enough, because the two add-signboard rows are the ones that
    // name d.json.
    EXPECT_EQ(ReadText(dir.path() / "d.json"), good);
}

TEST_F(HostileInput, NumbersOutOfRangeNameTheFileAndThePlace) {
    const std::string text = R"({"format":"korax-document","version":1,
"scene":{"ground":{"z":1e400}},"nodes":[]})";
    WriteText(dir.path() / "big.json", text);
    ExpectOneLineNaming(RunHost({"doc", "dump", "big.json"}, dir.path()), "big.json", "1e400' at line 2");
    ExpectOneLineNaming(RunHost({"doc", "add-fixed", "big.json", R"({"text":"A"})"}, dir.path()), "big.json",
                        "line 2");
    EXPECT_EQ(ReadText(dir.path() / "big.json"), text);
}

}  // namespace
}  // namespace korax::test
