// Feeds arbitrary bytes to the picture loader: from memory (the decoder chosen by the first
// bytes), as a packed DIB, and once through a file, then saves what loaded. Nothing may crash,
// leak or grow without bound.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "platform/picture/image.h"
#include "scratch_folder.h"

namespace {

const std::string& ScratchFile() {
    static const std::string path = (fuzz::ScratchFolder() / "picture").string();
    return path;
}

void Exercise(CImage& image) {
    if (image.IsNull()) return;
    // Touch the corners through the public interface, as callers do.
    const int w = image.GetWidth(), h = image.GetHeight();
    volatile COLORREF sink = image.GetPixel(0, 0) ^ image.GetPixel(w - 1, h - 1);
    (void)sink;
    if (int64_t(w) * h <= 1 << 16) {
        std::vector<uint8_t> png;
        image.SaveToMemory(png);
        CImage again;
        again.LoadFromMemory(png.data(), png.size());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        CImage image;
        image.LoadFromMemory(data, size);
        Exercise(image);
    }
    {
        CImage dib;
        dib.LoadFromPackedDib(data, size);
        Exercise(dib);
    }
    // The file path: small inputs only, so the corpus run stays fast.
    if (size < 4096) {
        const std::string& path = ScratchFile();
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fwrite(data, 1, size, f);
            std::fclose(f);
            CImage image;
            image.Load(FromNativePath(path));
        }
    }
    return 0;
}
