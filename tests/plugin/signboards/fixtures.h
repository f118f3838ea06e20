#pragma once
// Fixtures of the picture-processing tests: a temporary folder of the test's own, pictures made
// pixel by pixel and saved through the platform's encoder (or written byte by byte), and the
// plug-in's resources registered for a module of their own.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "platform/environment.h"
#include "platform/picture/image.h"
#include "tests/support/files.h"
#include "tests/support/resource_modules.h"
#include "tests/support/temp_folder.h"

namespace fixtures {

using Bytes = std::vector<uint8_t>;

// A folder of the test's own, removed with everything in it.
using korax::test::TempFolder;

bool Exists(const std::string& nativePath);
using korax::test::ReadBytes;

struct Bgra {
    uint8_t b, g, r, a;
    bool operator==(const Bgra&) const = default;
};

// A picture of width x height and the given depth (24 or 32) whose pixel (x, y from the top) is
// pixel(x, y), saved as PNG; a 32-bit picture has an alpha channel.
CString SavePicture(const TempFolder& folder, const std::string& name, int width, int height,
                    int bitsPerPixel, const std::function<Bgra(int x, int y)>& pixel);
// The same for one colour everywhere.
CString SaveSolid(const TempFolder& folder, const std::string& name, int width, int height, int bitsPerPixel,
                  Bgra colour);

// Loads a picture for checking, failing the test when it does not load.
CImage LoadForCheck(const CString& path);
Bgra PixelAt(const CImage& picture, int x, int y);  // 24- or 32-bit, y from the top

// An uncompressed BMP of the given bit count (1, 4, 8, 16 or 24), every pixel 0 (the colour table
// entry 0 or black).
Bytes MakeBmp(int width, int height, int bitCount);

using korax::test::ResourceModules;

// Sets TMPDIR for the scope (the platform's temporary folder follows it).
class TempDirOverride {
  public:
    explicit TempDirOverride(const std::string& nativeFolder);
    ~TempDirOverride();
    TempDirOverride(const TempDirOverride&) = delete;
    TempDirOverride& operator=(const TempDirOverride&) = delete;

  private:
    bool hadValue_;
    std::string saved_;
};

}  // namespace fixtures
