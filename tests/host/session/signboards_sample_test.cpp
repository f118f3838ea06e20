// The sample signboard session as `korax-host run` plays it for the demo: from a folder beside the
// sample document and a copy of the sample library, it adds a picture through the manager, makes
// a colour transparent, draws the new item into the scene and snapshots the dialogs.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "host/document/document.h"
#include "host/services/reference_host.h"
#include "tests/support/files.h"
#include "tests/support/journal_view.h"
#include "tests/support/temp_folder.h"

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// Checks just the eight signature bytes, not that the image decodes. A missing or shorter file
// leaves zeros in the array and so compares unequal.
bool IsPng(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char signature[8] = {};
    in.read(signature, sizeof signature);
    return std::string(signature, 8) == std::string("\x89PNG\r\n\x1a\n", 8);
}

// Runs the real host binary as a child process, so the command line, the session file and the exit
// status are tested along with the drawing.
TEST(SignboardsSampleTest, AddsMakesTransparentAndDrawsASignboard) {
    korax::test::TempFolder home;
    const fs::path sessions = home.path() / "sessions";
    const fs::path temp = home.path() / "tmp";
    fs::create_directories(sessions);
    fs::create_directories(temp);
    fs::create_directories(home.path() / "host");
    fs::copy_file(korax::test::SourceFile("examples/sample.kxdoc.json"), home.path() / "sample.kxdoc.json");
    fs::copy(korax::test::SourceFile("examples/library"), home.path() / "library",
             fs::copy_options::recursive);
    fs::copy_file(korax::test::SourceFile("examples/sessions/signboards.json"), sessions / "signboards.json");

    const fs::path dumpFile = home.path() / "dump.json";
    // TMPDIR is set for the child alone. Standard output and standard error go to separate files,
    // because the output is parsed as JSON below and a stray message would break it.
    const std::string command = "TMPDIR='" + temp.string() + "' '" + KORAX_HOST_BINARY + "' run '" +
                                (sessions / "signboards.json").string() + "' --plugin '" +
                                korax::test::PluginFile().string() + "' --home '" +
                                (home.path() / "host").string() + "' >'" + dumpFile.string() + "' 2>'" +
                                (home.path() / "stderr.txt").string() + "'";
    const int raw = std::system(command.c_str());
    std::ifstream in(dumpFile);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string err = korax::test::ReadText(home.path() / "stderr.txt");
    // system() returns a wait status, not the exit code, so it has to be unpacked. Stopping here
    // shows the host's own messages instead of a parse error.
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << err;

    // The snapshots are expected beside the session file, not in the host's home folder.
    for (const char* picture : {"signboard_config.png", "signboard_transparency.png", "signboards_view.png"})
        EXPECT_TRUE(IsPng(sessions / picture)) << picture;

    const Json dump = Json::parse(text);
    // Stays null if no reply matches, which the is_object assertion catches. With several matches
    // the last one is kept.
    Json reply;
    for (const Json& item : dump["replies"]) {
        if (item["do"] == "manageSignboards") reply = item;
    }
    ASSERT_TRUE(reply.is_object()) << text;
    EXPECT_TRUE(reply["messageBoxes"].empty());
    EXPECT_TRUE(reply["stops"].empty());
    ASSERT_EQ(reply["drawn"].size(), 1u) << reply["refused"];
    const Json record = reply["drawn"][0]["record"];
    EXPECT_EQ(reply["drawn"][0]["node"], "东门");
    EXPECT_EQ(record["hintText"], "东门 East Gate");
    EXPECT_EQ(record["z"], 0.0) << "picked on the ground";
    ASSERT_EQ(reply["items"].size(), 11u);
    EXPECT_EQ(reply["items"][10]["name"], "东门");
    EXPECT_EQ(record["picture"], reply["items"][10]["picture"]);

    // Counted from the file after the run, so the sum holds only if drawing adds one node to the
    // open document and leaves the file on disk unchanged.
    const size_t sampleNodes = korax::host::LoadDocument(home.path() / "sample.kxdoc.json").nodes.size();
    EXPECT_EQ(dump["documents"][0]["nodes"], sampleNodes + 1);
    EXPECT_EQ(dump["labelCensus"]["notBuilt"], 0) << err;
    EXPECT_TRUE(fs::is_empty(temp)) << "no working copy is left behind";
}

}  // namespace
