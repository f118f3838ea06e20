/*
 * Runs library commands in-process and checks their exit code, output and error text against the
 * folder on disk, then checks the base behaviour of the manager callbacks. Each command is a
 * LibraryCommand filled in by hand and passed through RunCli, so no argument parsing is involved.
 * The fixture gives every test its own library folder, which is why the first added item can be
 * expected to have id 1.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "library_fixture.h"
#include "resource-manager/library_cli.h"
#include "resource-manager/manager_interface.h"

using namespace KORAXResourceManager;

namespace {

struct CliRun {
    int code;
    std::string out;
    std::string err;
};

// Both streams are captured separately, so a test can tell a result from a message and check that
// a refused command printed no result.
CliRun RunCli(const LibraryCommand& command) {
    std::ostringstream out, err;
    const int code = RunLibraryCommand(command, out, err);
    return {code, out.str(), err.str()};
}

class LibraryCliTest : public LibraryTest {
  protected:
    LibraryCommand Command(const std::string& action, int itemId = 0) const {
        LibraryCommand command;
        command.action = action;
        command.libraryFolder = Library().string();
        command.itemId = itemId;
        return command;
    }
};

TEST_F(LibraryCliTest, ListsAddsShowsAndRemoves) {
    LibraryCommand add = Command("add");
    // The tab in the name would break the tab-separated listing, so the list command is expected
    // to print it as a backslash and a t.
    add.name = "路牌\t一";
    add.picture = MakeSource("a.png", "a").string();
    add.param = "20140815;1;4.000000;6.000000;1;300.000000;提示;";
    const CliRun added = RunCli(add);
    ASSERT_EQ(added.code, kLibraryOk) << added.err;
    EXPECT_EQ(added.out, "1\n");

    EXPECT_EQ(RunCli(Command("list")).out,
              "1\t路牌\\t一\t1-a.png\t20140815;1;4.000000;6.000000;1;300.000000;提示;\n");

    const CliRun shown = RunCli(Command("show", 1));
    EXPECT_EQ(shown.code, kLibraryOk);
    EXPECT_NE(shown.out.find("picture\t1-a.png\n"), std::string::npos);
    EXPECT_NE(shown.out.find("path\t" + (Pictures() / "1-a.png").string() + "\n"), std::string::npos)
        << shown.out;

    EXPECT_EQ(RunCli(Command("remove", 1)).out, "removed 1\n");
    const CliRun again = RunCli(Command("remove", 1));
    EXPECT_EQ(again.code, kLibraryFailed);
    // Searching backwards from position 0 can only match at the start, so this checks that the
    // message begins with the prefix.
    EXPECT_EQ(again.err.rfind("library: ", 0), 0u);
    EXPECT_EQ(RunCli(Command("list")).out, "");
}

TEST_F(LibraryCliTest, RefusesIncompleteCommands) {
    LibraryCommand nameOnly = Command("add");
    nameOnly.name = "x";
    // In order: an unknown action, show with the default id 0, a negative id, and an add that has
    // a name but no picture.
    const LibraryCommand cases[] = {Command("drop"), Command("show"), Command("remove", -3), nameOnly};
    for (const LibraryCommand& command : cases) {
        const CliRun run = RunCli(command);
        EXPECT_EQ(run.code, kLibraryBadUsage) << command.action;
        EXPECT_TRUE(run.out.empty());
        EXPECT_FALSE(run.err.empty());
    }
    EXPECT_FALSE(fs::exists(Library())) << "nothing is opened for a refused command";

    // With a picture path given the command is complete, so it is carried out and fails on the
    // absent file. That gives kLibraryFailed, not kLibraryBadUsage.
    LibraryCommand missing = nameOnly;
    missing.picture = (root_ / "missing.png").string();
    EXPECT_EQ(RunCli(missing).code, kLibraryFailed);
}

// A callback object overriding one operation; the window sees the rest as the library's defaults.
class TitledCallbacks : public CManagerInterface {
  public:
    using CManagerInterface::CManagerInterface;
    CString GetManagerTitle() override { return u"标识牌管理"; }
};

TEST_F(LibraryTest, CallbackDefaultsAreHarmless) {
    CDBResource library(u"Label");
    TitledCallbacks callbacks(&library);
    // Calls go through the base type, as a window would make them, so the overridden title is
    // reached by virtual dispatch and the rest falls to the defaults.
    CManagerInterface& base = callbacks;
    EXPECT_EQ(base.GetManagerTitle(), u"标识牌管理");
    EXPECT_EQ(base.GetDBResource(), &library);
    EXPECT_EQ(base.GetSelectedItemId(), 0);
    base.SetSelectedItemId(5);
    EXPECT_EQ(base.GetSelectedItemId(), 5);

    std::vector<CString> entries;
    EXPECT_FALSE(base.GetAddItemMenum(entries));
    EXPECT_FALSE(base.GetItemRClickMenum(entries));
    EXPECT_TRUE(entries.empty());
    std::vector<CManagerInterface::ItemNodeAdded> added;
    EXPECT_FALSE(base.ON_AddItemMenuProc(nullptr, u"x", added));
    EXPECT_TRUE(added.empty());
    CString entry, param = u"p", picture = u"q";
    bool paramChanged = false, pictureChanged = false;
    EXPECT_FALSE(base.ON_ItemRClickMenuProc(nullptr, u"x", 1, param, picture, paramChanged, pictureChanged));
    EXPECT_FALSE(
        base.ON_ItemDoubleClickProc(nullptr, entry, 1, param, picture, paramChanged, pictureChanged));
    // The handlers take these by reference. A false result must leave the texts and the changed
    // flags as the caller set them.
    EXPECT_EQ(param, u"p");
    EXPECT_EQ(picture, u"q");
    EXPECT_FALSE(paramChanged || pictureChanged);
    EXPECT_TRUE(base.IsEnabled());
    EXPECT_FALSE(base.IsEnableExportImport());
    EXPECT_FALSE(base.GetResourceTypeName().IsEmpty());
}

}  // namespace
