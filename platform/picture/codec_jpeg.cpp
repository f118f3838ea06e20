// JPEG pictures through libjpeg-turbo: grey becomes an 8-bit picture with a grey table, colour a
// 24-bit one decoded straight into BGR rows.

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

// jpeglib.h wants size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

#include "platform/picture/codecs.h"

namespace {

// A progressive file needs a handful of scans; thousands only make decoding slow.
constexpr int kMaxScans = 1000;
constexpr long kMaxDecoderMemory = 512L * 1024 * 1024;

// base must stay first: libjpeg only knows the jpeg_error_mgr, and JpegErrorExit casts that
// pointer back to reach jump.
struct JpegErrorManager {
    jpeg_error_mgr base;
    jmp_buf jump;
};

struct JpegProgress {
    jpeg_progress_mgr base;
};

// Plain data shared with the C-style function; see the PNG decoder for why.
struct JpegJob {
    const uint8_t* data;
    size_t size;
    bool (*prepare)(JpegJob*) noexcept;
    void* owner;
    // From the header.
    unsigned width, height;
    J_COLOR_SPACE colorSpace;
    bool adobe;
    // From prepare().
    J_COLOR_SPACE outputSpace;
    JSAMPROW* rows;
    unsigned rowCapacity;  // samples (bytes) each row can take
};

// libjpeg requires that error_exit does not return; this jumps back to the setjmp in
// RunJpegDecode, which destroys the decoder and reports failure.
void JpegErrorExit(j_common_ptr cinfo) {
    longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->jump, 1);
}

// A file cut short shows up only as a warning (the library pads it with grey): fail instead.
void JpegEmitMessage(j_common_ptr cinfo, int level) {
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) JpegErrorExit(cinfo);
}

void JpegOutputMessage(j_common_ptr) {}

// libjpeg calls this while it works, also inside jpeg_start_decompress, where all scans of a
// progressive file are taken in, so the limit stops such a file before a row is delivered.
void JpegProgressMonitor(j_common_ptr cinfo) {
    if (cinfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans)
        JpegErrorExit(cinfo);
}

