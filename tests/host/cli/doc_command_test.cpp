// korax-host doc: documents made, extended and listed through the command line.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host_runner.h"

namespace korax::test {
namespace {

using Json = nlohmann::ordered_json;

// The tests run the built host in a child process, with a temporary folder as its working
// directory, and judge it by exit status, stderr, stdout and the file left behind. Doc() starts a
// command, ReadJson() looks at the stored form, and a dump shows the same nodes decoded. The two
// Expect helpers hold the contract: success leaves stderr empty, failure puts one line there.
// Tests that expect a refusal compare the document byte for byte with a snapshot taken before.
// Nodes are checked by index, so the order of the add commands matters.
void ExpectSuccess(const HostRun& run) {
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
}

// Status 1 for a failed command, 2 for an option value the command cannot take.
void ExpectOneLineFailure(const HostRun& run, const std::string& says, int status = 1) {
    EXPECT_EQ(run.status, status);
    // Exactly one line, so a usage text or a second message after the error fails the check.
    EXPECT_EQ(run.ErrLines(), 1u) << run.err;
    EXPECT_NE(run.err.find(says), std::string::npos) << run.err;
}

// GoogleTest builds a new fixture object for each test, so each has its own folder and no document
// is shared between tests.
class DocCommand : public ::testing::Test {
  protected:
    // Taken by value: the insertion below changes a copy, so a table row can pass its const args
    // here.
    HostRun Doc(std::vector<std::string> args) {
        args.insert(args.begin(), "doc");
        return RunHost(args, dir.path());
    }
    // Malformed text makes parse throw, which GoogleTest reports as a failure of the test.
    Json ReadJson(const std::string& name) { return Json::parse(ReadText(dir.path() / name)); }

