// Session scripts: strict reading with one-line errors that name the place, playing them on the
// in-process host, and `korax-host run` as people use it.

#include "host/session/session_script.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "host/host_error.h"
#include "host/reports/state_dump.h"
#include "host/services/reference_host.h"
#include "tests/support/files.h"
#include "tests/support/journal_view.h"
#include "tests/support/temp_folder.h"

namespace {

using Json = nlohmann::ordered_json;
using korax::host::HostError;
using korax::host::SessionScriptFromJson;

// Puts steps under a correct header, so that a mistake in a case can only lie in its steps. The
// same wrapper, dumped to text, makes the script files for the command-line tests.
Json Script(Json steps) {
    return Json{{"format", "korax-session"}, {"version", 1}, {"steps", std::move(steps)}};
}

// Gives back the reader's message for a script that must fail. If the script is accepted, the
// result does not begin with the expected text and the case fails in the caller. Only HostError is
// caught; any other exception ends the test as a failure.
std::string ReadError(const Json& json) {
    try {
        SessionScriptFromJson(json, ".", "s.json");
    } catch (const HostError& error) {
        return error.what();
    }
    return "";
}

TEST(SessionScriptTest, MistakesAreFoundBeforeAnythingRunsAndNamedByPlace) {
    struct Case {
        Json script;
        const char* expected;
    };
    // The header comes first, then the shape of a step, then the values. Limits are tried at the
    // edge: an angle of 180 is already too large and a width of 0 too small. Message names are
    // case-sensitive: "viewIdle" is refused, while "ViewIdle" passes in the list where "Idle" at
    // messages[1] is the item reported. A message with both text and paths has two payloads, and
    // "p10" lies past the last name, "p9".
    const Case cases[] = {
        {Json::array(), "s.json: a session script is a JSON object"},
        {Json{{"format", "other"}, {"version", 1}, {"steps", Json::array()}}, "s.json: \"format\" must be"},
        {Json{{"format", "korax-session"}, {"version", 2}, {"steps", Json::array()}},
         "s.json: \"version\" must be 1"},
        {Script(Json::array({Json{{"do", "fly"}}})), "s.json: steps[0]: unknown step \"fly\""},
        {Script(Json::array({Json{{"go", "start"}}})), "s.json: steps[0]: a step is an object with \"do\""},
        {Script(Json::array({Json{{"do", "start"}}, Json{{"do", "start"}, {"extra", 1}}})),
         "s.json: steps[1]: unknown key \"extra\" for \"start\""},
        {Script(Json::array({Json{{"do", "camera"}, {"eye", Json::array({1, 2})}}})),
         "s.json: steps[0].eye: expected 3 numbers"},
        {Script(Json::array({Json{{"do", "camera"}, {"angleDegrees", 180}}})),
         "s.json: steps[0].angleDegrees: expected more than 0 and less than 180"},
        {Script(Json::array({Json{{"do", "resize"}, {"width", 0}, {"height", 10}}})),
         "s.json: steps[0].width: expected a number from 1 to 16384"},
        {Script(Json::array({Json{{"do", "message"}, {"code", "0x6000zz"}}})),
         "s.json: steps[0].code: expected a message code"},
        {Script(Json::array({Json{{"do", "message"}, {"code", "viewIdle"}}})),
         "s.json: steps[0].code: expected a message code"},
        {Script(Json::array({Json{{"do", "option"},
                                  {"key", "ShowMap"},
                                  {"value", 1},
                                  {"messages", Json::array({"ViewIdle", "Idle"})}}})),
         "s.json: steps[0].messages[1]: expected a message code"},
        {Script(Json::array({Json{{"do", "message"}, {"code", 1}, {"text", "a"}, {"paths", Json::array()}}})),
         "s.json: steps[0]: a message carries one payload"},
        {Script(Json::array({Json{{"do", "message"}, {"code", 1}, {"command", "{nope}"}}})),
         "s.json: steps[0].command: expected a GUID in braces"},
        {Script(Json::array({Json{{"do", "key"}, {"key", "Hyper"}}})),
         "s.json: steps[0].key: expected a key name"},
        {Script(Json::array({Json{{"do", "clock"}}})), "s.json: steps[0]: a clock step needs either"},
        {Script(Json::array({Json{{"do", "option"}, {"key", "ShowMap"}}})),
         "s.json: steps[0]: missing \"value\""},
        {Script(Json::array({Json{{"do", "click"}, {"at", Json::array({1.5, 2})}}})),
         "s.json: steps[0].at: expected two whole pixel numbers"},
        {Json{{"format", "korax-session"},
              {"version", 1},
              {"missing", Json::array({"p10"})},
              {"steps", Json::array()}},
         "s.json.missing[0]: expected \"p0\" to \"p9\""},
    };
    for (const Case& c : cases) {
        const std::string error = ReadError(c.script);
        // A prefix test: rfind at position 0 matches only at the start, so the wording after the
        // expected part is free to change.
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << "got: " << error << "\nwanted: " << c.expected;
        // The message has to fit on one line because the command prints it as the single line that
        // the run tests count.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(SessionScriptTest, TheStartupSampleShowsTheTwoModelTypes) {
    korax::test::TempFolder home;
    const auto script =
        korax::host::ReadSessionScript(korax::test::SourceFile("examples/sessions/startup.json"));
    korax::host::HostConfig config;
    config.home = home.path();
    // What the script declares as missing has to reach the config before the host is built from
    // it; PlaySession is handed a host that already exists.
    config.missing = script.missing;
    korax::host::ReferenceHost host(config);
    // The plug-in is loaded before the session is played. The check is fatal because without the
    // plug-in the indexed lookups further down would have nothing to find.
    ASSERT_TRUE(host.LoadPlugin(korax::test::PluginFile()));
    std::ostringstream out;
    korax::host::PlaySession(script, host, out);
    // Parsing accepts one JSON value and nothing after it, so this also shows that the session
    // wrote just the dump to the stream.
    const Json dump = Json::parse(out.str());
    ASSERT_EQ(dump["modelTypes"].size(), 2u);
    EXPECT_EQ(dump["modelTypes"][0]["caption"], "固定名标注");
    EXPECT_EQ(dump["modelTypes"][1]["caption"], "标识牌标注");
    EXPECT_EQ(dump["plugin"]["interfaceVersion"], 116);
    // Matches the two model types above: each was registered once, not registered again over an
    // earlier entry.
    EXPECT_EQ(dump["journal"]["counts"]["p1.RegisterModelType"], 2);
    EXPECT_EQ(dump["replies"][0]["answers"], Json::array({true}));
}

TEST(SessionScriptTest, ADocumentSessionBuildsLabelsAndAnswersMessages) {
    korax::test::TempFolder home;
    // Written before the host is created and the plug-in loaded, so the setting is in place
    // whenever it is read.
    korax::test::WriteText(home.path() / "Config.ini", "[Options]\r\nShowOtherLabelMode=0\r\n");
    korax::test::WriteText(
        home.path() / "s.json",
        Script(Json::array({
                   Json{{"do", "start"}},
                   Json{{"do", "resize"}, {"width", 800}, {"height", 600}},
                   Json{{"do", "open"},
                        {"document", korax::test::SourceFile("examples/sample.kxdoc.json").string()}},
                   // A message by its name and one by its code.
                   Json{{"do", "message"}, {"code", "SwitchCommand"}, {"text", "PicLabelSwitch"}},
                   Json{{"do", "message"},
                        {"code", "0xb00003ea"},
                        {"command", "{C65F127B-0E67-4500-9882-41986E82CC0D}"},
                        {"receive", "textRecords"}},
                   Json{{"do", "dump"}, {"journal", true}},
               }))
            .dump());
    // Read from the file this time, so the reader's path from disk is covered as well as the one
    // from JSON in memory.
    const auto script = korax::host::ReadSessionScript(home.path() / "s.json");
    korax::host::HostConfig config;
    config.home = home.path();
    korax::host::ReferenceHost host(config);
    ASSERT_TRUE(host.LoadPlugin(korax::test::PluginFile()));
    std::ostringstream out;
    korax::host::PlaySession(script, host, out);
    const Json dump = Json::parse(out.str());

    EXPECT_EQ(dump["view"]["width"], 800);
    // Replies are not numbered like steps. The resize leaves none, so the open, which is steps[2],
    // answers in replies[1], and the two messages answer in replies[2] and replies[3]. A step
    // added to the script that gives a reply moves these indices.
    EXPECT_GT(dump["replies"][1]["reportedNodes"].get<int>(), 0);
    EXPECT_EQ(dump["replies"][2]["answers"], Json::array({false})) << "a switch without its key";
    EXPECT_FALSE(dump["replies"][3]["textRecords"].empty());
    // Without this flag a dump that has no such layer would skip every check in the loop and pass.
    bool fixedLayer = false;
    for (const Json& layer : dump["layers"]) {
        if (layer["name"] != "FixedLabel") continue;
        fixedLayer = true;
        EXPECT_EQ(layer["order"], 10);
        // Fatal, because the lines below index the first object.
        ASSERT_FALSE(layer["objects"].empty());
        EXPECT_EQ(layer["objects"][0]["kind"], "picture");
        EXPECT_EQ(layer["objects"][0]["mode"], 7);
    }
    EXPECT_TRUE(fixedLayer);
    // The host's journal is counted after the play has ended, so the two sizes agree only if the
    // dump is the last thing to be recorded. A step placed after the dump that writes to the
    // journal would break this.
    EXPECT_EQ(dump["journal"]["entries"].size(), host.Journal().Entries().size());
}

// ---- the command line ----

struct HostRun {
    // Stays apart from any real exit code, which cannot be negative.
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the real program through the shell and collects what it printed. Both streams go to files
// in the home folder, which each run overwrites, so the results are read before the next run. The
// caller quotes its own arguments; as paths stand in single quotes, they must not contain one.
HostRun RunHost(const korax::test::TempFolder& home, const std::string& arguments) {
    const auto out = home.path() / "stdout.txt";
    const auto err = home.path() / "stderr.txt";
    const std::string command = std::string("'") + KORAX_HOST_BINARY + "' " + arguments + " >'" +
                                out.string() + "' 2>'" + err.string() + "'";
    const int raw = std::system(command.c_str());
    HostRun run;
    // std::system returns a wait status and not the exit code: on Linux a program that exits with
    // 1 gives 256 here. The macros take the code out, and an end that was not a normal exit
    // becomes -1.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream o(out), e(err);
    // The stream-buffer iterators copy each character, where >> would drop the blanks and line
    // ends that Lines has to count. The empty braces make the end iterator.
    run.out.assign(std::istreambuf_iterator<char>(o), {});
    run.err.assign(std::istreambuf_iterator<char>(e), {});
    return run;
}

size_t Lines(const std::string& text) {
    // Counts line ends, not lines of text: an error printed without its final newline counts as 0
    // and fails the check for one line.
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(RunCommandTest, PlaysTheStartupSample) {
    korax::test::TempFolder home;
    const HostRun run = RunHost(
        home, "run '" + korax::test::SourceFile("examples/sessions/startup.json").string() + "' --plugin '" +
                  korax::test::PluginFile().string() + "' --home '" + home.path().string() + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    // Standard output must hold the dump alone, as any other text before or after it would make
    // the parse throw.
    const Json dump = Json::parse(run.out);
    EXPECT_EQ(dump["modelTypes"][0]["caption"], "固定名标注");
    EXPECT_EQ(dump["modelTypes"][1]["caption"], "标识牌标注");
}

TEST(RunCommandTest, FailuresSayWhatInOneLineWithANonZeroStatus) {
    korax::test::TempFolder home;
    // A script that works, so the cases that use it fail for the plug-in, home or output path they
    // name and for nothing in the script.
    korax::test::WriteText(home.path() / "ok.json", Script(Json::array({Json{{"do", "start"}}})).dump());
    korax::test::WriteText(home.path() / "broken.json", "{\"format\": ");
    // This script reads without a mistake and fails only when the open step is played. That way
    // errors from reading and from playing are both held to the one-line rule.
    korax::test::WriteText(
        home.path() / "nodoc.json",
        Script(Json::array({Json{{"do", "open"}, {"document", "missing.kxdoc.json"}}})).dump());
    // The closing brace is left off, so the document exists but cannot be parsed, unlike the one
    // in the case before.
    korax::test::WriteText(home.path() / "bad.kxdoc.json", "{\"format\": \"korax-document\"");
    korax::test::WriteText(
        home.path() / "baddoc.json",
        Script(Json::array({Json{{"do", "open"}, {"document", "bad.kxdoc.json"}}})).dump());
    const std::string plugin = " --plugin '" + korax::test::PluginFile().string() + "'";
    const std::string at = " --home '" + home.path().string() + "'";
    struct Case {
        std::string arguments;
        const char* mentions;
    };
    // Each case spoils one thing and must mention it: the script, the plug-in, a document, the
    // home folder or an output file. The two output files lie in a folder that does not exist, so
    // they cannot be created.
    const Case cases[] = {
        {"run '" + (home.path() / "none.json").string() + "'" + plugin + at, "none.json"},
        {"run '" + (home.path() / "broken.json").string() + "'" + plugin + at, "malformed JSON"},
        {"run '" + (home.path() / "ok.json").string() + "' --plugin '" + (home.path() / "nope.so").string() +
             "'" + at,
         "nope.so"},
        {"run '" + (home.path() / "nodoc.json").string() + "'" + plugin + at, "missing.kxdoc.json"},
        {"run '" + (home.path() / "baddoc.json").string() + "'" + plugin + at, "bad.kxdoc.json"},
        {"run '" + (home.path() / "ok.json").string() + "'" + plugin + " --home '" +
             (home.path() / "absent").string() + "'",
         "absent"},
        {"run '" + (home.path() / "ok.json").string() + "'" + plugin + at + " --step-times '" +
             (home.path() / "no-folder" / "times.tsv").string() + "'",
         "times.tsv"},
        {"run '" + (home.path() / "ok.json").string() + "'" + plugin + at + " --journal-file '" +
             (home.path() / "no-folder" / "journal.jsonl").string() + "'",
         "journal.jsonl"},
    };
    for (const Case& c : cases) {
        const HostRun run = RunHost(home, c.arguments);
        EXPECT_NE(run.status, 0) << c.arguments;
        // Exactly one line: neither silence nor a second line of detail is accepted.
        EXPECT_EQ(Lines(run.err), 1u) << run.err;
        EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err;
    }
}

// Each step played gets a line as soon as it ends: its place, its word, its time and the process's
// size; a session that stops at a step keeps the lines of the steps before it.
TEST(RunCommandTest, StepTimesNameEveryStepWithItsTimeAndSize) {
    korax::test::TempFolder home;
    const Json steps = Json::array({Json{{"do", "start"}}, Json{{"do", "clock"}, {"advance", 100}},
                                    Json{{"do", "idle"}, {"count", 3}}, Json{{"do", "census"}}});
    Json failing = steps;
    // Only the third step changes. The session therefore stops at steps[2], the census after it is
    // not played, and the lines expected are those of start and clock.
    failing[2] = Json{{"do", "open"}, {"document", "missing.kxdoc.json"}};
    korax::test::WriteText(home.path() / "steps.json", Script(steps).dump());
    korax::test::WriteText(home.path() / "failing.json", Script(failing).dump());
    // Begins with the quote that closes the script's path, which is opened where the command is
    // put together in the loop.
    const std::string options = "' --plugin '" + korax::test::PluginFile().string() + "' --home '" +
                                home.path().string() + "' --step-times '" +
                                (home.path() / "times.tsv").string() + "'";
    struct Case {
        const char* script;
        int status;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"steps.json", 0, {"start", "clock", "idle", "census"}},
        {"failing.json", 1, {"start", "clock"}},
    };
    // Both runs write the same times.tsv. The first leaves a header and four lines and the second
    // must leave a header and two, so the file has to be started anew on each run.
    for (const Case& c : cases) {
        const HostRun run = RunHost(home, "run '" + (home.path() / c.script).string() + options);
        EXPECT_EQ(run.status, c.status) << run.err;
        std::istringstream lines(korax::test::ReadText(home.path() / "times.tsv"));
        std::string line;
        ASSERT_TRUE(std::getline(lines, line));
        EXPECT_EQ(line, "# step\tdo\tms\tresident_kib\tpeak_kib");
        for (size_t i = 0; i < c.words.size(); ++i) {
            ASSERT_TRUE(std::getline(lines, line)) << c.script << ": no line for steps[" << i << "]";
            std::istringstream fields(line);
            std::string place, word;
            // If a line ends too early, the fields not reached keep these values, and -1 and the
            // zeros then fail the range checks below.
            double ms = -1.0;
            uint64_t resident = 0, peak = 0;
            // Splitting at blanks is enough to take the line apart, since neither the place nor
            // the word contains one.
            fields >> place >> word >> ms >> resident >> peak;
            EXPECT_EQ(place, "steps[" + std::to_string(i) + "]") << line;
            EXPECT_EQ(word, c.words[i]) << line;
            EXPECT_GE(ms, 0.0) << line;
            EXPECT_GT(resident, 0u) << line;
            EXPECT_GE(peak, resident) << line;
        }
        // Nothing may follow the expected lines. In the failing session this shows that the step
        // that failed gets no line of its own.
        EXPECT_FALSE(std::getline(lines, line)) << c.script << ": a line too many: " << line;
    }
}

// Every entry of the session, the unload's included, is in the file once, a JSON object a line, and
// the session's own dump counts the same calls.
TEST(RunCommandTest, TheJournalFileHoldsEveryEntryOnce) {
    korax::test::TempFolder home;
    // The dump goes to a file of its own, so it can be compared afterwards with the journal file
    // from the same run.
    korax::test::WriteText(home.path() / "s.json",
                           Script(Json::array({Json{{"do", "start"}}, Json{{"do", "idle"}, {"count", 2}},
                                               Json{{"do", "dump"}, {"file", "dump.json"}}}))
                               .dump());
    const HostRun run =
        RunHost(home, "run '" + (home.path() / "s.json").string() + "' --plugin '" +
                          korax::test::PluginFile().string() + "' --home '" + home.path().string() +
                          "' --journal-file '" + (home.path() / "journal.jsonl").string() + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream lines(korax::test::ReadText(home.path() / "journal.jsonl"));
    std::vector<uint64_t> sequences;
    std::map<std::string, uint64_t> ops;
    for (std::string line; std::getline(lines, line);) {
        // Parsed line by line: an entry broken over two lines, or two entries on one, would throw
        // here.
        const Json entry = Json::parse(line);
        sequences.push_back(entry["seq"].get<uint64_t>());
        ++ops[entry["op"].get<std::string>()];
    }
    // The check is about which numbers are there and not about the order of the lines, so they are
    // sorted first.
    std::sort(sequences.begin(), sequences.end());
    // With no entries at all the loop below would not run and would prove nothing.
    ASSERT_FALSE(sequences.empty());
    // The sorted numbers must be 1, 2, 3 and so on. A repeat or a gap shows at once: with 1, 2, 2,
    // 4 the third number is 2 where 3 is expected.
    for (size_t i = 0; i < sequences.size(); ++i) ASSERT_EQ(sequences[i], i + 1) << "every entry once";
    // The map gives 0 for an operation that was not seen, so an absent entry fails as a plain
    // mismatch.
    EXPECT_EQ(ops["entry.3"], 1u);
    EXPECT_EQ(ops["entry.2"], 1u) << "the unload is written before the file closes";
    const Json dump = Json::parse(korax::test::ReadText(home.path() / "dump.json"));
    // The dump was written before the unload, so its counts can lag behind the file. Registrations
    // are over by then, which makes their count a fair one to compare.
    EXPECT_EQ(ops["p1.RegisterModelType"], dump["journal"]["counts"]["p1.RegisterModelType"].get<uint64_t>());
    EXPECT_GE(ops["message"], 3u);  // the start-up and the two idles
    EXPECT_FALSE(dump["journal"].contains("entries")) << "streamed, not kept";
}

}  // namespace
