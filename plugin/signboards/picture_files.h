#pragma once
// Picture files and working copies: loading, measuring, the 32-bit PNG working copy, and the
// temporary files that working copies live in.
//
// Every operation opens its file, works on a picture in memory and releases it before it returns;
// none shows a message (the callers word them).

#include <vector>

#include "platform/cstring.h"
#include "platform/picture/image.h"

namespace KORAXAppLabel {

// Loads a picture file (PNG, JPEG, GIF, TIFF or BMP, told by its bytes) into `picture`. True only
// when the loader reports full success; on failure the picture is null. The bit depth the loader
// reports is what the depth rules of the callers read (24 and 32 for colour pictures, 32 for any
// picture with alpha).
bool LoadPicture(CImage& picture, const CString& path);

// True with the picture's size when the file loads; the outputs are untouched otherwise.
bool GetPictureSize(const CString& path, int& width, int& height);

// Writes `target` as a 32-bit PNG with alpha from a 24- or 32-bit picture: a 32-bit picture as it
// is (its alpha kept), a 24-bit one with every alpha 255. Any other depth, or a source that does
// not load, writes nothing and gives false; so does a target that cannot be written.
bool ConvertToPng32(const CString& source, const CString& target);

// A new, empty, uniquely named file in the user's temporary folder, named from the first three
// characters of `prefix`; its full path. When no file can be created there, the temporary folder
// + prefix + "Template.data", and nothing is created. Never fails.
CString MakeTempFilePath(const CString& prefix);

// Files deleted when the list is destroyed, in list order. Owners push full paths onto `files`;
// a path that cannot be deleted (for instance one already gone) is skipped.
class CFilesAutoDelete {
  public:
    virtual ~CFilesAutoDelete();

    std::vector<CString> files;
};

}  // namespace KORAXAppLabel
