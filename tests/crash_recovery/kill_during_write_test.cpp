// A child process writing a document, or importing into the library, is killed with SIGKILL at
// random moments. Afterwards the document or the library is the old or the new one, whole, and
// once the next write or the next opening has run, no file of the killed writer is left.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/document/document.h"
#include "platform/paths.h"
#include "resource-manager/db_resource.h"
#include "resource-manager/library_archive.h"
#include "resource-manager/library_folder.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using KORAXResourceManager::CDBResource;

// Forks a child that saves documents or imports an archive, kills it after a random delay, and
// lets the parent judge what is on disk. KillAfter does the fork, the kill and the wait, so a test
// reads the files only once the writer is gone. Each round starts from what the last one left. The
// library folder is set before the fork, so child and parent open the same library.
class KillDuringWrite : public ::testing::Test {
  protected:
    void TearDown() override { KORAXResourceManager::SetLibraryFolder(CString()); }
    std::set<std::string> Names(const fs::path& folder) const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }
    // Runs `work` in a child and kills it after `delay`; false when it had already ended.
    template <class Work>
    bool KillAfter(std::chrono::microseconds delay, Work&& work) {
        // The child works on a copy of the memory, so nothing that work sets in captured variables
        // reaches the parent; only files do.
        const pid_t child = fork();
        if (child == 0) {
            work();
            // _exit leaves without running static destructors or exit handlers, and keeps the
            // child from returning into the test.
            _exit(0);
        }
        std::this_thread::sleep_for(delay);
        // kill also succeeds on a child that has ended but is not yet waited for, so WIFSIGNALED
        // decides: an import done after 50 ms and signalled at 200 ms counts as not killed.
        const bool killed = kill(child, SIGKILL) == 0;
        int status = 0;
        waitpid(child, &status, 0);
        return killed && WIFSIGNALED(status);
    }

    // Must stay before root_, since members are initialized in declaration order and root_ reads
    // its path.
    const korax::test::TempFolder folder_{"kill"};
    const fs::path root_ = folder_.path();
    std::mt19937 random_{20260101};
};

// A document whose nodes tell which of the two versions it is.
korax::host::Document Version(int marker) {
    korax::host::Document document;
    for (int i = 0; i < 3000; ++i) {
        korax::host::DocumentNode node;
        node.name = "v" + std::to_string(marker) + "-" + std::to_string(i);
        node.data.buffers.push_back(std::vector<unsigned char>(64, static_cast<unsigned char>(marker)));
        document.nodes.push_back(std::move(node));
    }
    return document;
}

TEST_F(KillDuringWrite, ADocumentIsOldOrNewAndTheNextWriteClearsWhatWasLeft) {
    const fs::path file = root_ / "doc.json";
    // Gives a child killed before its first save completes an old version to leave behind.
    korax::host::SaveDocument(Version(0), file);
    int killed = 0;
    for (int round = 0; round < 30; ++round) {
        const int marker = round + 1;
        killed += KillAfter(std::chrono::microseconds(random_() % 40000), [&] {
            for (;;) korax::host::SaveDocument(Version(marker), file);
        });
        const korax::host::Document read = korax::host::LoadDocument(file);  // whole, or this throws
        ASSERT_EQ(read.nodes.size(), 3000u);
        const std::string first = read.nodes.front().name;
        const std::string last = read.nodes.back().name;
        // The names v7-0 and v7-2999 both cut down to v7; nodes from two different saves would
        // give different prefixes.
        EXPECT_EQ(first.substr(0, first.find('-')), last.substr(0, last.find('-')))
            << "one version, not a mix";
    }
    EXPECT_GT(killed, 20) << "most children were killed while writing";
    korax::host::SaveDocument(Version(99), file);
    EXPECT_EQ(Names(root_), std::set<std::string>{"doc.json"}) << "the next write removed the leftovers";
}

TEST_F(KillDuringWrite, ALibraryIsOldOrNewAndTheNextOpeningClearsItsPictureFolder) {
    constexpr int kItems = 3000;
    const fs::path exportFile = root_ / "all.LabelExport";
    {
        KORAXResourceManager::SetLibraryFolder(FromNativePath((root_ / "source").string()));
        CDBResource source(u"Label");
        // All items offer the name p.png, yet the last check wants as many files as items, so the
        // library has to store them under distinct names.
        std::vector<KORAXResourceManager::NewLibraryItem> items;
        for (int i = 0; i < kItems; ++i)
            items.push_back({CString::FromUtf8("item " + std::to_string(i)),
                             u"20140815;1;4.0;3.0;1;300.0;;",
                             {},
                             std::string(1024, static_cast<char>(i)),
                             CString::FromUtf8("p.png")});
        ASSERT_TRUE(source.AddItems(items));
        int count = 0;
        CString error;
        ASSERT_TRUE(KORAXResourceManager::ExportLibraryArchive(source, FromNativePath(exportFile.string()),
                                                               count, error));
    }
    KORAXResourceManager::SetLibraryFolder(FromNativePath((root_ / "lib").string()));
    const fs::path pictures = root_ / "lib" / "Label" / "Pictures";
    size_t expected = 0;
    int killed = 0;
    for (int round = 0; round < 12; ++round) {
        killed += KillAfter(std::chrono::microseconds(random_() % 250000), [&] {
            CDBResource library(u"Label");
            int count = 0;
            CString error;
            KORAXResourceManager::ImportLibraryArchive(library, FromNativePath(exportFile.string()), count,
                                                       error);
        });
        // Opening does the clearing, so it comes before the folder is listed. The object ends with
        // the round, so the parent carries no open library into the next fork.
        CDBResource library(u"Label");
        ASSERT_TRUE(library.IsOpen());
        const auto items = library.ListItems();
        // With expected at 3000, only 3000 or 6000 will do; a count between them means an import
        // was half applied.
        ASSERT_TRUE(items.size() == expected || items.size() == expected + kItems)
            << items.size() << " items after round " << round;
        // An import can finish before the kill lands, and its items are then the old state for the
        // next round.
        expected = items.size();
        std::set<std::string> named;
        for (const auto& item : items) named.insert(item.pictureName.ToUtf8());
        // Iterating a folder that does not exist would throw, so an absent one counts as holding
        // no pictures.
        std::set<std::string> present = fs::exists(pictures) ? Names(pictures) : std::set<std::string>{};
        EXPECT_EQ(present, named) << "round " << round << ": the opening left only the items' pictures";
    }
    EXPECT_GE(killed, 3) << "some imports were cut short";

    // After all that, an import left to finish adds every item with its picture.
    CDBResource library(u"Label");
    int count = 0;
    CString error;
    ASSERT_TRUE(KORAXResourceManager::ImportLibraryArchive(library, FromNativePath(exportFile.string()),
                                                           count, error))
        << error.ToUtf8();
    const auto items = library.ListItems();
    EXPECT_EQ(items.size(), expected + kItems);
    EXPECT_EQ(Names(pictures).size(), items.size());
}

}  // namespace