// Holds only plain data, since a longjmp out of libjpeg skips destructors; C++ work is reached
// through job->prepare, between header and decompression. Returns 1 only when all rows were
// delivered and the decoder finished without an error.
int RunJpegDecode(JpegJob* job) {
    jpeg_decompress_struct cinfo;
    JpegErrorManager errors;
    JpegProgress progress;
    // Zeroed so that jpeg_destroy_decompress finds no memory manager to free if creation itself
    // fails.
    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = JpegErrorExit;
    errors.base.emit_message = JpegEmitMessage;
    errors.base.output_message = JpegOutputMessage;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return 0;
    }
    jpeg_create_decompress(&cinfo);
    // Set after jpeg_create_decompress, which clears the struct apart from its error and client
    // pointers.
    progress.base.progress_monitor = JpegProgressMonitor;
    cinfo.progress = &progress.base;
    cinfo.mem->max_memory_to_use = kMaxDecoderMemory;
    jpeg_mem_src(&cinfo, job->data, static_cast<unsigned long>(job->size));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&cinfo);
        return 0;
    }
    job->width = cinfo.image_width;
    job->height = cinfo.image_height;
    job->colorSpace = cinfo.jpeg_color_space;
    job->adobe = cinfo.saw_Adobe_marker != 0;
    if (!job->prepare(job)) {
        jpeg_destroy_decompress(&cinfo);
        return 0;
    }
    // Must follow jpeg_read_header, which sets a default output space, and precede
    // jpeg_start_decompress, which fixes the conversion.
    cinfo.out_color_space = job->outputSpace;
    jpeg_start_decompress(&cinfo);
    // Last check before libjpeg writes through the row pointers: 100 BGR pixels need 300 bytes,
    // 100 CMYK pixels need 400.
    if (cinfo.output_width != job->width || cinfo.output_height != job->height ||
        cinfo.output_width * unsigned(cinfo.output_components) > job->rowCapacity) {
        jpeg_destroy_decompress(&cinfo);
        return 0;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        // A call may deliver fewer rows than asked for, so the next one resumes at
        // output_scanline; 0 rows counts as failure, otherwise the loop might not end.
        if (jpeg_read_scanlines(&cinfo, job->rows + cinfo.output_scanline,
                                cinfo.output_height - cinfo.output_scanline) == 0) {
            jpeg_destroy_decompress(&cinfo);
            return 0;
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return 1;
}

class JpegDecoder {
  public:
    JpegDecoder(const uint8_t* data, size_t size, CImage& image) : image_(image) {
        std::memset(&job_, 0, sizeof job_);
        job_.data = data;
        job_.size = size;
        job_.prepare = &JpegDecoder::Prepare;
        job_.owner = this;
    }

    bool Run() {
        if (!RunJpegDecode(&job_)) return false;
        if (job_.outputSpace == JCS_CMYK) CmykToBgr();
        return true;
    }

  private:
    // Turns an allocation failure into false, so that no exception passes through the C-style
    // frame that called it.
    static bool Prepare(JpegJob* job) noexcept {
        try {
            return static_cast<JpegDecoder*>(job->owner)->Plan();
        } catch (const std::bad_alloc&) {
            return false;
        }
    }

    bool Plan() {
        if (!picture::AcceptDecodedSize(job_.width, job_.height)) return false;
        const int w = int(job_.width), h = int(job_.height);
        switch (job_.colorSpace) {
            case JCS_GRAYSCALE: {
                if (!image_.Create(w, h, 8)) return false;
                job_.outputSpace = JCS_GRAYSCALE;
                return DirectRows();
            }
            case JCS_CMYK:
            case JCS_YCCK: {
                if (!image_.Create(w, h, 24)) return false;
                // libjpeg turns YCCK into CMYK but not CMYK into RGB, so the four-byte rows go to
                // scratch and CmykToBgr finishes the work after decoding.
                job_.outputSpace = JCS_CMYK;
                PointRowsAtScratch(scratch_, size_t(w) * 4, job_.height, rows_);
                job_.rows = rows_.data();
                job_.rowCapacity = unsigned(w) * 4;
                return true;
            }
            default: {
                if (!image_.Create(w, h, 24)) return false;
                job_.outputSpace = JCS_EXT_BGR;
                return DirectRows();
            }
        }
    }

    bool DirectRows() {
        job_.rowCapacity = unsigned(PointRowsAtPicture(image_, rows_));
        job_.rows = rows_.data();
        return true;
    }

    // Adobe writes CMYK inverted (0 is full ink); others write it plain.
    void CmykToBgr() {
        for (unsigned y = 0; y < job_.height; ++y) {
            const uint8_t* in = rows_[y];
            uint8_t* out = static_cast<uint8_t*>(image_.GetPixelAddress(0, int(y)));
            for (unsigned x = 0; x < job_.width; ++x, in += 4, out += 3) {
                unsigned c = in[0], m = in[1], yellow = in[2], k = in[3];
                if (!job_.adobe) {
                    c = 255 - c;
                    m = 255 - m;
                    yellow = 255 - yellow;
                    k = 255 - k;
                }
                // From here 255 means no ink, so a channel is its value times k over 255, rounded
                // by the 127: c = 128 and k = 128 give (16384 + 127) / 255 = 64.
                out[0] = uint8_t((yellow * k + 127) / 255);
                out[1] = uint8_t((m * k + 127) / 255);
                out[2] = uint8_t((c * k + 127) / 255);
            }
        }
    }

    CImage& image_;
    JpegJob job_;
    std::vector<JSAMPROW> rows_;
    std::vector<uint8_t> scratch_;
};

}  // namespace

bool DecodeJpeg(const uint8_t* data, size_t size, CImage& image) noexcept {
    try {
        JpegDecoder decoder(data, size, image);
        return decoder.Run();
    } catch (const std::bad_alloc&) {
        return false;
    }
}
