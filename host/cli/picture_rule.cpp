/*
 * Checks a picture file by reading it under a size limit and decoding it once, then returns the
 * bytes as read and drops the decoded image.
 */
#include "host/cli/picture_rule.h"

#include <filesystem>
#include <system_error>

#include "host/document/bounded_input.h"
#include "host/host_error.h"
#include "platform/paths.h"
#include "platform/picture/image.h"

namespace korax::host {

std::string CheckSignboardPicture(const std::string& file) {
    namespace fs = std::filesystem;
    // Only a regular file of bounded size is read at all, as for every outside file.
    std::string bytes = ReadInputFile(file, kMaxPictureBytes, "picture");
    // With an error code, absolute does not throw; a failure becomes E_FAIL below and ends in the
    // "not a picture" message.
    std::error_code error;
    const fs::path full = fs::absolute(file, error);
    CImage picture;
    const HRESULT loaded = error ? E_FAIL : picture.Load(FromNativePath(full.string()).View());
    int64_t width = 0, height = 0;
    // Tested before the general failure, which would otherwise hide the dimensions. If no refused
    // size is known, the general message is used.
    if (loaded == kHresultPictureTooLarge && picture.GetRefusedSize(width, height))
        throw HostError("'" + file + "' is too large: " + std::to_string(width) + " x " +
                        std::to_string(height) + " pixels, above the limit of " +
                        std::to_string(CImage::kMaxPixels) + " pixels");
    if (loaded != S_OK)
        throw HostError("'" + file + "' is not a picture this host reads (PNG, JPEG, GIF, BMP or TIFF)");
    // A depth of 16 is still refused; 24 passes.
    if (picture.GetBPP() <= 16)
        throw HostError("'" + file + "' has " + std::to_string(picture.GetBPP()) +
                        " bits per pixel; a signboard picture needs 24 or 32");
    return bytes;
}

}  // namespace korax::host
