// Decoding and stretching speed of the platform's pictures, with plain libpng as the yardstick.

#include <benchmark/benchmark.h>
#include <png.h>

#include <cstring>
#include <vector>

#include "platform/picture/dc.h"
#include "platform/picture/image.h"

namespace {

// A photo-like 1024 x 1024 picture: smooth gradients with some noise, so it compresses as real
// pictures do.
CImage MakePicture(int bpp) {
    // The seed is fixed, so every call with the same bpp yields the same pixels, and the loading
    // benchmarks compare like with like.
    CImage image;
    image.Create(1024, 1024, bpp, bpp == 32 ? CImage::createAlphaChannel : 0);
    uint32_t seed = 7;
    const int bytes = bpp / 8;
    for (int y = 0; y < 1024; ++y) {
        // The address is asked for per row, because rows may be padded or stored bottom-up.
        uint8_t* row = static_cast<uint8_t*>(image.GetPixelAddress(0, y));
        for (int x = 0; x < 1024; ++x) {
            seed = seed * 1664525 + 1013904223;
            // The top four bits give noise from 0 to 15.
            const uint8_t noise = uint8_t(seed >> 28);
            // The sum wraps at 256: x = 1023 with noise 15 gives 270, stored as 14.
            row[x * bytes + 0] = uint8_t(x / 4 + noise);
            row[x * bytes + 1] = uint8_t(y / 4 + noise);
            row[x * bytes + 2] = uint8_t((x + y) / 8);
            // Alpha falls from 255 at the left edge to 128 at the right.
            if (bytes == 4) row[x * bytes + 3] = uint8_t(255 - x / 8);
        }
    }
    return image;
}

std::vector<uint8_t> Encoded(int bpp) {
    std::vector<uint8_t> png;
    MakePicture(bpp).SaveToMemory(png);
    return png;
}

void BM_LoadPng(benchmark::State& state) {
    const std::vector<uint8_t> png = Encoded(int(state.range(0)));
    for (auto _ : state) {
        // A new image each round, so its set-up and release are part of the time.
        CImage image;
        benchmark::DoNotOptimize(image.LoadFromMemory(png.data(), png.size()));
    }
    // Counts decoded pixels, not PNG bytes: 3 MiB per round at 24 bits, 4 MiB at 32.
    state.SetBytesProcessed(int64_t(state.iterations()) * 1024 * 1024 * (state.range(0) / 8));
}
BENCHMARK(BM_LoadPng)->Arg(24)->Arg(32)->Unit(benchmark::kMillisecond);

// libpng alone, through its simplified interface, into one buffer.
void BM_LibpngAlone(benchmark::State& state) {
    const std::vector<uint8_t> png = Encoded(int(state.range(0)));
    // Sized for the 32-bit case and reused, so no round pays for allocating the output.
    std::vector<uint8_t> pixels(1024 * 1024 * 4);
    for (auto _ : state) {
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, png.data(), png.size());
        // Set between the two calls, because the first fills in the file's own format and the
        // second converts to the one found here.
        image.format = state.range(0) == 32 ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
        // A row stride of 0 means tightly packed rows.
        png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 1024 * 1024 * (state.range(0) / 8));
}
BENCHMARK(BM_LibpngAlone)->Arg(24)->Arg(32)->Unit(benchmark::kMillisecond);

void BM_SavePng32(benchmark::State& state) {
    const CImage image = MakePicture(32);
    std::vector<uint8_t> png;
    for (auto _ : state) {
        // Empties the vector but keeps its capacity for the next round.
        png.clear();
        benchmark::DoNotOptimize(image.SaveToMemory(png));
    }
}
BENCHMARK(BM_SavePng32)->Unit(benchmark::kMillisecond);

// A preview: a large picture shrunk with the halftone filter onto a compatible bitmap.
void BM_HalftonePreview(benchmark::State& state) {
    const CImage image = MakePicture(32);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, int(state.range(0)), int(state.range(0)));
    HGDIOBJ previous = SelectObject(dc, bitmap);
    SetStretchBltMode(dc, HALFTONE);
    for (auto _ : state)
        benchmark::DoNotOptimize(image.StretchBlt(dc, 0, 0, int(state.range(0)), int(state.range(0))));
    // The bitmap has to be out of the context before it can be deleted.
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
}
// From the 1024-pixel source, 256 shrinks each side to a quarter, 1024 keeps the size and 2048
// doubles it.
BENCHMARK(BM_HalftonePreview)->Arg(256)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);

}  // namespace
