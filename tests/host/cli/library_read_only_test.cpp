// Commands that only read leave the picture library as they found it: every file and every byte
// of its database, also with pictures restored from a document (which no item names) in it.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/host/cli/host_runner.h"

namespace {

namespace fs = std::filesystem;
using korax::test::RunHost;

// Every file of the folder, by its path inside it, with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (!entry.is_directory())
            files[fs::relative(entry.path(), folder).string()] = korax::test::ReadText(entry.path());
    return files;
}

TEST(LibraryReadOnlyCommands, ChangeNothingInTheLibrary) {
    const korax::test::TempFolder dir("readonly");
    const fs::path library = dir.path() / "L";
    const fs::path home = dir.path() / "home";
    fs::create_directories(library);
    fs::create_directories(home);
    const std::string sample = korax::test::SourceFile("examples/sample.kxdoc.json").string();
    const std::vector<std::string> where = {"--library", library.string(), "--home", home.string()};
    auto run = [&](std::vector<std::string> args) {
        args.insert(args.end(), where.begin(), where.end());
        return RunHost(args, dir.path());
    };

    // The first render restores the sample's pictures; an added item gives the store a row.
    // Small views: only the library matters here.
    ASSERT_EQ(run({"render", sample, "--size", "64x36", "--out", (dir.path() / "first.png").string()}).status,
              0);
    const fs::path picture = dir.path() / "rgb.png";
    korax::test::WriteText(picture, korax::test::kRgbPng);
    ASSERT_EQ(
        run({"library", "add", "mine", picture.string(), "--param", "20140815;1;4.0;4.0;1;300.0;;"}).status,
        0);
    const auto before = Snapshot(library);
    size_t restored = 0;
    for (const auto& [name, bytes] : before) restored += name.starts_with("Label/Pictures/") ? 1 : 0;
    ASSERT_EQ(restored, 5u) << "four restored pictures and the item's";

    const std::vector<std::vector<std::string>> commands = {
        {"library", "list"},
        {"library", "show", "1"},
        {"library", "show", "2"},  // no such item
        {"render", sample, "--mode", "screen", "--size", "64x36", "--out",
         (dir.path() / "again.png").string()},
    };
    for (const auto& command : commands) {
        run(command);
        EXPECT_EQ(Snapshot(library), before) << command[0] << " " << command[1];
    }
    RunHost({"doc", "dump", sample}, dir.path());
    EXPECT_EQ(Snapshot(library), before) << "doc dump";
}

}  // namespace
