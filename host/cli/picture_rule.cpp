#include "host/cli/picture_rule.h"

#include <filesystem>
#include <system_error>

#include "host/host_error.h"
#include "platform/paths.h"
#include "platform/picture/image.h"

namespace korax::host {

void CheckSignboardPicture(const std::string& file) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::is_regular_file(file, error)) throw HostError("cannot read picture '" + file + "': not a file");
    const fs::path full = fs::absolute(file, error);
    CImage picture;
    if (error || picture.Load(FromNativePath(full.string()).View()) != S_OK)
        throw HostError("'" + file + "' is not a picture this host reads (PNG, JPEG, GIF, BMP or TIFF)");
    if (picture.GetBPP() <= 16)
        throw HostError("'" + file + "' has " + std::to_string(picture.GetBPP()) +
                        " bits per pixel; a signboard picture needs 24 or 32");
}

}  // namespace korax::host
