// The conventions every korax-host command keeps, one row per case: the command, its exit status
// and the first line it prints (stderr when it fails or warns, else stdout); what a command must
// leave behind or not create is checked after the table.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host_runner.h"

namespace korax::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

class CommandLine : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteText(dir.path() / "notes.png", "not a picture\n");
        WriteText(dir.path() / "grey.png", kGreyPng);
        WriteText(dir.path() / "rgb.png", kRgbPng);
        WriteText(dir.path() / "s.json", R"({"format": "korax-session", "version": 1, "steps": [
            {"do": "start"}, {"do": "dump", "file": "s.dump.json"}]})");
        WriteText(dir.path() / "stdout.json", R"({"format": "korax-session", "version": 1, "steps": [
            {"do": "start"}, {"do": "dump"}]})");
        fs::create_directories(dir.path() / "bare-library" / "Label");
    }

    // "{dir}" in an argument or an expected line stands for the test's folder.
    std::string Expand(std::string text) const {
        for (size_t at; (at = text.find("{dir}")) != std::string::npos;)
            text.replace(at, 5, dir.path().string());
        for (size_t at; (at = text.find("{sample}")) != std::string::npos;)
            text.replace(at, 8, std::string(KORAX_SOURCE_DIR) + "/examples/sample.kxdoc.json");
        return text;
    }

    HostRun Host(const std::vector<std::string>& args, EnvironmentChanges environment = {}) {
        std::vector<std::string> expanded;
        for (const std::string& arg : args) expanded.push_back(Expand(arg));
        // The user's configuration and data folders are the test's own unless a case says otherwise.
        environment.insert(environment.begin(), "XDG_DATA_HOME=" + (dir.path() / "data").string());
        environment.insert(environment.begin(), "XDG_CONFIG_HOME=" + (dir.path() / "config").string());
        environment.push_back("KORAX_LIBRARY_DIR");
        return RunHost(expanded, dir.path(), environment);
    }

    TempFolder dir{"cli"};
};

