// Working-copy operations on a 1024 x 1024 picture, beside the floor of decoding and encoding
// the same files with libpng alone (same compression level as the platform's encoder, rows
// handed straight through).

#include <benchmark/benchmark.h>
#include <png.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "platform/picture/image.h"
#include "plugin/signboards/picture_alpha.h"
#include "plugin/signboards/picture_files.h"
#include "tests/support/temp_folder.h"

namespace {

// Side of both fixture pictures. The benchmarks also count kSide * kSide, or 1,048,576, items per
// iteration, so the reported rate is in pixels per second and follows any change made here.
constexpr int kSide = 1024;

// Photo-like content: smooth gradients with a little noise, so the encoder has real work.
uint8_t Channel(int x, int y, int channel) {
    uint32_t noise = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
                     static_cast<uint32_t>(channel) * 83492791u;
    // Unsigned multiplication wraps modulo 2^32, and the shift first folds high bits into the low
    // ones. The result depends on the arguments alone, so the fixtures hold the same pixels in
    // every run.
    noise = (noise ^ (noise >> 13)) * 0x5bd1e995u;
    // The top four bits add noise of 0 to 15, and the mask makes the gradient wrap. At x = 800, y
    // = 400, channel 2 the sum is 300 + 100 = 400 before noise, which ends up between 144 and 159.
    return static_cast<uint8_t>((x * (channel + 1) / 8 + y / 4 + (noise >> 28)) & 0xFF);
}

class Fixture {
  public:
    Fixture() {
        Save(24, "rgb24.png");
        Save(32, "rgba32.png");
    }
    std::string Native(const std::string& name) const { return folder_.NativeFile(name); }
    CString Windows(const std::string& name) const { return folder_.WindowsFile(name); }

  private:
    void Save(int depth, const std::string& name) {
        CImage picture;
        picture.Create(kSide, kSide, depth, depth == 32 ? CImage::createAlphaChannel : 0);
        const int bytes = depth / 8;
        for (int y = 0; y < kSide; ++y) {
            // Asking for each row's address leaves row order and padding to CImage, so only the
            // bytes within one row are laid out here.
            auto* row = static_cast<uint8_t*>(picture.GetPixelAddress(0, y));
            for (int x = 0; x < kSide; ++x) {
                for (int c = 0; c < 3; ++c) row[x * bytes + c] = Channel(x, y, c);
                // Alpha changes in tiles of 64 pixels: tile (1, 3) sums to 4 and is opaque, while
                // tile (1, 0) gets 180. A quarter of the tiles are opaque.
                if (depth == 32) row[x * 4 + 3] = (x / 64 + y / 64) % 4 == 0 ? 255 : 180;
            }
        }
        if (picture.Save(Windows(name).View()) != S_OK) throw std::runtime_error("fixture not written");
    }

    const korax::test::TempFolder folder_{"bench"};
};

// The fixture is built on the first call. The benchmarks call this before their timed loops, so
// writing the pictures is not measured, and later calls share the same folder.
const Fixture& Files() {
    static const Fixture fixture;
    return fixture;
}

// Decodes a PNG to 8-bit RGBA rows (adding opaque alpha to RGB).
bool DecodeRgba(const std::string& path, std::vector<uint8_t>& pixels, png_uint_32& width,
                png_uint_32& height) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // A libpng error after this point jumps back here with a nonzero value; the branch then
    // releases the libpng structs and the file before reporting failure.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    if (png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB) png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    // This has to follow the alpha request, because it recomputes the row layout with the added
    // byte that the buffer below counts on.
    png_read_update_info(png, info);
    // Four bytes per pixel fit 8-bit RGB, expanded above, and 8-bit RGBA. The caller's vector
    // keeps its capacity, so repeated decodes of one size allocate it once.
    pixels.resize(static_cast<size_t>(width) * height * 4);
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = pixels.data() + static_cast<size_t>(y) * width * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return true;
}

bool EncodeRgba(const std::string& path, const std::vector<uint8_t>& pixels, png_uint_32 width,
                png_uint_32 height) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 3);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (png_uint_32 y = 0; y < height; ++y)
        png_write_row(png, pixels.data() + static_cast<size_t>(y) * width * 4);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may be written only at the close, so a failed close counts as a failed
    // encode.
    return std::fclose(file) == 0;
}

void LibpngRoundTrip(benchmark::State& state, const char* source) {
    const Fixture& files = Files();
    std::vector<uint8_t> pixels;
    png_uint_32 width = 0, height = 0;
    for (auto _ : state) {
        if (!DecodeRgba(files.Native(source), pixels, width, height) ||
            !EncodeRgba(files.Native("floor.png"), pixels, width, height)) {
            // SkipWithError records the failure but does not leave the loop, hence the break.
            state.SkipWithError("libpng failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void BM_ConvertToPng32(benchmark::State& state) {
    const Fixture& files = Files();
    const CString source = files.Windows("rgb24.png");
    // Writing to a target apart from the source gives each pass the same input.
    const CString target = files.Windows("working.png");
    for (auto _ : state) {
        if (!KORAXAppLabel::ConvertToPng32(source, target)) {
            state.SkipWithError("ConvertToPng32 failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_ConvertToPng32)->Unit(benchmark::kMillisecond);

void BM_LibpngFloor_Rgb24ToRgba32(benchmark::State& state) {
    LibpngRoundTrip(state, "rgb24.png");
}
BENCHMARK(BM_LibpngFloor_Rgb24ToRgba32)->Unit(benchmark::kMillisecond);

void BM_ApplyColorKey(benchmark::State& state) {
    const Fixture& files = Files();
    // The key is applied to this working file, so rgba32.png stays as it is for the libpng floor.
    const CString working = files.Windows("keyed.png");
    // Keying a colour the picture holds; a key applied again finds the same pixels.
    KORAXAppLabel::ConvertToPng32(files.Windows("rgba32.png"), working);
    // Save puts channel 0 in the first byte of a pixel, which is blue in a CImage, so red comes
    // from channel 2. The key is the colour of pixel (0, 0), which lies in an opaque tile.
    const COLORREF key = RGB(Channel(0, 0, 2), Channel(0, 0, 1), Channel(0, 0, 0));
    for (auto _ : state) {
        if (!KORAXAppLabel::ApplyColorKey(working, key)) {
            state.SkipWithError("ApplyColorKey failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_ApplyColorKey)->Unit(benchmark::kMillisecond);

void BM_LibpngFloor_Rgba32RoundTrip(benchmark::State& state) {
    LibpngRoundTrip(state, "rgba32.png");
}
BENCHMARK(BM_LibpngFloor_Rgba32RoundTrip)->Unit(benchmark::kMillisecond);

}  // namespace
