/*
 * Loads pictures through one function, LoadPicture, so that measuring and converting accept the
 * same files, and manages the temporary files that working copies use. A conversion goes from
 * source file to memory to PNG, with an extra pixel copy only for 24-bit input.
 */
#include "plugin/signboards/picture_files.h"

#include "platform/paths.h"

namespace KORAXAppLabel {

bool LoadPicture(CImage& picture, const CString& path) {
    // The platform's loader reports every failure, out-of-memory included, by its result.
    return picture.Load(path.View()) == S_OK;
}

bool GetPictureSize(const CString& path, int& width, int& height) {
    CImage picture;
    if (!LoadPicture(picture, path)) return false;
    width = picture.GetWidth();
    height = picture.GetHeight();
    return true;
}

bool ConvertToPng32(const CString& source, const CString& target) {
    CImage picture;
    if (!LoadPicture(picture, source)) return false;
    // Saved straight from the loaded picture, so existing alpha values survive; only the 24-bit
    // path below has to invent them.
    if (picture.GetBPP() == 32) return picture.Save(target.View(), ImageFormatPNG) == S_OK;
    if (picture.GetBPP() != 24) return false;

    const int width = picture.GetWidth();
    const int height = picture.GetHeight();
    CImage converted;
    if (!converted.Create(width, height, 32, CImage::createAlphaChannel)) return false;
    const auto* sourceTop = static_cast<const uint8_t*>(picture.GetBits());
    auto* targetTop = static_cast<uint8_t*>(converted.GetBits());
    const int sourcePitch = picture.GetPitch();
    const int targetPitch = converted.GetPitch();
    for (int y = 0; y < height; ++y) {
        // Each picture advances by its own pitch because rows are padded to four bytes: at width
        // 5, a 24-bit row holds 15 bytes in 16, a 32-bit row 20.
        const uint8_t* in = sourceTop + static_cast<ptrdiff_t>(y) * sourcePitch;
        uint8_t* out = targetTop + static_cast<ptrdiff_t>(y) * targetPitch;
        for (int x = 0; x < width; ++x, in += 3, out += 4) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            out[3] = 255;
        }
    }
    picture.Destroy();  // the source is not needed while encoding
    return converted.Save(target.View(), ImageFormatPNG) == S_OK;
}

CString MakeTempFilePath(const CString& prefix) {
    const CString folder = GetTempFolder();
    CString created = CreateUniqueTempFile(folder.View(), prefix.View());
    // A path returned here names a file that already exists, which keeps the name taken; the
    // fallback below is only a name.
    if (!created.IsEmpty()) return created;
    return folder + prefix + u"Template.data";
}

CFilesAutoDelete::~CFilesAutoDelete() {
    // The files go first, since the folder can be released only once it is empty.
    for (const CString& path : files) DeleteFilePath(path.View());
    files.clear();
    // The working copies' own folder goes too once nothing is left in it.
    ReleasePrivateTempFolder();
}

}  // namespace KORAXAppLabel
