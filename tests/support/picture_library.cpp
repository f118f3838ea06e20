/*
 * Lays out the library's folders on disk and then points the resource manager at their root, until
 * the destructor clears that setting.
 */
#include "tests/support/picture_library.h"

#include "platform/paths.h"
#include "resource-manager/library_folder.h"
#include "tests/support/files.h"

namespace korax::test {

PictureLibrary::PictureLibrary(const std::filesystem::path& folder) : root_(folder / "library") {
    std::filesystem::create_directories(Pictures());
    std::filesystem::create_directories(Packs());
    KORAXResourceManager::SetLibraryFolder(FromNativePath(root_.string()));
}

PictureLibrary::~PictureLibrary() {
    // Only the setting is reset; the files stay for the owner of the surrounding folder to remove.
    KORAXResourceManager::SetLibraryFolder(CString());
}

void PictureLibrary::CopySamplePacks(std::initializer_list<const char*> names) const {
    for (const char* name : names) {
        // Replacing an existing file lets a test copy the same picture twice.
        std::filesystem::copy_file(SourceFile("examples/packs") / name, Packs() / name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

}  // namespace korax::test
