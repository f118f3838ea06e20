// PNG pictures through libpng, decoded straight into the picture's rows where the layouts agree.

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>
#include <vector>

#include "platform/picture/codecs.h"

namespace {

// How the rows libpng delivers become the picture's rows.
enum class PngMode {
    Direct,      // libpng writes the picture's own rows
    TwoToFour,   // 2-bit indices, delivered one per byte, packed into 4-bit rows
    Grey16To555  // 16-bit grey, delivered as 8-bit grey, stored 5-5-5
};

enum PngTransform : unsigned {
    kExpand = 1u << 0,   // palette/low grey to 8 bits, transparency chunk to alpha
    kScale16 = 1u << 1,  // 16 bits per channel to 8
    kGreyToRgb = 1u << 2,
    kBgr = 1u << 3,
    kFiller = 1u << 4,   // an opaque alpha byte after each RGB pixel
    kPacking = 1u << 5,  // one byte per pixel for depths below 8
};

// Everything the C-style decoding function touches. Plain data only: a longjmp out of libpng
// must find nothing to destroy between it and setjmp.
struct PngJob {
    const uint8_t* data;
    size_t size;
    size_t offset;
    // Read from the header.
    uint32_t width, height;
    int bitDepth, colorType;
    bool hasTransparency;
    png_color palette[256];
    int paletteSize;
    uint8_t paletteAlpha[256];
    int paletteAlphaSize;
    // Set by prepare().
    bool (*prepare)(PngJob*) noexcept;
    void* owner;  // the PngDecoder below
    unsigned transforms;
    png_bytep* rows;
    size_t rowCapacity;  // bytes each row pointer can take
};

void PngRead(png_structp png, png_bytep out, size_t length) {
    PngJob* job = static_cast<PngJob*>(png_get_io_ptr(png));
    if (length > job->size - job->offset) png_error(png, "truncated");
    std::memcpy(out, job->data + job->offset, length);
    job->offset += length;
}

void PngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void PngWarning(png_structp, png_const_charp) {}

// Keeps setjmp and every libpng call inside one function that owns no C++ object.
int RunPngDecode(PngJob* job) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, job, PngError, PngWarning);
    if (!png) return 0;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return 0;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return 0;
    }
    png_set_read_fn(png, job, PngRead);
    png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
    png_read_info(png, info);

    job->width = png_get_image_width(png, info);
    job->height = png_get_image_height(png, info);
    job->bitDepth = png_get_bit_depth(png, info);
    job->colorType = png_get_color_type(png, info);
    job->hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    job->paletteSize = 0;
    job->paletteAlphaSize = 0;
    png_colorp palette = nullptr;
    int paletteSize = 0;
    if (png_get_PLTE(png, info, &palette, &paletteSize) && palette) {
        job->paletteSize = paletteSize < 256 ? paletteSize : 256;
        std::memcpy(job->palette, palette, sizeof(png_color) * size_t(job->paletteSize));
    }
    png_bytep alpha = nullptr;
    int alphaSize = 0;
    if (job->colorType == PNG_COLOR_TYPE_PALETTE && png_get_tRNS(png, info, &alpha, &alphaSize, nullptr) &&
        alpha) {
        job->paletteAlphaSize = alphaSize < 256 ? alphaSize : 256;
        std::memcpy(job->paletteAlpha, alpha, size_t(job->paletteAlphaSize));
    }
    if (!job->prepare(job)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return 0;
    }

    const unsigned t = job->transforms;
    if (t & kExpand) png_set_expand(png);
    if (t & kScale16) png_set_scale_16(png);
    if (t & kGreyToRgb) png_set_gray_to_rgb(png);
    if (t & kBgr) png_set_bgr(png);
    if (t & kFiller) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    if (t & kPacking) png_set_packing(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) > job->rowCapacity) {
        png_destroy_read_struct(&png, &info, nullptr);
        return 0;
    }
    png_read_image(png, job->rows);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return 1;
}

// The C++ side: chooses the layout, owns the picture and the scratch rows.
class PngDecoder {
  public:
    PngDecoder(const uint8_t* data, size_t size, CImage& image) : image_(image) {
        std::memset(&job_, 0, sizeof job_);
        job_.data = data;
        job_.size = size;
        job_.prepare = &PngDecoder::Prepare;
        job_.owner = this;
    }

    bool Run() {
        if (!RunPngDecode(&job_)) return false;
        if (mode_ == PngMode::TwoToFour) PackTwoToFour();
        if (mode_ == PngMode::Grey16To555) GreyTo555();
        return true;
    }

  private:
    static bool Prepare(PngJob* job) noexcept {
        try {
            return static_cast<PngDecoder*>(job->owner)->Plan();
        } catch (const std::bad_alloc&) {
            return false;
        }
    }

