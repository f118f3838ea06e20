// What a user owns stays as it was unless a command was asked to change it: documents under
// concurrent writers and killed ones, the settings file, and output that could not be written.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "host_runner.h"

namespace korax::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// The tests put a user's files in a temporary folder, run host commands that race, get killed,
// fail or should not touch them, and compare the files afterwards. Host() runs a command directly,
// while Shell() goes through sh where a limit or a redirection is needed. Both keep the default
// settings folder inside the test folder and drop KORAX_LIBRARY_DIR, so the real user's data plays
// no part. Session() writes scripts for the run command, and Leftovers() finds temporary files
// that a writer left beside a document.
class UserData : public ::testing::Test {
  protected:
    HostRun Host(const std::vector<std::string>& args) {
        return RunHost(args, dir.path(),
                       {"XDG_CONFIG_HOME=" + (dir.path() / "config").string(), "KORAX_LIBRARY_DIR"});
    }
    // `korax-host args…` run by the shell with `redirect` (e.g. "> /dev/full") and limits applied.
    HostRun Shell(const std::string& before, const std::vector<std::string>& args,
                  const std::string& redirect = "") {
        // The host binary becomes $0 and its arguments "$@", so JSON with quotes and spaces needs
        // no escaping. exec replaces the shell, so a signal that kills the host is seen in the
        // status of this child.
        std::vector<std::string> argv{"sh", "-c", before + " exec \"$0\" \"$@\" " + redirect,
                                      HostBinary().string()};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunProgram(argv, dir.path(),
                          {"XDG_CONFIG_HOME=" + (dir.path() / "config").string(), "KORAX_LIBRARY_DIR"});
    }
    std::vector<std::string> Leftovers(const std::string& document) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            // Temporaries of a document sit beside it and are called, for d.json, d.json.~ plus a
            // suffix.
            if (name.starts_with(document + ".~")) names.push_back(name);
        }
        return names;
    }
    Json Dump(const std::string& document) {
        const HostRun dump = Host({"doc", "dump", document, "--json"});
        EXPECT_EQ(dump.status, 0) << dump.err;
        return Json::parse(dump.out);
    }
    // Takes the steps as JSON objects joined by commas, without the brackets.
    void Session(const std::string& name, const std::string& steps) {
        WriteText(dir.path() / name,
                  R"({"format": "korax-session", "version": 1, "steps": [)" + steps + "]}");
    }

    TempFolder dir{"user-data"};
};

// Each writer reads the whole document and writes it back. Without waiting for each other, two
// could start from the same state and one label would vanish.
TEST_F(UserData, ConcurrentWritersOfOneDocumentLoseNoLabel) {
    ASSERT_EQ(Host({"doc", "new", "d.json"}).status, 0);
    constexpr int kWriters = 20;
    // Sized before the threads start, so each writes its own element and no lock is needed. The
    // results are read after the joins.
    std::vector<HostRun> runs(kWriters);
    std::vector<std::thread> writers;
    for (int i = 0; i < kWriters; ++i) {
        writers.emplace_back([&, i] {
            // The pieces join to {"text":"L7"} for writer 7. i is captured by value because the
            // loop goes on changing it while the threads run.
            runs[i] = Host({"doc", "add-fixed", "d.json", R"({"text":"L)" + std::to_string(i) + R"("})"});
        });
    }
    for (auto& writer : writers) writer.join();
    size_t added = 0;
    for (const HostRun& run : runs) {
        if (run.status == 0) {
            ++added;
        } else {
            // A writer that does fail must say so in one line. The count below then fails the
            // test, as all 20 are expected to succeed.
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.ErrLines(), 1u) << run.err;
        }
    }
    EXPECT_EQ(added, static_cast<size_t>(kWriters)) << "the writers wait for each other";
    // Compares the file with what the commands claimed: fewer nodes than successes would be a lost
    // update.
    EXPECT_EQ(Dump("d.json")["nodes"].size(), added) << "every reported success is in the file";
    EXPECT_TRUE(Leftovers("d.json").empty());
}