    TempFolder dir{"host-cli"};
};

// Follows one document through both views: what the add commands store, then what dump decodes
// from it. Record fields are set in some calls and left out in others, so defaults are covered
// too.
TEST_F(DocCommand, NewAddAndDumpRoundTrip) {
    const std::string& picture = kRgbPng;
    WriteText(dir.path() / "shop.png", picture);

    ExpectSuccess(Doc({"new", "d.json"}));
    ExpectSuccess(
        Doc({"add-fixed", "d.json", R"({"text":"北门 North Gate","x":10,"y":-5,"heightPixels":40})"}));
    // The picture path is relative and resolves because the child runs inside the test folder.
    ExpectSuccess(Doc({"add-signboard", "d.json", R"({"name":"商店","height":4,"width":3,"hintText":"营业"})",
                       "--picture", "shop.png"}));
    // This record merely names a picture, with no --picture to embed. The node name comes from
    // --name while the record's own name keeps its default, and the id is given in lower case to
    // show that it is stored in upper case.
    ExpectSuccess(Doc({"add-signboard", "d.json", R"({"picture":"cafe.png"})", "--name", "cafe", "--id",
                       "{0b5e1a00-0000-4000-8000-0000000000ab}"}));
    // Covers both spellings of an option, joined by an equals sign and as a separate argument,
    // each with a value that starts with a minus sign.
    ExpectSuccess(Doc(
        {"add-building", "d.json", "行政楼", "--min=-60,20,0", "--max", "-20,50,24", "--color", "#C9B79C"}));

    // The stored form: captions in data.text2, the record first, the picture's bytes second.
    Json file = ReadJson("d.json");
    EXPECT_EQ(file["format"], "korax-document");
    EXPECT_EQ(file["version"], 1);
    // ASSERT ends the test on a wrong count, because the lines below index these nodes without
    // checking.
    ASSERT_EQ(file["nodes"].size(), 3u);
    EXPECT_EQ(file["nodes"][0]["data"]["text2"], "固定名标注");
    EXPECT_EQ(file["nodes"][1]["data"]["text2"], "标识牌标注");
    const std::string embedded = file["nodes"][1]["data"]["buffers"][1];
    // rfind with start position 0 can match only at the beginning, so this is a prefix test.
    EXPECT_EQ(embedded.rfind("iVBORw0KGgoAAAANSUhEUgAAAAEAAAAB", 0), 0u) << embedded;
    // Base64 turns each started group of three bytes into four characters: 69 bytes give (69 + 2)
    // / 3 = 23 groups, so 92 characters.
    EXPECT_EQ(embedded.size(), (picture.size() + 2) / 3 * 4);
    EXPECT_EQ(file["nodes"][2]["data"]["id"], "{0B5E1A00-0000-4000-8000-0000000000AB}");
    // One buffer, the record: a picture that is just named adds no second one. The dump below
    // reports the same node with 0 picture bytes.
    EXPECT_EQ(file["nodes"][2]["data"]["buffers"].size(), 1u);
    // The colour was given as #C9B79C and is stored in lower case. ordered_json keeps its keys in
    // sequence and compares them so, which makes the key order part of this check.
    EXPECT_EQ(
        file["scene"]["buildings"][0],
        Json::parse(R"({"name":"行政楼","min":[-60.0,20.0,0.0],"max":[-20.0,50.0,24.0],"color":"#c9b79c"})"));

    HostRun dump = Doc({"dump", "d.json", "--json"});
    ExpectSuccess(dump);
    Json listed = Json::parse(dump.out);
    ASSERT_EQ(listed["nodes"].size(), 3u);
    const Json& fixed = listed["nodes"][0];
    EXPECT_EQ(fixed["name"], "北门 North Gate");  // the default name is the text
    EXPECT_EQ(fixed["record"]["text"], "北门 North Gate");
    EXPECT_EQ(fixed["record"]["x"], 10.0);
    EXPECT_EQ(fixed["record"]["heightPixels"], 40);
    // Not given when the label was added, so this is the default filled in for a missing field.
    EXPECT_EQ(fixed["record"]["maxDistance"], 300.0);
    const Json& shop = listed["nodes"][1];
    EXPECT_EQ(shop["name"], "商店");
    EXPECT_EQ(shop["record"]["picture"], "shop.png");  // named after the embedded file
    EXPECT_EQ(shop["record"]["hintText"], "营业");
    EXPECT_EQ(shop["pictureBytes"], picture.size());
    EXPECT_EQ(listed["nodes"][2]["name"], "cafe");
    EXPECT_EQ(listed["nodes"][2]["record"]["name"], "标识牌");
    EXPECT_EQ(listed["nodes"][2]["pictureBytes"], 0);

    HostRun readable = Doc({"dump", "d.json"});
    ExpectSuccess(readable);
    // These lines pin the readable layout, spacing included. Nodes are numbered from 1 here, while
    // the JSON is indexed from 0, and 69 is the length of kRgbPng.
    for (const char* line : {"node 1: \"北门 North Gate\" [固定名标注]", "    heightPixels:  40",
                             "    picture file: 69 bytes embedded", "building \"行政楼\""}) {
        EXPECT_NE(readable.out.find(line), std::string::npos) << line << "\n" << readable.out;
    }
}

// A default name that is taken gets a number, but a name or id the user chose is refused when it
// is taken.
TEST_F(DocCommand, NodeNamesAndIdsStayUnique) {
    ExpectSuccess(Doc({"new", "d.json"}));
    // An empty record is enough for a signboard. Two of them ask for the same default name, which
    // forces the second to become "标识牌 2".
    ExpectSuccess(Doc({"add-signboard", "d.json", "{}"}));
    ExpectSuccess(Doc({"add-signboard", "d.json", "{}"}));
    ExpectSuccess(
        Doc({"add-fixed", "d.json", R"({"text":"A"})", "--id", "{00000000-0000-4000-8000-000000000001}"}));
    Json file = ReadJson("d.json");
    EXPECT_EQ(file["nodes"][0]["name"], "标识牌");
    EXPECT_EQ(file["nodes"][1]["name"], "标识牌 2");
    // No id was given for either node, so both were generated and must differ.
    EXPECT_NE(file["nodes"][0]["data"]["id"], file["nodes"][1]["data"]["id"]);

    const std::string before = ReadText(dir.path() / "d.json");
    // The first signboard already holds this name by default. Uniqueness spans node types: a fixed
    // label cannot take a signboard's name.
    ExpectOneLineFailure(Doc({"add-fixed", "d.json", R"({"text":"B"})", "--name", "标识牌"}),
                         "already exists");
    ExpectOneLineFailure(
        Doc({"add-fixed", "d.json", R"({"text":"B"})", "--id", "{00000000-0000-4000-8000-000000000001}"}),
        "already exists");
    // Text that is no id at all is a bad option value, hence status 2. The well-formed duplicate
    // above is a failed command with status 1.
    ExpectOneLineFailure(Doc({"add-fixed", "d.json", R"({"text":"B"})", "--id", "42"}), "--id", 2);
    EXPECT_EQ(ReadText(dir.path() / "d.json"), before);
}

// Each row breaks one rule of new or an add command and must leave the bytes of the document
// unchanged.
TEST_F(DocCommand, FailedCommandsLeaveTheDocumentAsItWas) {
    WriteText(dir.path() / "notes.png", "not a picture\n");
    WriteText(dir.path() / "grey.png", kGreyPng);
    ExpectSuccess(Doc({"new", "d.json"}));
    ExpectSuccess(Doc({"add-fixed", "d.json", R"({"text":"A"})"}));
    const std::string before = ReadText(dir.path() / "d.json");

    struct Case {
        std::vector<std::string> args;
        const char* says;
        // Rows that give no status expect 1. Those that reject an option value say 2.
        int status = 1;
    };
    // The building rows cover a maximum below its minimum (Y is 0 to -1), a corner with two
    // numbers and a colour that is not in hex form. The first two are both reported under --min.
    const Case cases[] = {
        {{"new", "d.json"}, "already exists"},
        {{"add-fixed", "d.json", R"({"text":"A")"}, "malformed record JSON"},
        {{"add-fixed", "d.json", R"({"name":"A"})"}, "unknown field 'name'"},
        {{"add-signboard", "d.json", R"({"height":"tall"})"}, "field 'height'"},
        {{"add-signboard", "d.json", "{}", "--picture", "missing.png"}, "missing.png"},
        {{"add-signboard", "d.json", "{}", "--picture", "."}, "not a file"},
        // Pictures pass the library manager's rule: decodable, 24 or 32 bits per pixel.
        {{"add-signboard", "d.json", "{}", "--picture", "notes.png"}, "'notes.png' is not a picture"},
        {{"add-signboard", "d.json", "{}", "--picture", "grey.png"}, "8 bits per pixel"},
        {{"add-building", "d.json", "B", "--min", "0,0,0", "--max", "1,-1,1"}, "--min", 2},
        {{"add-building", "d.json", "B", "--min", "0,0", "--max", "1,1,1"}, "--min", 2},
        {{"add-building", "d.json", "B", "--min", "0,0,0", "--max", "1,1,1", "--color", "red"}, "--color", 2},
    };
    for (const Case& c : cases) {
        // Adds the last argument to failures raised inside the helper, which would otherwise not
        // tell which row they belong to.
        SCOPED_TRACE(c.args.back());
        HostRun run = Doc(c.args);
        EXPECT_EQ(run.out, "");
        ExpectOneLineFailure(run, c.says, c.status);
        // Compared after each row, so that damage is blamed on the command that did it and the
        // next row starts from a known document.
        EXPECT_EQ(ReadText(dir.path() / "d.json"), before);
    }
    // The same command without --force is the first refused row. With it the document is replaced
    // and label A is gone.
    ExpectSuccess(Doc({"new", "--force", "d.json"}));
    EXPECT_EQ(ReadJson("d.json")["nodes"].size(), 0u);
}

// Each row departs from a valid document in one way, and the message must give the place as a path
// such as nodes[0].data.id, or as a line for broken JSON.
TEST_F(DocCommand, MissingOrMalformedDocumentGivesOneLine) {
    const std::string good = R"({"format":"korax-document","version":1,"nodes":[]})";
    struct Case {
        const char* content;  // nullptr: no file at all
        const char* says;
    };
    const Case cases[] = {
        {nullptr, "cannot open document"},
        {"", "malformed JSON"},
        {"{\"format\":\"korax-document\",\n\"nodes\":[", "line 2"},
        {"[]", "must be a JSON object"},
        {R"({"format":"other","version":1,"nodes":[]})", "format"},
        {R"({"format":"korax-document","version":2,"nodes":[]})", "newer"},
        {R"({"format":"korax-document","version":1})", "missing key 'nodes'"},
        {R"({"format":"korax-document","version":1,"nodes":[],"extra":0})", "unknown key 'extra'"},
        {R"({"format":"korax-document","version":1,"nodes":[{"data":{}}]})", "nodes[0]: missing key 'name'"},
        {R"({"format":"korax-document","version":1,"nodes":[{"name":"a","data":{"buffers":["AB=C"]}}]})",
         "nodes[0].data.buffers[0]"},
        {R"({"format":"korax-document","version":1,"nodes":[{"name":"a","data":{"buffers":[7]}}]})",
         "nodes[0].data.buffers[0]: must be a string"},
        {R"({"format":"korax-document","version":1,"nodes":[{"name":"a","records":["AAAA"],"data":{}}]})",
         "nodes[0].records[0]: must hold 200 bytes"},
        {R"({"format":"korax-document","version":1,"nodes":[{"name":"a","flag":256,"data":{}}]})",
         "nodes[0].flag"},
        {R"({"format":"korax-document","version":1,"nodes":[{"name":"a","data":{"id":"{1}"}}]})",
         "nodes[0].data.id"},
        {R"({"format":"korax-document","version":1,"scene":{"ground":{"spacing":0}},"nodes":[]})",
         "scene.ground.spacing"},
        {R"({"format":"korax-document","version":1,"scene":{"buildings":[{"name":"b","min":[0,0,0],"max":[1,1]}]},"nodes":[]})",
         "scene.buildings[0].max"},
    };
    // A plain success first, so the failures below cannot come from a host that fails at
    // everything.
    ASSERT_EQ(Doc({"new", "ok.json"}).status, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content ? c.content : "(no file)");
        // Nothing removes d.json between rows, so the row without a file has to stay first.
        if (c.content) WriteText(dir.path() / "d.json", c.content);
        // A reading and a writing command must refuse the document with the same text, since both
        // have to load it first.
        for (auto args :
             std::vector<std::vector<std::string>>{{"dump", "d.json"}, {"add-fixed", "d.json", "{}"}}) {
            HostRun run = Doc(args);
            EXPECT_EQ(run.out, "");
            ExpectOneLineFailure(run, c.says);
            EXPECT_NE(run.err.find("d.json"), std::string::npos) << run.err;
        }
    }
    // The valid form of the rows above is accepted, which ties each refusal to the one thing its
    // row changed.
    WriteText(dir.path() / "d.json", good);
    ExpectSuccess(Doc({"dump", "d.json"}));
}

// Dump does not stop at a bad label: it prints what it can for each node, then fails with a count.
TEST_F(DocCommand, DumpReportsLabelNodesThatDoNotDecode) {
    // A fixed label cut inside its text, a signboard without any buffer, and a node of another
    // type, which is no label and so no fault.
    WriteText(dir.path() / "d.json", R"({"format":"korax-document","version":1,"nodes":[
        {"name":"cut","data":{"text2":"固定名标注","buffers":["aVMzAQAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAEGAA=="]}},
        {"name":"bare","data":{"text2":"标识牌标注"}},
        {"name":"other","data":{"text2":"模型","buffers":["AAAA"]}}]})");
    HostRun run = Doc({"dump", "d.json"});
    // Two of the three nodes count, the cut label and the bare signboard. Unlike other failures,
    // this one still has its listing on stdout.
    ExpectOneLineFailure(run, "2 label node(s)");
    EXPECT_NE(run.out.find("ends inside field 'text'"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("no record buffer"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("(not a label node)"), std::string::npos) << run.out;

    HostRun json = Doc({"dump", "d.json", "--json"});
    ExpectOneLineFailure(json, "2 label node(s)");
    Json listed = Json::parse(json.out);
    // In the JSON form the fault sits on the node itself, so a reader can tell which nodes are
    // usable despite the status of 1.
    EXPECT_TRUE(listed["nodes"][0].contains("error"));
    EXPECT_FALSE(listed["nodes"][2].contains("error"));
}

TEST_F(DocCommand, SampleDocumentIsTheOutputOfItsScript) {
    const std::string examples = std::string(KORAX_SOURCE_DIR) + "/examples";
    // The script gets the host binary and the output file as arguments. No working directory is
    // passed, so the output path is built from the test folder.
    HostRun made = RunProgram(
        {"bash", examples + "/make_sample.sh", HostBinary().string(), (dir.path() / "s.json").string()});
    ASSERT_EQ(made.status, 0) << made.err;
    // A comparison of bytes: a change to the script or to how documents are written means
    // sample.kxdoc.json has to be made again.
    EXPECT_EQ(ReadText(dir.path() / "s.json"), ReadText(examples + "/sample.kxdoc.json"));

    HostRun dump = Doc({"dump", "s.json", "--json"});
    ExpectSuccess(dump);
    Json listed = Json::parse(dump.out);
    size_t fixed = 0, signboards = 0;
    // Whatever is not a fixed label counts as a signboard, so the tally relies on the sample
    // holding just these two types.
    for (const Json& node : listed["nodes"]) {
        (node["type"] == "固定名标注" ? fixed : signboards) += 1;
        EXPECT_TRUE(node.contains("record")) << node.dump();
    }
    // Lower bounds, so labels can be added to the sample without touching the test.
    EXPECT_GE(fixed, 4u);
    EXPECT_GE(signboards, 3u);
}

}  // namespace
}  // namespace korax::test
