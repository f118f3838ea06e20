#pragma once
// A picture library of the test's own: "<folder>\library" with its picture folder
// ("Label\Pictures") and the overlay pictures' packs folder, made the library the plug-in and the
// library windows use for as long as the object lives.

#include <filesystem>
#include <initializer_list>

#include "platform/cstring.h"

namespace korax::test {

class PictureLibrary {
  public:
    explicit PictureLibrary(const std::filesystem::path& folder);
    ~PictureLibrary();
    PictureLibrary(const PictureLibrary&) = delete;
    PictureLibrary& operator=(const PictureLibrary&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    std::filesystem::path Pictures() const { return root_ / "Label" / "Pictures"; }
    std::filesystem::path Packs() const { return root_ / "packs"; }
    // Copies overlay pictures of the repository's sample packs ("Camera.png", …) into the packs folder.
    void CopySamplePacks(std::initializer_list<const char*> names) const;

  private:
    std::filesystem::path root_;
};

}  // namespace korax::test
