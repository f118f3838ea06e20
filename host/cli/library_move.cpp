/*
 * Moves the picture library to a new folder so that an interruption at any step leaves a whole
 * copy to carry on from. A plain rename is tried first. Across file systems the tree is copied to
 * a staging folder, marked with its origin, renamed into place, and only then is the old folder
 * removed. A marker found in the destination on a later call means that this last removal is still
 * to be finished.
 */
#include "host/cli/library_move.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <ostream>
#include <system_error>

#include "host/host_error.h"

namespace korax::host {

namespace {

namespace fs = std::filesystem;

// Inside the moved folder until `from` is gone: the folder the library came from.
constexpr const char* kMarkerName = ".moved-from";

[[noreturn]] void Fail(const std::string& what, const fs::path& path, const std::error_code& error) {
    throw HostError(what + " '" + path.string() + "': " + error.message());
}

void Sync(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        // Saved before the close below, which may overwrite errno.
        const std::error_code error(errno, std::generic_category());
        if (fd >= 0) ::close(fd);
        Fail("cannot sync", path, error);
    }
    ::close(fd);
}

// Copies the tree `from` into the new folder `to`, each file and folder synced.
void CopyTree(const fs::path& from, const fs::path& to) {
    std::error_code error;
    fs::create_directory(to, error);
    if (error) Fail("cannot create", to, error);
    for (fs::directory_iterator it(from, error), end; !error && it != end; it.increment(error)) {
        const fs::path target = to / it->path().filename();
        // Does not follow links, so a link to a folder is recreated as a link and not copied as a
        // tree.
        const fs::file_status status = it->symlink_status(error);
        if (error) break;
        if (fs::is_directory(status)) {
            CopyTree(it->path(), target);
        } else if (fs::is_symlink(status)) {
            fs::copy_symlink(it->path(), target, error);
            if (error) Fail("cannot copy", it->path(), error);
        } else {
            fs::copy_file(it->path(), target, error);
            if (error) Fail("cannot copy", it->path(), error);
            Sync(target);
        }
    }
    if (error) Fail("cannot read", from, error);
    Sync(to);
}

// Call only once the copy is complete: the marker is what later permits deleting `from`. It is
// synced, and then the folder, so that its entry is on disk as well.
void WriteMarker(const fs::path& folder, const fs::path& from) {
    const fs::path marker = folder / kMarkerName;
    {
        std::ofstream out(marker, std::ios::trunc);
        out << from.string() << '\n';
        if (!out.flush()) Fail("cannot write", marker, std::error_code(errno, std::generic_category()));
    }
    Sync(marker);
    Sync(folder);
}

// A marker left in `to`: the removal of the old folder it names was cut short; finish it.
void FinishRemoval(const fs::path& to) {
    const fs::path marker = to / kMarkerName;
    std::error_code error;
    if (!fs::exists(marker, error)) return;
    std::string from;
    {
        std::ifstream in(marker);
        std::getline(in, from);
    }
    if (!from.empty()) {
        // The old folder goes before the marker, so a removal cut short is tried again next time.
        // Repeating it is harmless, as remove_all does not count a missing path as an error.
        fs::remove_all(from, error);
        if (error) Fail("cannot remove the old library", from, error);
    }
    fs::remove(marker, error);
    if (error) Fail("cannot remove", marker, error);
}

}  // namespace

void MoveLibraryFolder(const fs::path& from, const fs::path& to, std::ostream& notes) {
    std::error_code error;
    // An existing destination wins: nothing is merged into it, even when `from` also exists.
    if (fs::exists(to, error)) {
        FinishRemoval(to);
        return;
    }
    if (from.empty()) return;
    if (!fs::is_directory(from, error)) return;
    fs::create_directories(to.parent_path(), error);
    if (error) Fail("cannot create", to.parent_path(), error);
    // A partial copy of an earlier move that was cut short; `from` is still whole.
    const fs::path staging = to.parent_path() / ("." + to.filename().string() + ".moving");
    // Staging sits beside `to`, for example `.SignboardLibrary.moving`, so the later rename stays
    // within one file system.
    fs::remove_all(staging, error);
    if (error) Fail("cannot remove", staging, error);

    fs::rename(from, to, error);
    if (error && error != std::errc::cross_device_link) Fail("cannot move the picture library", from, error);
    if (error) {
        CopyTree(from, staging);
        WriteMarker(staging, from);
        fs::rename(staging, to, error);
        if (error) Fail("cannot move the picture library to", to, error);
        // Puts the rename on disk before the only other copy is deleted.
        Sync(to.parent_path());
        FinishRemoval(to);
    }
    notes << "korax-host: moved the picture library from '" << from.string() << "' to '" << to.string()
          << "'\n";
}

}  // namespace korax::host