TEST_F(UserData, WritersKilledOneAfterAnotherLeaveAtMostOneTemporary) {
    ASSERT_EQ(Host({"doc", "new", "d.json"}).status, 0);
    // The 4000 letters push the document over the limit set below. Stored as Base64 they take at
    // least 5336 characters, and four blocks are 2048 bytes or 4096, depending on the shell's
    // unit.
    ASSERT_EQ(Host({"doc", "add-fixed", "d.json", "{\"text\":\"" + std::string(4000, 'a') + "\"}"}).status,
              0);
    const std::string before = ReadText(dir.path() / "d.json");
    // A file size limit below the document's size kills each writer inside its write (SIGXFSZ).
    for (int round = 0; round < 6; ++round) {
        const HostRun killed = Shell("ulimit -f 4;", {"doc", "add-fixed", "d.json", R"({"text":"b"})"});
        // -1 means that the process did not exit normally, so the writer was killed and did not
        // just report an error.
        EXPECT_EQ(killed.status, -1) << "round " << round << ": " << killed.err;
        // A killed process cannot tidy up after itself, so one leftover is accepted. Six rounds
        // show that they do not pile up.
        EXPECT_LE(Leftovers("d.json").size(), 1u) << "round " << round;
    }
    EXPECT_EQ(ReadText(dir.path() / "d.json"), before);
    // The next writer that succeeds must also clear what the killed ones left.
    ASSERT_EQ(Host({"doc", "add-fixed", "d.json", R"({"text":"c"})"}).status, 0);
    EXPECT_TRUE(Leftovers("d.json").empty());
}

TEST_F(UserData, NonFiniteNumbersAreRefusedNamingTheField) {
    ASSERT_EQ(Host({"doc", "new", "d.json"}).status, 0);
    const std::string before = ReadText(dir.path() / "d.json");
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    // Corner values are options and give status 2, record fields give 1. The axis follows the
    // position: in 1,inf,1 the second number is bad, so Y is named. JSON has no literal for NaN or
    // infinity, so those come as strings, while 1e309 is a valid JSON number too large for a
    // double.
    const Case cases[] = {
        {{"add-building", "d.json", "B", "--min", "NaN,0,0", "--max", "1,1,1"},
         2,
         "--min: X must be a finite number"},
        {{"add-building", "d.json", "B", "--min", "0,0,0", "--max", "1,inf,1"},
         2,
         "--max: Y must be a finite number"},
        {{"add-building", "d.json", "B", "--min", "0,0,-1e309", "--max", "1,1,1"},
         2,
         "--min: Z must be a finite number"},
        {{"add-fixed", "d.json", R"({"x":"NaN"})"}, 1, "field 'x' must be a finite number"},
        {{"add-fixed", "d.json", R"({"maxDistance":"Infinity"})"},
         1,
         "field 'maxDistance' must be a finite number"},
        {{"add-signboard", "d.json", R"({"height":1e309})"},
         1,
         "field 'height': the number 1e309 is out of range"},
        {{"add-signboard", "d.json", R"({"width":"-Infinity"})"}, 1, "field 'width' must be a finite number"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"doc"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const HostRun run = Host(args);
        EXPECT_EQ(run.status, c.status) << c.args[3];
        EXPECT_EQ(run.ErrLines(), 1u) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        // The comparison follows each row, so a row that wrote anything is the one that fails.
        EXPECT_EQ(ReadText(dir.path() / "d.json"), before);
    }
}

// One unusable building must not lock the user out of the document, and a later write must not
// drop it.
TEST_F(UserData, ABuildingWithANullCornerIsLeftOutWithAWarningAndKept) {
    // What a host before this one wrote for a corner that was not finite.
    WriteText(dir.path() / "d.json", R"({"format": "korax-document", "version": 1, "scene": {"buildings": [
        {"name": "bad", "min": [null, 0, 0], "max": [1, 1, 1]},
        {"name": "good", "min": [0, 0, 0], "max": [2, 2, 2]}]}, "nodes": []})");
    const HostRun dump = Host({"doc", "dump", "d.json"});
    // The command succeeds: the bad corner costs a warning with its exact place, not the status.
    EXPECT_EQ(dump.status, 0) << dump.err;
    EXPECT_EQ(dump.ErrLines(), 1u) << dump.err;
    EXPECT_NE(dump.err.find("warning: d.json: scene.buildings[0].min[0]: not a number"), std::string::npos)
        << dump.err;
    EXPECT_NE(dump.out.find("good"), std::string::npos);

    // Adding rewrites the whole file, which is when a building skipped on reading could get lost.
    const HostRun add = Host({"doc", "add-building", "d.json", "new", "--min", "0,0,0", "--max", "3,3,3"});
    EXPECT_EQ(add.status, 0) << add.err;
    const Json file = Json::parse(ReadText(dir.path() / "d.json"));
    const Json& buildings = file["scene"]["buildings"];
    ASSERT_EQ(buildings.size(), 3u) << "the unusable building is written back in its place";
    EXPECT_EQ(buildings[0]["name"], "bad");
    // The null itself is kept. A replacement such as 0 would turn the broken building into a wrong
    // one.
    EXPECT_TRUE(buildings[0]["min"][0].is_null());
    EXPECT_EQ(buildings[1]["name"], "good");
    EXPECT_EQ(buildings[2]["name"], "new");
}

