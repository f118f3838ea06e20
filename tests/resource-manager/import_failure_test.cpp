// An import that fails because the library cannot be written says so, and does not blame the
// export file.

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "resource-manager/db_resource.h"
#include "resource-manager/library_archive.h"
#include "tests/resource-manager/library_fixture.h"

namespace {

using KORAXResourceManager::CDBResource;
using KORAXResourceManager::ImportFault;

// A tiny file system of its own at `folder`, in a mount namespace of this process: false where
// the machine allows none.
bool MountTinyDisk(const fs::path& folder) {
    // Root may make a mount namespace directly; another user needs a user namespace with it to
    // gain the right to mount. A new user namespace also requires a process with one thread, which
    // a freshly forked child is.
    if (unshare(geteuid() == 0 ? CLONE_NEWNS : (CLONE_NEWUSER | CLONE_NEWNS)) != 0) return false;
    // Makes every mount private, so the one made next does not spread to the parent's namespace.
    mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
    return mount("none", folder.c_str(), "tmpfs", 0, "size=256k") == 0;
}

// The export is made while the disk is still healthy. The import then runs in a forked child,
// because the mount namespace, the signal setting, the file size limit and the library folder hold
// for a whole process and must not reach later tests.
TEST_F(LibraryTest, AFullDiskDuringAnImportIsTheLibrarysFaultNamedAsSuch) {
    const fs::path exported = root_ / "all.LabelExport";
    {
        CDBResource source(u"Label");
        std::vector<KORAXResourceManager::NewLibraryItem> items;
        // Eight pictures of 64 KiB make 512 KiB, twice what the 256 KiB disk holds.
        for (int i = 0; i < 8; ++i)
            items.push_back(
                {u"item", u"p", {}, std::string(64 << 10, static_cast<char>('a' + i)), u"big.png"});
        ASSERT_TRUE(source.AddItems(items));
        int count = 0;
        CString error;
        ASSERT_TRUE(KORAXResourceManager::ExportLibraryArchive(source, Win(exported), count, error));
    }
    // The export file lies beside this folder, not in it, so the mount does not hide it from the
    // child.
    const fs::path disk = root_ / "disk";
    fs::create_directories(disk);
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    if (child == 0) {
        // On a full disk when one can be mounted, else with every write above 128 KiB refused.
        const bool tiny = MountTinyDisk(disk);
        if (!tiny) {
            // By default SIGXFSZ ends the process; ignored, it lets a write past the limit fail
            // with an error that the import can report.
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{128 << 10, 128 << 10};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        // Has to follow the mount, or the library would be made on the ordinary disk under it.
        KORAXResourceManager::SetLibraryFolder(Win(disk / "lib"));
        CDBResource library(u"Label");
        int count = 0;
        CString error;
        ImportFault fault = ImportFault::None;
        const bool imported = KORAXResourceManager::ImportLibraryArchive(library, Win(exported), count, error,
                                                                         {}, {}, {}, &fault);
        std::string report = std::string(tiny ? "tiny" : "limit") + "|" +
                             (imported ? "imported" : "refused") + "|" +
                             std::to_string(static_cast<int>(fault)) + "|" + error.ToUtf8() + "|" +
                             std::to_string(library.ListItems().size());
        (void)!write(pipeFds[1], report.data(), report.size());
        // Leaves without running destructors or the rest of the test run, so cleaning up the
        // fixture's folder stays with the parent.
        _exit(0);
    }
    // While the parent held this write end open, the read loop below would never see the end of
    // the pipe.
    close(pipeFds[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, size_t(got));
    close(pipeFds[0]);
    waitpid(child, nullptr, 0);

    SCOPED_TRACE(report);
    // The bars tie the fault number to the field right after the outcome. A child that died early
    // leaves an empty report, which fails here.
    EXPECT_NE(report.find("|refused|" + std::to_string(static_cast<int>(ImportFault::Library)) + "|"),
              std::string::npos);
    EXPECT_EQ(report.find("damaged"), std::string::npos);
    EXPECT_NE(report.find("the library could not store the items"), std::string::npos);
    // The bar keeps a count such as 10 from passing as 0.
    EXPECT_TRUE(report.ends_with("|0")) << "nothing was added";
    if (report.starts_with("tiny")) {
        EXPECT_NE(report.find("full"), std::string::npos);
    } else {
        EXPECT_NE(report.find("cannot write the picture file '"), std::string::npos);
    }
}

}  // namespace
