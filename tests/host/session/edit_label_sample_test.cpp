// The sample editing session as `korax-host run` plays it for the demo: it snapshots the dialog
// beside the script and stores the labels it adds and edits.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "host/services/reference_host.h"
#include "tests/support/files.h"
#include "tests/support/journal_view.h"
#include "tests/support/temp_folder.h"

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// Runs the host binary as a separate process on copies of the sample script and document, then
// checks its exit status, the snapshot file and the JSON dump from its standard output. Working on
// copies puts the snapshot in the temporary folder instead of the source tree.
TEST(EditLabelSampleTest, SnapshotsTheDialogAndStoresTheLabels) {
    korax::test::TempFolder home;
    // The layout the demo plays it in: the sample document beside the script's folder.
    fs::create_directories(home.path() / "sessions");
    fs::copy_file(korax::test::SourceFile("examples/sample.kxdoc.json"), home.path() / "sample.kxdoc.json");
    fs::copy_file(korax::test::SourceFile("examples/sessions/edit_label.json"),
                  home.path() / "sessions" / "edit_label.json");
    const fs::path dumpFile = home.path() / "dump.json";
    // Quotes keep paths with spaces whole in the shell. Standard error gets its own file, since
    // standard output must parse as JSON.
    const std::string command = std::string("'") + KORAX_HOST_BINARY + "' run '" +
                                (home.path() / "sessions" / "edit_label.json").string() + "' --plugin '" +
                                korax::test::PluginFile().string() + "' --home '" + home.path().string() +
                                "' >'" + dumpFile.string() + "' 2>'" + (home.path() / "stderr.txt").string() +
                                "'";
    // The result is a wait status, not an exit code, so it is decoded with the WIFEXITED and
    // WEXITSTATUS macros.
    const int raw = std::system(command.c_str());
    std::ifstream in(dumpFile);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string err = korax::test::ReadText(home.path() / "stderr.txt");
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << err;

    const fs::path snapshot = home.path() / "sessions" / "edit_label.png";
    std::ifstream png(snapshot, std::ios::binary);
    // Zeroed, so a missing or short file fails the comparison with the PNG signature.
    char signature[8] = {};
    png.read(signature, sizeof signature);
    EXPECT_EQ(std::string(signature, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << snapshot;

    const Json dump = Json::parse(text);
    std::vector<Json> edits;
    for (const Json& reply : dump["replies"]) {
        // Replies keep their order, so the indexes below follow the order of the edits.
        if (reply["do"] == "addFixed" || reply["do"] == "editFixed") edits.push_back(reply);
    }
    ASSERT_EQ(edits.size(), 2u);
    EXPECT_EQ(edits[0]["stored"][0]["record"]["text"], "图书馆东侧入口");
    EXPECT_EQ(edits[0]["stored"][0]["record"]["maxDistance"], 250.0);
    EXPECT_EQ(edits[0]["picks"][0]["point"][2], 0.0) << "picked on the ground";
    EXPECT_EQ(edits[0]["snapshots"].size(), 1u);
    EXPECT_EQ(edits[1]["stored"][0]["node"], "北门");
    EXPECT_EQ(edits[1]["stored"][0]["record"]["limitDistance"], false);
}

}  // namespace
