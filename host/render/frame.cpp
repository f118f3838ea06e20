/*
 * Gives access to single pixels of a rendered frame, recognises PNG file names and writes a frame
 * out through a CImage. Saving checks the buffer size, copies the rows with red and blue
 * exchanged, then encodes to an absolute path. When the encoder reports failure, the file system
 * is asked for a likelier reason to put in the error.
 */
#include "host/render/frame.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>

#include "host/host_error.h"
#include "platform/paths.h"
#include "platform/picture/image.h"

namespace korax::host {

Rgba Frame::At(int64_t x, int64_t y) const {
    // The coordinates are signed 64-bit, so a negative position fails this test instead of
    // wrapping to a large index.
    if (x < 0 || y < 0 || x >= width || y >= height) return Rgba{};
    // Widened to size_t before multiplying. In a frame 4 wide, column 1 of row 2 starts at byte (2
    // * 4 + 1) * 4 = 36.
    const size_t at = (static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 4;
    return Rgba{pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
}

bool IsPngFileName(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes of non-ASCII names can be.
    for (char& ch : extension) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return extension == ".png";
}

namespace {

// Why a file could not be written: the system's word for its folder or for the file itself.
std::string WhyNotWritable(const std::filesystem::path& file) {
    // A bare file name has no parent path, so the current folder is tested instead.
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
    // A file that does not exist yet is no obstacle; only an existing one without write permission
    // is reported here.
    if (::access(file.c_str(), F_OK) == 0 && ::access(file.c_str(), W_OK) != 0) return std::strerror(errno);
    return "the PNG encoder failed";
}

}  // namespace

void SaveFramePng(const Frame& frame, const std::filesystem::path& file) {
    const std::string name = file.string();
    CImage image;
    // Top-down, so rows go across in the frame's order.
    if (frame.pixels.size() != static_cast<size_t>(frame.width) * frame.height * 4 ||
        !image.Create(static_cast<int>(frame.width), -static_cast<int>(frame.height), 32,
                      CImage::createAlphaChannel))
        throw HostError("cannot write '" + name + "': the frame is empty or too large");
    for (uint32_t y = 0; y < frame.height; ++y) {
        // The address is asked for row by row, so the copy does not depend on the image's stride
        // or direction. CImage keeps 32-bit pixels as blue, green, red, alpha.
        auto* row = static_cast<uint8_t*>(image.GetPixelAddress(0, static_cast<int>(y)));
        const uint8_t* source = frame.pixels.data() + static_cast<size_t>(y) * frame.width * 4;
        for (uint32_t x = 0; x < frame.width; ++x) {
            row[x * 4 + 0] = source[x * 4 + 2];
            row[x * 4 + 1] = source[x * 4 + 1];
            row[x * 4 + 2] = source[x * 4 + 0];
            row[x * 4 + 3] = source[x * 4 + 3];
        }
    }
    std::error_code error;
    // The error_code form reports failure without throwing a filesystem exception, so the caller
    // sees a HostError naming the file.
    const std::filesystem::path full = std::filesystem::absolute(file, error);
    if (error || FAILED(image.Save(FromNativePath(full.string()).View())))
        throw HostError("cannot write '" + name + "': " + WhyNotWritable(full));
}

}  // namespace korax::host
