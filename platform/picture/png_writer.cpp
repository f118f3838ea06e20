// PNG encoding through libpng, into memory (CImage::Save then replaces the file as a whole).

#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "platform/picture/codecs.h"

namespace {

// A growing buffer libpng writes into. malloc-based: nothing may throw under libpng.
struct PngOutput {
    // Grown with realloc, so it must be released with free. PngEncoder::Run does that whether or
    // not the encoding succeeded.
    uint8_t* data;
    size_t size;
    size_t capacity;
};

// Plain data for the C-style function; rows come from a callback that never calls libpng.
struct PngWriteJob {
    uint32_t width, height;
    int colorType, bitDepth;
    // True when surface rows go to libpng as they are and it swaps blue and red itself. Row tests
    // the same flag to decide whether to convert.
    bool bgr;
    png_color palette[256];
    int paletteSize;
    uint8_t alpha[256];
    // Entries up to the last one that is not opaque; 0 means no transparency chunk is written.
    int alphaSize;
    const uint8_t* (*row)(void* owner, uint32_t y) noexcept;
    void* owner;
    PngOutput output;
};

void PngWriteData(png_structp png, png_bytep data, size_t length) {
    PngOutput* out = &static_cast<PngWriteJob*>(png_get_io_ptr(png))->output;
    // Size never exceeds capacity, so this subtraction cannot wrap, whereas size + length could.
    if (length > out->capacity - out->size) {
        // Doubling keeps the number of reallocations small. With 65536 bytes of which 60000 are
        // used, 10000 more do not fit in the remaining 5536, so the capacity becomes 131072.
        size_t capacity = out->capacity ? out->capacity : 65536;
        while (capacity - out->size < length) {
            if (capacity > SIZE_MAX / 2) png_error(png, "too large");
            capacity *= 2;
        }
        // The result is held apart from out->data because a failed realloc leaves the old block
        // allocated; Run still has to free it.
        uint8_t* grown = static_cast<uint8_t*>(std::realloc(out->data, capacity));
        if (!grown) png_error(png, "out of memory");
        out->data = grown;
        out->capacity = capacity;
    }
    std::memcpy(out->data + out->size, data, length);
    out->size += length;
}

void PngFlush(png_structp) {}
void PngError(png_structp png, png_const_charp) {
    // libpng requires that its error handler does not return. The jump lands at the setjmp in
    // RunPngEncode, which turns any error into a return of 0; the message is dropped.
    png_longjmp(png, 1);
}
void PngWarning(png_structp, png_const_charp) {}

// Returns 1 on success and 0 on failure. A longjmp runs no destructors, so this function keeps
// only plain pointers and integers as locals; anything that owns memory belongs in the caller.
int RunPngEncode(PngWriteJob* job) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, job, PngError, PngWarning);
    if (!png) return 0;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return 0;
    }
    // Must come before the libpng calls below, since an error in any of them jumps back here. Both
    // pointers were set before this point and are not changed afterwards, so they still hold their
    // values after the jump.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return 0;
    }
    png_set_write_fn(png, job, PngWriteData, PngFlush);
    // Working copies are rewritten on every edit: a faster level costs a few percent of size.
    png_set_compression_level(png, 3);
    png_set_IHDR(png, info, job->width, job->height, job->bitDepth, job->colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The palette and its alpha must be stored in info before png_write_info, which writes out the
    // chunks that precede the pixels.
    if (job->colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(png, info, job->palette, job->paletteSize);
        if (job->alphaSize > 0) png_set_tRNS(png, info, job->alpha, job->alphaSize, nullptr);
    }
    png_write_info(png, info);
    if (job->bgr) png_set_bgr(png);
    // One pass from the top row down is enough because the image is not interlaced.
    for (uint32_t y = 0; y < job->height; ++y) png_write_row(png, job->row(job->owner, y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return 1;
}

class PngEncoder {
  public:
    // Dereferences the picture's surface, so the picture must not be null; EncodePng tests that
    // first. Only references are kept, so the picture must outlive the encoder.
    explicit PngEncoder(const CImage& image)
        : image_(image), surface_(*PictureCodecAccess::SurfaceOf(image)) {}

    bool Run(std::vector<uint8_t>& png) {
        // Leaves the output buffer null with zero capacity, so the free below is valid even if
        // nothing was written, and alphaSize starts at 0.
        std::memset(&job_, 0, sizeof job_);
        job_.width = uint32_t(surface_.width);
        job_.height = uint32_t(surface_.height);
        job_.row = &PngEncoder::Row;
        job_.owner = this;
        const int bpp = surface_.bitsPerPixel;
        if (bpp <= 8) {
            job_.colorType = PNG_COLOR_TYPE_PALETTE;
            // Surface rows and PNG rows both pack 1- and 4-bit indices from the high bits down, so
            // Row can hand them over unconverted.
            job_.bitDepth = bpp;
            job_.paletteSize = surface_.TableSize();
            for (int i = 0; i < job_.paletteSize; ++i)
                job_.palette[i] = png_color{surface_.table[i].rgbRed, surface_.table[i].rgbGreen,
                                            surface_.table[i].rgbBlue};
            for (int i = 0; i < job_.paletteSize; ++i) {
                job_.alpha[i] = image_.GetColorTableAlpha(unsigned(i));
                // The list ends at the last entry that is not opaque: alphas 255, 0, 255, 255 give
                // a size of 2. Palette entries beyond a PNG transparency chunk count as opaque.
                if (job_.alpha[i] != 255) job_.alphaSize = i + 1;
            }
        } else if (bpp == 32) {
            job_.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
            job_.bitDepth = 8;
            job_.bgr = image_.HasAlphaChannel();
            if (!job_.bgr) scratch_.resize(size_t(surface_.width) * 4);
        } else {
            job_.colorType = PNG_COLOR_TYPE_RGB;
            job_.bitDepth = 8;
            job_.bgr = bpp == 24;
            // Four bytes per pixel although the output is RGB, because Row first reads BGRA here
            // and then packs it in place.
            if (!job_.bgr) scratch_.resize(size_t(surface_.width) * 4);
        }
        const int done = RunPngEncode(&job_);
        if (done) {
            // Caught here rather than left to EncodePng, so that the malloc-based buffer is freed.
            // The caller's vector is touched only after a successful encoding.
            try {
                png.assign(job_.output.data, job_.output.data + job_.output.size);
            } catch (const std::bad_alloc&) {
                std::free(job_.output.data);
                return false;
            }
        }
        std::free(job_.output.data);
        return done != 0;
    }

  private:
    // Rows libpng can take as they are, or converted into the scratch row.
    static const uint8_t* Row(void* owner, uint32_t y) noexcept {
        PngEncoder& self = *static_cast<PngEncoder*>(owner);
        const picture::Surface& s = self.surface_;
        if (self.job_.bgr || s.bitsPerPixel <= 8) return s.Row(int(y));
        uint8_t* out = self.scratch_.data();
        if (s.bitsPerPixel == 32) {
            // No alpha channel: the fourth byte means nothing, the picture is opaque.
            const uint8_t* in = s.Row(int(y));
            for (int x = 0; x < s.width; ++x, in += 4, out += 4) {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
                out[3] = 255;
            }
        } else {
            picture::ReadRowBgra(s, int(y), 0, s.width, out);
            for (int x = 0; x < s.width; ++x) {
                const uint8_t* p = out + 4 * x;
                // The three bytes are read before any is written because source and destination
                // overlap: pixel 1 is read from bytes 4 to 6 and written to 3 to 5. The next
                // unread pixel starts at 4x + 4, beyond the last byte written, 3x + 2.
                const uint8_t r = p[2], g = p[1], b = p[0];
                out[3 * x] = r;
                out[3 * x + 1] = g;
                out[3 * x + 2] = b;
            }
        }
        return self.scratch_.data();
    }

    const CImage& image_;
    const picture::Surface& surface_;
    PngWriteJob job_;
    std::vector<uint8_t> scratch_;
};

}  // namespace

bool EncodePng(const CImage& image, std::vector<uint8_t>& png) noexcept {
    if (image.IsNull()) return false;
    try {
        PngEncoder encoder(image);
        return encoder.Run(png);
    } catch (const std::bad_alloc&) {
        return false;
    }
}
