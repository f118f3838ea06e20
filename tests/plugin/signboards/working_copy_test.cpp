// Working copies of picked pictures live in a folder of this process's own: nothing planted in
// the shared temporary folder can redirect them, and processes importing pictures of one name at
// the same time never touch each other's copies.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "platform/paths.h"
#include "plugin/signboards/picture_files.h"
#include "plugin/signboards/picture_import.h"
#include "signboard_fixture.h"

namespace signboard_tests {
namespace {

class WorkingCopyTest : public SignboardLibraryTest {
  protected:
    bool Import(const CString& file, CString& working) {
        CString name;
        return Play(R"([{"file": )" + Json(file) + "}]",
                    [&] { return KORAXAppLabel::SelectAndImportPicture(&owner_, working, name); });
    }
};

std::string Content(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(WorkingCopyTest, ALinkPlantedInTheSharedFolderIsNeverFollowed) {
    const CString picture = MakePicture("sign.png", 10, 10, 32);
    // Someone else's link where the working copy used to go (the shared folder, the picked
    // file's title): it is not written through.
    const fs::path victim = root_ / "victim.txt";
    { std::ofstream(victim) << "precious"; }
    fs::create_symlink(victim, Temp() / "sign.png");

    CString working;
    ASSERT_TRUE(Import(picture, working));
    EXPECT_EQ(Content(victim), "precious");
    const fs::path copy = ToNativePath(working.View());
    EXPECT_EQ(copy.filename(), "sign.png");
    struct stat folder;
    ASSERT_EQ(lstat(copy.parent_path().c_str(), &folder), 0);
    EXPECT_TRUE(S_ISDIR(folder.st_mode));
    EXPECT_EQ(folder.st_mode & 0777, 0700u) << "owner-only rights";
    EXPECT_EQ(folder.st_uid, geteuid());
    EXPECT_EQ(copy.parent_path().parent_path(), Temp());

    // The working copies' folder itself replaced by a link: a new private folder is made.
    const fs::path own = copy.parent_path();
    fs::remove_all(own);
    fs::create_directory_symlink(root_, own);
    CString again;
    ASSERT_TRUE(Import(picture, again));
    EXPECT_NE(fs::path(ToNativePath(again.View())).parent_path(), own);
    EXPECT_FALSE(fs::exists(root_ / "sign.png")) << "nothing written through the link";
}

TEST_F(WorkingCopyTest, ProcessesImportingOneNameKeepTheirOwnCopies) {
    // Twelve processes at once, every one picking a picture called "same.png" (each a different
    // size) and keeping its working copy while the others work.
    constexpr int kProcesses = 12;
    std::vector<CString> pictures;
    for (int i = 0; i < kProcesses; ++i) {
        fs::create_directories(Sources() / std::to_string(i));
        pictures.push_back(MakePicture(std::to_string(i) + "/same.png", 10 + i, 10, 24));
    }
    std::vector<pid_t> children;
    for (int i = 0; i < kProcesses; ++i) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int failures = 0;
            for (int round = 0; round < 5; ++round) {
                CString working;
                if (!Import(pictures[i], working)) {
                    ++failures;
                    continue;
                }
                int width = 0, height = 0;
                if (!KORAXAppLabel::GetPictureSize(working, width, height) || width != 10 + i) ++failures;
                KORAXAppLabel::CFilesAutoDelete owned;
                owned.files.push_back(working);
            }
            _exit(failures == 0 ? 0 : 1);
        }
        children.push_back(child);
    }
    int failed = 0;
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
    }
    EXPECT_EQ(failed, 0) << "processes whose copy was lost or was another's";
    EXPECT_TRUE(FilesIn(Temp()).empty()) << "each process removed its copies and its folder";
}

}  // namespace
}  // namespace signboard_tests
