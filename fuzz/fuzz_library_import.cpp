// Any bytes as a library export file, imported into a scratch library the whole way: the file is
// refused and the library stays exactly as it was (items and picture folder), or every item of
// the file is added with its picture.
//
// The library is opened once and holds one item of its own throughout, so a refused file that
// touched what was there shows, and the names of imported pictures must avoid a name in use. Each
// input's items are removed again through the library. The library and the input file live in a
// memory-backed scratch folder: the import's syncs and renames are real calls, but cost no disk.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "platform/paths.h"
#include "resource-manager/db_resource.h"
#include "resource-manager/library_archive.h"
#include "resource-manager/library_folder.h"
#include "scratch_folder.h"

namespace fs = std::filesystem;
using KORAXResourceManager::CDBResource;
using KORAXResourceManager::LibraryItem;

namespace {

struct Scratch {
    fs::path input;
    fs::path pictures;
    std::unique_ptr<CDBResource> library;
    LibraryItem resident;
    // The picture folder between inputs: the resident item's picture alone.
    std::set<std::string> residentPictures;
};

Scratch& Library() {
    static Scratch scratch = [] {
        Scratch made;
        const fs::path& root = fuzz::ScratchFolder();
        made.input = root / "input.LabelExport";
        made.pictures = root / "lib" / "Label" / "Pictures";
        KORAXResourceManager::SetLibraryFolder(FromNativePath((root / "lib").string()));
        made.library = std::make_unique<CDBResource>(u"Label");
        std::vector<int> ids;
        if (!made.library->IsOpen() ||
            !made.library->AddItems({{u"resident", u"0,1,1,", {}, std::string("\x89PNG", 4), u"a.png"}},
                                    &ids) ||
            !made.library->GetItem(ids.at(0), made.resident))
            std::abort();
        made.residentPictures = {made.resident.pictureName.ToUtf8()};
        return made;
    }();
    return scratch;
}

std::set<std::string> PictureFiles(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored))
        names.insert(entry.path().filename().string());
    return names;
}

bool SameItem(const LibraryItem& a, const LibraryItem& b) {
    return a.id == b.id && a.name == b.name && a.pictureName == b.pictureName && a.param == b.param;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Scratch& scratch = Library();
    CDBResource& library = *scratch.library;
    if (FILE* out = std::fopen(scratch.input.c_str(), "wb")) {
        if (size > 0 && std::fwrite(data, 1, size, out) != size) std::abort();
        if (std::fclose(out) != 0) std::abort();
    } else {
        std::abort();
    }
    int count = 0;
    CString error;
    size_t reported = 0;
    const bool imported =
        KORAXResourceManager::ImportLibraryArchive(library, FromNativePath(scratch.input.string()), count,
                                                   error, [&](size_t done, size_t) { reported = done; });
    const std::vector<LibraryItem> items = library.ListItems();
    if (items.empty() || !SameItem(items.front(), scratch.resident)) std::abort();
    if (!imported) {
        if (error.IsEmpty() || items.size() != 1 ||
            PictureFiles(scratch.pictures) != scratch.residentPictures)
            std::abort();
        return 0;
    }
    if (items.size() != 1 + static_cast<size_t>(count) || reported != static_cast<size_t>(count))
        std::abort();
    // Every new item has a picture of its own; then the library is brought back to its one item.
    const std::set<std::string> pictures = PictureFiles(scratch.pictures);
    if (pictures.size() != items.size()) std::abort();
    for (size_t i = 1; i < items.size(); ++i) {
        if (pictures.count(items[i].pictureName.ToUtf8()) == 0) std::abort();
        if (!library.RemoveItem(items[i].id)) std::abort();
    }
    if (PictureFiles(scratch.pictures) != scratch.residentPictures) std::abort();
    return 0;
}