TEST_F(CommandLine, StatusAndFirstLineOfEveryKindOfAnswer) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string firstLine;
    };
    const Case cases[] = {
        // Usage errors: CLI11's message, status 2.
        {{"--version"}, 0, "korax-host " KORAX_VERSION},
        {{}, 2, "korax-host: A subcommand is required (see 'korax-host --help')"},
        {{"bogus"},
         2,
         "korax-host: The following argument was not expected: bogus (see 'korax-host --help')"},
        {{"library"}, 2, "korax-host: A subcommand is required (see 'korax-host library --help')"},
        {{"library", "list", "--bogus"},
         2,
         "korax-host: The following argument was not expected: --bogus (see 'korax-host library list "
         "--help')"},
        {{"library", "show", "0"},
         2,
         "korax-host: id: Value 0 not in range 1 to 2147483647 (see 'korax-host library show --help')"},
        {{"render"}, 2, "korax-host: document is required (see 'korax-host render --help')"},
        {{"label", "encode", "x", "{}"},
         2,
         "korax-host: kind: must be fixed or signboard, not 'x' (see 'korax-host label encode --help')"},
        // Commands that only read create nothing and fail on a missing library.
        {{"library", "list", "--library", "{dir}/typo"}, 1, "korax-host: no picture library at '{dir}/typo'"},
        {{"library", "show", "1", "--library", "{dir}/typo"},
         1,
         "korax-host: no picture library at '{dir}/typo'"},
        {{"library", "remove", "1", "--library", "{dir}/typo"},
         1,
         "korax-host: no picture library at '{dir}/typo'"},
        {{"library", "list"},
         1,
         "korax-host: no picture library at '{dir}/data/korax-host/SignboardLibrary'"},
        {{"library", "list", "--library", "{dir}/bare-library"},
         1,
         "korax-host: no picture library at '{dir}/bare-library' (it holds no Label/Library.db)"},
        // Pictures pass the import rule of the library manager's add.
        {{"library", "add", "n", "notes.png", "--library", "{dir}/lib"},
         1,
         "korax-host: 'notes.png' is not a picture this host reads (PNG, JPEG, GIF, BMP or TIFF)"},
        {{"library", "add", "n", "grey.png", "--library", "{dir}/lib"},
         1,
         "korax-host: 'grey.png' has 8 bits per pixel; a signboard picture needs 24 or 32"},
        {{"library", "add", "n", "missing.png", "--library", "{dir}/lib"},
         1,
         "korax-host: cannot open picture 'missing.png': No such file or directory"},
        // An option's value the command cannot take is a usage error too; render writes PNG files
        // only, and a named library must be there.
        {{"render", "{sample}", "--out", "{dir}/v.jpg"},
         2,
         "korax-host: --out '{dir}/v.jpg': the view is written as PNG, to a *.png file"},
        {{"render", "{sample}", "--out", "{dir}/v.png", "--library", "{dir}/typo"},
         1,
         "korax-host: --library '{dir}/typo': no such folder"},
        {{"run", "s.json", "--home", "{dir}/nowhere"},
         1,
         "korax-host: --home '{dir}/nowhere': no such folder"},
        {{"run", "missing.json"},
         1,
         "korax-host: cannot open script 'missing.json': No such file or directory"},
        // Every failure names what it is about and why; nothing of a library's own wording.
        {{"label", "encode", "fixed", R"({"x": 1e999})"},
         1,
         "korax-host: malformed record JSON: field 'x': the number 1e999 is out of range"},
        {{"render", "{sample}", "--out", "{dir}/no/such/folder/v.png"},
         1,
         "korax-host: cannot write '{dir}/no/such/folder/v.png': No such file or directory"},
        // A bare file name is a file of the current folder.
        {{"run", "s.json"}, 0, ""},
        // A dump on stdout comes with its census line on stderr.
        {{"run", "stdout.json"},
         0,
         "steps[1] dump: 3d mode, 0 labels: 0 placed, 0 hidden by distance, 0 hidden by switch, 0 hidden by "
         "declutter, 0 out of view, 0 not built"},
        // A library without its packs pictures: one warning line for each, then the session runs.
        {{"run", "s.json", "--library", "{dir}/bare-library"},
         0,
         "korax-host: warning: no packs picture '{dir}/bare-library/packs/NorthLabel.png': the north arrow "
         "will "
         "not show"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& arg : c.args) shown += arg + " ";
        SCOPED_TRACE(shown);
        const HostRun run = Host(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        const bool quiet = c.status == 0 && run.err.empty();
        EXPECT_EQ(FirstLine(quiet ? run.out : run.err), Expand(c.firstLine)) << run.out << run.err;
        if (c.status != 0) {
            EXPECT_EQ(run.out, c.args == std::vector<std::string>{"--version"} ? run.out : "");
            for (size_t at = 0; at < run.err.size(); at = run.err.find('\n', at) + 1)
                EXPECT_EQ(run.err.compare(at, 12, "korax-host: "), 0) << run.err;
        }
    }
    // Nothing of what the failing commands named was created.
    for (const char* name : {"typo", "lib", "v.jpg", "v.png", "nowhere", "bare-library/Label/Library.db"})
        EXPECT_FALSE(fs::exists(dir.path() / name)) << name;
    EXPECT_TRUE(fs::exists(dir.path() / "s.dump.json"));
    EXPECT_EQ(Host({"run", "s.json", "--library", "{dir}/bare-library"}).ErrLines(), 2u);
}

