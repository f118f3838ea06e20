// Any bytes as a library export file, imported into a scratch library the whole way: the file is
// refused and the library stays exactly as it was (items and picture folder), or every item of
// the file is added with its picture.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "platform/cstring.h"
#include "platform/paths.h"
#include "resource-manager/db_resource.h"
#include "resource-manager/library_archive.h"
#include "resource-manager/library_folder.h"

namespace fs = std::filesystem;

namespace {

const fs::path& Scratch() {
    static const fs::path root = [] {
        char pattern[] = "/tmp/fuzz-library-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) std::abort();
        KORAXResourceManager::SetLibraryFolder(FromNativePath(std::string(made) + "/lib"));
        return fs::path(made);
    }();
    return root;
}

std::set<std::string> PictureFiles() {
    std::set<std::string> names;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(Scratch() / "lib" / "Label" / "Pictures", ignored))
        names.insert(entry.path().filename().string());
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path file = Scratch() / "input.LabelExport";
    if (FILE* out = std::fopen(file.c_str(), "wb")) {
        std::fwrite(data, 1, size, out);
        std::fclose(out);
    } else {
        std::abort();
    }
    KORAXResourceManager::CDBResource library(u"Label");
    if (!library.IsOpen()) std::abort();
    const size_t before = library.ListItems().size();
    const std::set<std::string> picturesBefore = PictureFiles();
    int count = 0;
    CString error;
    size_t reported = 0;
    const bool imported = KORAXResourceManager::ImportLibraryArchive(
        library, FromNativePath(file.string()), count, error, [&](size_t done, size_t) { reported = done; });
    const auto items = library.ListItems();
    if (!imported) {
        if (error.IsEmpty() || items.size() != before || PictureFiles() != picturesBefore) std::abort();
        return 0;
    }
    if (items.size() != before + static_cast<size_t>(count) || reported != static_cast<size_t>(count)) std::abort();
    // Every item has its picture; then the scratch library is emptied for the next input.
    for (const auto& item : items) {
        if (!fs::is_regular_file(Scratch() / "lib" / "Label" / "Pictures" / item.pictureName.ToUtf8())) std::abort();
        if (!library.RemoveItem(item.id)) std::abort();
    }
    return 0;
}
