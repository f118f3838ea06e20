/*
 * Reads a picture's bytes under the size limit, then decodes the same file by path to test its bit
 * depth, and returns the bytes as they were read.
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
    std::error_code error;
    const fs::path full = fs::absolute(file, error);
    CImage picture;
    // A path that cannot be made absolute and a picture that does not decode share one message;
    // GetBPP is asked only once Load has succeeded.
    if (error || picture.Load(FromNativePath(full.string()).View()) != S_OK)
        throw HostError("'" + file + "' is not a picture this host reads (PNG, JPEG, GIF, BMP or TIFF)");
    if (picture.GetBPP() <= 16)
        throw HostError("'" + file + "' has " + std::to_string(picture.GetBPP()) +
                        " bits per pixel; a signboard picture needs 24 or 32");
    return bytes;
}

}  // namespace korax::host