TEST_F(CommandLine, SettingsLiveInTheUsersConfigurationFolder) {
    // XDG_CONFIG_HOME first, then ~/.config; never beside the host. The library is user data:
    // XDG_DATA_HOME first, then ~/.local/share.
    // An older host wrote its settings beside itself; whatever is there stays as it was.
    const fs::path besideHost = HostBinary().parent_path() / "Config.ini";
    const bool wasBesideHost = fs::exists(besideHost);
    const std::string beforeBesideHost = wasBesideHost ? ReadText(besideHost) : "";

    const HostRun xdg = Host({"run", "s.json"});
    ASSERT_EQ(xdg.status, 0) << xdg.err;
    const fs::path settings = dir.path() / "config" / "korax-host";
    EXPECT_NE(ReadText(settings / "Config.ini").find("ShowMap=1"), std::string::npos)
        << "a new settings folder starts with the host's own settings: the mini-map on";
    // A new library in the data folder, with the packs pictures the host ships.
    const fs::path library = dir.path() / "data" / "korax-host" / "SignboardLibrary";
    for (const char* file : {"packs/Camera.png", "packs/NorthLabel.png", "Label/Library.db"})
        EXPECT_TRUE(fs::exists(library / file)) << file;
    EXPECT_FALSE(fs::exists(settings / "SignboardLibrary"));

    // A library folder made for the purpose but empty is laid out as a new one.
    fs::create_directories(dir.path() / "empty-library");
    const HostRun empty = Host({"run", "s.json", "--library", "empty-library"});
    ASSERT_EQ(empty.status, 0) << empty.err;
    EXPECT_EQ(empty.err, "");
    EXPECT_TRUE(fs::exists(dir.path() / "empty-library" / "packs" / "NorthLabel.png"));

    const HostRun home = Host({"run", "s.json"},
                              {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "HOME=" + (dir.path() / "user").string()});
    ASSERT_EQ(home.status, 0) << home.err;
    EXPECT_TRUE(fs::exists(dir.path() / "user" / ".config" / "korax-host" / "Config.ini"));
    EXPECT_TRUE(
        fs::exists(dir.path() / "user" / ".local" / "share" / "korax-host" / "SignboardLibrary" / "packs"));
    EXPECT_EQ(fs::exists(besideHost), wasBesideHost);
    if (wasBesideHost) {
        EXPECT_EQ(ReadText(besideHost), beforeBesideHost);
    }
}

TEST_F(CommandLine, TheViewerKeepsItsSettingsWhereTheOtherCommandsDo) {
    // Without a display the window cannot open, but the folders are chosen and laid out first,
    // as `run` and `render` do.
    const EnvironmentChanges noDisplay{"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11"};
    const HostRun missing = Host({"view", "{sample}", "--home", "{dir}/nowhere"}, noDisplay);
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(FirstLine(missing.err), Expand("korax-host: --home '{dir}/nowhere': no such folder"));
    EXPECT_FALSE(fs::exists(dir.path() / "config"))
        << "nothing is created before the named folders are checked";

    const fs::path besideHost = HostBinary().parent_path() / "Config.ini";
    const bool wasBesideHost = fs::exists(besideHost);
    const HostRun view = Host({"view", "{sample}"}, noDisplay);
    EXPECT_EQ(view.status, 1);
    EXPECT_EQ(FirstLine(view.err).rfind("korax-host: cannot open a window", 0), 0u) << view.err;
    const fs::path settings = dir.path() / "config" / "korax-host";
    EXPECT_NE(ReadText(settings / "Config.ini").find("ShowMap=1"), std::string::npos);
    EXPECT_TRUE(
        fs::exists(dir.path() / "data" / "korax-host" / "SignboardLibrary" / "packs" / "NorthLabel.png"));
    EXPECT_EQ(fs::exists(besideHost), wasBesideHost);
}

TEST_F(CommandLine, LibraryItemsAddedListedAndShownWithNativePaths) {
    const HostRun added = Host({"library", "add", "路牌", "rgb.png", "--library", "lib", "--param", "p;1"});
    ASSERT_EQ(added.status, 0) << added.err;
    EXPECT_EQ(added.out, "1\n");
    EXPECT_TRUE(fs::exists(dir.path() / "lib" / "packs" / "Camera.png"))
        << "a new library gets the packs pictures";

    const HostRun shown = Host({"library", "show", "1", "--library", "lib"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_NE(shown.out.find("\npath\t" + (dir.path() / "lib" / "Label" / "Pictures" / "1-rgb.png").string() +
                             "\n"),
              std::string::npos)
        << shown.out;

    const HostRun listed = Host({"library", "list", "--json", "--library", "lib"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(Json::parse(listed.out),
              Json::parse(R"([{"id": 1, "name": "路牌", "picture": "1-rgb.png", "param": "p;1"}])"));

    // A missing item is named with the library it is missing from, whichever way it is asked for.
    for (const char* action : {"remove", "show"}) {
        const HostRun missing = Host({"library", action, "7", "--library", "lib"});
        EXPECT_EQ(missing.status, 1);
        EXPECT_EQ(missing.err,
                  "korax-host: library '" + (dir.path() / "lib").string() + "': there is no item 7\n");
    }
}

}  // namespace
}  // namespace korax::test