    bool Plan() {
        PngJob& j = job_;
        if (!picture::AcceptDecodedSize(j.width, j.height)) return false;
        // Deflate packs at most 1032 bytes into one: a header promising far more pixel data than
        // the file could hold lies about its size.
        const int channels = j.colorType == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                             : j.colorType == PNG_COLOR_TYPE_RGB     ? 3
                             : j.colorType == PNG_COLOR_TYPE_GA      ? 2
                                                                     : 1;
        const uint64_t rawRow = (uint64_t(j.width) * channels * j.bitDepth + 7) / 8 + 1;
        if (rawRow * j.height > uint64_t(j.size) * 1040 + 4096) return false;

        const bool grey = j.colorType == PNG_COLOR_TYPE_GRAY;
        const bool palette = j.colorType == PNG_COLOR_TYPE_PALETTE;
        if ((palette || (grey && !j.hasTransparency)) && j.bitDepth <= 8) {
            const int bpp = j.bitDepth == 2 ? 4 : j.bitDepth;
            if (!image_.Create(int(j.width), int(j.height), bpp)) return false;
            palette ? SetPalette() : SetGreyTable(j.bitDepth);
            if (j.bitDepth == 2) {
                mode_ = PngMode::TwoToFour;
                j.transforms = kPacking;
                return Scratch(j.width);
            }
            return DirectRows();
        }
        if (grey && j.bitDepth == 16 && !j.hasTransparency) {
            if (!image_.Create(int(j.width), int(j.height), 16)) return false;
            mode_ = PngMode::Grey16To555;
            j.transforms = kScale16;
            return Scratch(j.width);
        }
        if (j.colorType == PNG_COLOR_TYPE_RGB && j.bitDepth == 8 && !j.hasTransparency) {
            if (!image_.Create(int(j.width), int(j.height), 24)) return false;
            j.transforms = kBgr;
            return DirectRows();
        }
        // Everything with alpha, and RGB deeper than 8 bits: straight BGRA.
        if (!image_.Create(int(j.width), int(j.height), 32, CImage::createAlphaChannel)) return false;
        j.transforms = kExpand | kScale16 | kBgr;
        if (grey || j.colorType == PNG_COLOR_TYPE_GA) j.transforms |= kGreyToRgb;
        if (!j.hasTransparency && (j.colorType == PNG_COLOR_TYPE_RGB || grey)) j.transforms |= kFiller;
        return DirectRows();
    }

    bool DirectRows() {
        job_.rowCapacity = PointRowsAtPicture(image_, rows_);
        job_.rows = rows_.data();
        return true;
    }

    bool Scratch(size_t rowBytes) {
        PointRowsAtScratch(scratch_, rowBytes, job_.height, rows_);
        job_.rows = rows_.data();
        job_.rowCapacity = rowBytes;
        return true;
    }

    void SetPalette() {
        RGBQUAD table[256] = {};
        for (int i = 0; i < job_.paletteSize; ++i)
            table[i] = RGBQUAD{job_.palette[i].blue, job_.palette[i].green, job_.palette[i].red, 0};
        image_.SetColorTable(0, 256, table);
        if (job_.paletteAlphaSize > 0)
            image_.SetColorTableAlpha(0, unsigned(job_.paletteAlphaSize), job_.paletteAlpha);
    }

    void SetGreyTable(int depth) {
        RGBQUAD table[256] = {};
        const int levels = 1 << depth;
        for (int i = 0; i < levels; ++i) {
            const uint8_t v = uint8_t(i * 255 / (levels - 1));
            table[i] = RGBQUAD{v, v, v, 0};
        }
        image_.SetColorTable(0, 256, table);
    }

    void PackTwoToFour() {
        for (uint32_t y = 0; y < job_.height; ++y) {
            const uint8_t* in = rows_[y];
            uint8_t* out = static_cast<uint8_t*>(image_.GetPixelAddress(0, int(y)));
            for (uint32_t x = 0; x < job_.width; x += 2) {
                const uint8_t high = in[x] & 3, low = x + 1 < job_.width ? (in[x + 1] & 3) : 0;
                out[x / 2] = uint8_t(high << 4 | low);
            }
        }
    }

    void GreyTo555() {
        for (uint32_t y = 0; y < job_.height; ++y) {
            const uint8_t* in = rows_[y];
            uint8_t* out = static_cast<uint8_t*>(image_.GetPixelAddress(0, int(y)));
            for (uint32_t x = 0; x < job_.width; ++x) {
                const uint16_t v = in[x] >> 3;
                const uint16_t pixel = uint16_t(v << 10 | v << 5 | v);
                out[2 * x] = uint8_t(pixel);
                out[2 * x + 1] = uint8_t(pixel >> 8);
            }
        }
    }

    CImage& image_;
    PngJob job_;
    PngMode mode_ = PngMode::Direct;
    std::vector<png_bytep> rows_;
    std::vector<uint8_t> scratch_;
};

}  // namespace

bool DecodePng(const uint8_t* data, size_t size, CImage& image) noexcept {
    try {
        PngDecoder decoder(data, size, image);
        return decoder.Run();
    } catch (const std::bad_alloc&) {
        return false;
    }
}