// Writing to /dev/full fails with "No space left on device". A command whose output is lost this
// way must not report success.
TEST_F(UserData, OutputThatCannotBeWrittenFailsTheCommand) {
    ASSERT_EQ(Host({"doc", "new", "d.json"}).status, 0);
    fs::create_directories(dir.path() / "library");
    // Fails because pic.png does not exist yet. The same command works two lines later, so the
    // failed attempt left the library usable.
    ASSERT_EQ(Host({"library", "add", "x", "pic.png", "--library", "library"}).status, 1);  // no picture yet
    WriteText(dir.path() / "pic.png", kRgbPng);
    ASSERT_EQ(Host({"library", "add", "x", "pic.png", "--library", "library"}).status, 0);
    Session("s.json", R"({"do": "start"}, {"do": "dump"})");
    // Each command prints something on success, which is needed for the full device to be noticed.
    const std::vector<std::vector<std::string>> commands = {
        {"doc", "dump", "d.json"},
        {"label", "encode", "fixed", R"({"text":"AB"})"},
        {"library", "list", "--library", "library"},
        {"run", "s.json", "--home", "."},
        {"--help"},
    };
    for (const auto& command : commands) {
        const HostRun run = Shell("", command, "> /dev/full");
        EXPECT_EQ(run.status, 1) << command[0];
        // A session also tells its census on stderr, which has room.
        EXPECT_EQ(run.ErrLines(), command[0] == "run" ? 2u : 1u) << run.err;
        // Tests the end of stderr, because a session has a line of its own before this one.
        EXPECT_TRUE(
            run.err.ends_with("korax-host: cannot write to standard output: No space left on device\n"))
            << run.err;
    }
    // Standard error full as well: only the status can tell.
    EXPECT_EQ(Shell("", {"doc", "dump", "missing.json"}, "2> /dev/full").status, 1);
}

