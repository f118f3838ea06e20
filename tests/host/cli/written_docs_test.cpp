// The manual page and the bash completion that korax-host writes from its command line: read
// against the --help of every command, and the completion run by bash itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host_runner.h"

namespace korax::test {
namespace {

namespace fs = std::filesystem;

// What one help page lists. The sets compare directly with what Completions returns, whatever
// order either side prints in.
struct Help {
    std::set<std::string> subcommands;
    std::set<std::string> options;
};

// The subcommands and option names that `korax-host PATH… --help` lists.
Help HelpOf(const std::vector<std::string>& path) {
    std::vector<std::string> args = path;
    args.push_back("--help");
    const HostRun run = RunHost(args);
    EXPECT_EQ(run.status, 0) << run.err;
    Help help;
    std::istringstream lines(run.out);
    std::string line, section;
    while (std::getline(lines, line)) {
        // A line that starts in the first column is a heading and stays in force until the next
        // one, so entries count only when they are indented.
        if (!line.empty() && line[0] != ' ') {
            section = line;
            continue;
        }
        std::istringstream words(line);
        std::string first;
        // Only the first word is a name, the rest describes it; a blank line has no first word and
        // is dropped here.
        if (!(words >> first)) continue;
        if (section == "Subcommands:") help.subcommands.insert(first);
        if (section == "Options:") {
            // Names of one option are joined by commas without a space: "-h,--help" gives "-h" and
            // "--help".
            std::istringstream names(first);
            for (std::string name; std::getline(names, name, ',');) help.options.insert(name);
        }
    }
    return help;
}

std::string Joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
    return text;
}

// The page as text: roff's font changes dropped and its minus signs made hyphens again.
std::string PlainText(std::string roff) {
    // Each of these codes is three characters long, which is what the erase relies on.
    for (const char* code : {"\\fB", "\\fI", "\\fR"}) {
        for (size_t at; (at = roff.find(code)) != std::string::npos;) roff.erase(at, 3);
    }
    // Only the backslash goes, so "\-\-help" becomes "--help".
    for (size_t at; (at = roff.find("\\-")) != std::string::npos;) roff.erase(at, 1);
    return roff;
}

// What bash completes for the words typed so far (the last one is being typed).
std::set<std::string> Completions(const fs::path& script, const fs::path& cwd,
                                  const std::vector<std::string>& words) {
    std::string array;
    // The quotes keep an empty word as an array element of its own; a word must not contain a
    // single quote itself.
    for (const std::string& word : words) array += " '" + word + "'";
    // The && chain makes any failing step the exit status, including complete -p when the script
    // registered nothing for korax-host. COMP_WORDS[0] is the program, so the last typed word has
    // index words.size(): {"render", "--m"} gives COMP_CWORD=2.
    const HostRun run = RunProgram(
        {"bash", "--norc", "--noprofile", "-c",
         "source '" + script.string() + "' && complete -p korax-host >/dev/null && COMP_WORDS=(korax-host" +
             array + ") && COMP_CWORD=" + std::to_string(words.size()) +
             " && _korax_host && printf '%s\\n' \"${COMPREPLY[@]}\""},
        cwd);
    EXPECT_EQ(run.status, 0) << run.err;
    std::set<std::string> found;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        // With an empty COMPREPLY, printf still prints one blank line, which must not count as a
        // completion.
        if (!line.empty()) found.insert(line);
    }
    return found;
}

class WrittenDocs : public ::testing::Test {
  protected:
    void SetUp() override {
        const HostRun wrote = RunHost({"--write-docs", dir.path().string()});
        // A fatal failure here keeps the test body from running, so the tests may rely on both
        // files.
        ASSERT_EQ(wrote.status, 0) << wrote.err;
        EXPECT_EQ(wrote.out + wrote.err, "");
        page = PlainText(ReadText(dir.path() / "korax-host.1"));
        script = dir.path() / "korax-host.bash-completion";
    }