// Settings that cannot be read must not be replaced by defaults. The session runs without them and
// warns.
TEST_F(UserData, ASettingsFileThatCannotBeReadIsLeftAsItIs) {
    const fs::path home = dir.path() / "home";
    fs::create_directories(home);
    const std::string mine = "; my own notes\r\n[Mine]\r\nKeep=this\r\n";
    WriteText(home / "Config.ini", mine);
    // Past the reading limit of 512 MiB, without writing 513 MiB: the rest is a hole.
    fs::resize_file(home / "Config.ini", (size_t{513} << 20) + mine.size());
    // The time stamp catches a rewrite that would leave size and content equal.
    const auto stamp = fs::last_write_time(home / "Config.ini");
    Session("start.json", R"({"do": "start"})");

    const HostRun run = Host({"run", "start.json", "--home", "home"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.ErrLines(), 1u) << run.err;
    EXPECT_NE(run.err.find("warning: cannot read the settings file"), std::string::npos) << run.err;
    EXPECT_EQ(fs::file_size(home / "Config.ini"), (size_t{513} << 20) + mine.size());
    EXPECT_EQ(fs::last_write_time(home / "Config.ini"), stamp);
    // Reads back just the start of the file, as long as the notes are. ReadText would load all 513
    // MiB.
    std::string head(mine.size(), '\0');
    FILE* file = std::fopen((home / "Config.ini").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(std::fread(head.data(), 1, head.size(), file), head.size());
    std::fclose(file);
    EXPECT_EQ(head, mine);
}

// A line break in a section, key or value would add lines of its own to the ini file, such as a
// new section.
TEST_F(UserData, AnOptionWithALineBreakIsRefusedBeforeTheSessionRuns) {
    const fs::path home = dir.path() / "home";
    fs::create_directories(home);
    const std::string mine = "[Options]\r\nShowMap=1\r\n";
    WriteText(home / "Config.ini", mine);
    // One row each for the value, the section and the key. In the raw strings \r and \n are JSON
    // escapes, so they become real line breaks when the host parses the script.
    for (const char* option : {R"("key": "ShowMap", "value": "1\r\n[Evil]\r\nx=1")",
                               R"("section": "Options]\n[Evil", "key": "ShowMap", "value": "1")",
                               R"("key": "ShowMap\nEvil", "value": "1")"}) {
        Session("evil.json", std::string(R"({"do": "start"}, {"do": "option", )") + option + "}");
        const HostRun run = Host({"run", "evil.json", "--home", "home"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.ErrLines(), 1u) << run.err;
        // Steps count from 0, so steps[1] is the option step after start.
        EXPECT_NE(run.err.find("steps[1]."), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("must not hold a line break (CR or LF)"), std::string::npos) << run.err;
        EXPECT_EQ(ReadText(home / "Config.ini"), mine);
    }
}

// The render options act on one picture and must not end up in the settings of the user who ran
// it.
TEST_F(UserData, RenderOptionsStayWithTheRender) {
    const fs::path home = dir.path() / "home";
    fs::create_directories(home);
    // Holds comments, blank lines and a foreign section beside the options, so that even a rewrite
    // with equal values would be likely to show.
    const std::string mine =
        "; written by hand\n[Options]\nShowOtherLabelMode=1\nShowMap=1\n\n[Mine]\n; keep me\nColour=blue\n";
    WriteText(home / "Config.ini", mine);
    const std::string sample = std::string(KORAX_SOURCE_DIR) + "/examples/sample.kxdoc.json";
    for (const char* mode : {"screen", "3d"}) {
        const HostRun render = Host({"render", sample, "--out", std::string(mode) + ".png", "--size",
                                     "160x100", "--mode", mode, "--home", "home"});
        ASSERT_EQ(render.status, 0) << render.err;
        EXPECT_EQ(ReadText(home / "Config.ini"), mine) << mode;
    }
    // Without this, a render that ignored --mode would pass, since it would leave the settings
    // alone as well.
    EXPECT_NE(ReadText(dir.path() / "screen.png"), ReadText(dir.path() / "3d.png"))
        << "each frame had its mode";
}

// The file name is checked when the script is read. The start step before it is valid, yet it must
// not run either.
TEST_F(UserData, TheSessionRenderStepWritesOnlyPngFiles) {
    Session("r.json", R"({"do": "start"}, {"do": "render", "file": "view.jpg"})");
    const HostRun run = Host({"run", "r.json"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.ErrLines(), 1u) << run.err;
    EXPECT_NE(run.err.find("steps[1].file: the view is written as PNG, to a *.png file"), std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(dir.path() / "view.jpg"));
    // Without --home the settings belong under this folder, so its absence shows that the session
    // did not get as far as making them.
    EXPECT_FALSE(fs::exists(dir.path() / "config")) << "refused before anything ran";
}

}  // namespace
}  // namespace korax::test