    // Also the working directory of the completion runs, so the file names bash can offer are
    // known.
    TempFolder dir{"docs"};
    std::string page;
    fs::path script;
};

TEST_F(WrittenDocs, EveryCommandAndOptionOfTheHelpIsInThePageAndCompletes) {
    // Searching backwards from position 0 can match only there, which makes this a "starts with"
    // check.
    EXPECT_EQ(page.rfind(".\\\" Written by korax-host", 0), 0u);
    EXPECT_NE(page.find(".TH KORAX-HOST 1 \"\" \"korax-host " KORAX_VERSION "\""), std::string::npos);
    // A breadth-first walk over the command tree: the empty path is the program itself, and each
    // help page queues its subcommands.
    std::deque<std::vector<std::string>> todo{{}};
    size_t commands = 0;
    while (!todo.empty()) {
        const std::vector<std::string> path = todo.front();
        todo.pop_front();
        SCOPED_TRACE("korax-host " + Joined(path));
        const Help help = HelpOf(path);
        ++commands;
        // The page's section for this command runs to the next one.
        const std::string title = ".SS korax-host" + (path.empty() ? "" : " " + Joined(path)) + " ";
        // The program's own options stand under OPTIONS; a subcommand's title ends in a space, so
        // it cannot match a longer name that begins the same way.
        const size_t start = path.empty() ? page.find(".SH OPTIONS") : page.find(title);
        ASSERT_NE(start, std::string::npos);
        // The search starts one past this heading so as not to find it again. For the last section
        // it gives npos, and substr then takes the rest of the page.
        const std::string section = page.substr(start, page.find(".SS", start + 1) - start);
        for (const std::string& sub : help.subcommands) {
            EXPECT_NE(page.find(title + sub + " "), std::string::npos) << sub;
            std::vector<std::string> deeper = path;
            deeper.push_back(sub);
            todo.push_back(deeper);
        }
        for (const std::string& option : help.options) {
            // Sections of subcommands need not repeat the help option; the completion check below
            // still expects it for every command.
            if (path.empty() || (option != "-h" && option != "--help")) {
                EXPECT_NE(section.find(option), std::string::npos) << option;
            }
        }
        // Completion offers exactly these subcommands after the path, and these options after "-".
        std::vector<std::string> typed = path;
        typed.push_back("");
        // A command without subcommands is not asked with an empty word, because operands complete
        // as file names.
        if (!help.subcommands.empty()) {
            EXPECT_EQ(Completions(script, dir.path(), typed), help.subcommands);
        }
        typed.back() = "-";
        EXPECT_EQ(Completions(script, dir.path(), typed), help.options);
    }
    // Guards against a walk that passes because it found hardly any subcommands to check.
    EXPECT_GE(commands, 18u);
    EXPECT_EQ(page.find("write-docs"), std::string::npos) << "the build's own option stays out of the page";
}

TEST_F(WrittenDocs, CompletionSkipsOptionValuesAndCompletesFileNames) {
    // Both names begin with "v" but only one with "vi", so the cases can tell a filtered list from
    // a full one.
    WriteText(dir.path() / "view.png", "");
    WriteText(dir.path() / "voice.txt", "");
    struct Case {
        std::vector<std::string> words;
        std::set<std::string> expected;
    };
    // In the last case an unknown option does not swallow the word after it: "do" still completes
    // as a command.
    const Case cases[] = {
        {{"li"}, {"library"}},
        {{"library", "s"}, {"show"}},
        {{"render", "--m"}, {"--mode"}},
        // A value of an option, and an operand, are file names.
        {{"render", "--out", "vi"}, {"view.png"}},
        {{"render", "doc.json", "v"}, {"view.png", "voice.txt"}},
        {{"--bogus", "do"}, {"doc"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Joined(c.words));
        EXPECT_EQ(Completions(script, dir.path(), c.words), c.expected);
    }
}

}  // namespace
}  // namespace korax::test
