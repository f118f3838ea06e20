// GIF pictures through giflib: the first frame, placed on the logical screen, as an 8-bit
// picture with the frame's colour table and transparent index.

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "platform/picture/codecs.h"

namespace {

// Decodes the first frame of a GIF held in memory into an 8-bit picture the size of the logical
// screen. DecodeGif opens giflib over a MemoryFile, then walks the records: extensions are drained
// by SkipExtension, which may pick up a transparent index, and the first image descriptor hands
// over to ReadFirstFrame and ends the walk. The read position lives in the MemoryFile on
// DecodeGif's stack, which must outlive the giflib handle; declaring it first ensures that.
struct MemoryFile {
    const uint8_t* data;
    size_t size;
    size_t offset;
};

// Copies at most what is left, so a read across the end returns a short count and one at the end
// returns 0; giflib takes a short count as a read error.
int GifRead(GifFileType* gif, GifByteType* out, int length) {
    MemoryFile* file = static_cast<MemoryFile*>(gif->UserData);
    if (length <= 0 || file->offset >= file->size) return 0;
    const size_t count = std::min(size_t(length), file->size - file->offset);
    std::memcpy(out, file->data + file->offset, count);
    file->offset += count;
    return int(count);
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

bool SkipExtension(GifFileType* gif, int& transparentIndex) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
    // Graphic control: packed flags, delay (2 bytes), transparent index.
    if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4 && (block[1] & 1))
        transparentIndex = block[4];
    // The remaining sub-blocks must be drained to the null that marks the end, or the next record
    // type would be read from the middle of the extension.
    while (block) {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
    }
    return true;
}

bool ReadFirstFrame(GifFileType* gif, int transparentIndex, CImage& image) {
    if (DGifGetImageDesc(gif) == GIF_ERROR) return false;
    const GifImageDesc& desc = gif->Image;
    if (desc.Width <= 0 || desc.Height <= 0 || desc.Left < 0 || desc.Top < 0) return false;
    if (!picture::AcceptDecodedSize(desc.Width, desc.Height)) return false;
    int width = gif->SWidth, height = gif->SHeight;
    if (width <= 0 || height <= 0) {
        width = desc.Left + desc.Width;
        height = desc.Top + desc.Height;
    }
    if (!image.Create(width, height, 8)) return false;

    RGBQUAD table[256] = {};
    // A frame's own table replaces the global one; entries past the map's count stay black, so
    // each 8-bit index has a colour.
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (map && map->Colors) {
        const int count = std::min(map->ColorCount, 256);
        for (int i = 0; i < count; ++i)
            table[i] = RGBQUAD{map->Colors[i].Blue, map->Colors[i].Green, map->Colors[i].Red, 0};
    } else {
        // No table at all: decoders fall back on a grey ramp.
        for (int i = 0; i < 256; ++i) table[i] = RGBQUAD{uint8_t(i), uint8_t(i), uint8_t(i), 0};
    }
    image.SetColorTable(0, 256, table);
    if (transparentIndex >= 0) image.SetTransparentColor(transparentIndex);

    // What the frame leaves uncovered shows the transparent colour, else the background.
    const uint8_t fill =
        uint8_t(transparentIndex >= 0 ? transparentIndex : (gif->SColorMap ? gif->SBackGroundColor : 0));
    for (int y = 0; y < height; ++y) std::memset(image.GetPixelAddress(0, y), fill, size_t(width));

    std::vector<GifPixelType> line(size_t(desc.Width));
    // Columns of the frame that fall on the screen: a 50-wide frame at left 80 on a 100-wide
    // screen gives min(50, 20) = 20, and one starting past the edge gives 0.
    const int visible = std::max(0, std::min(desc.Width, width - desc.Left));
    auto readRow = [&](int row) {
        // Rows below the screen are decoded too, since the compressed stream can only be read in
        // sequence.
        if (DGifGetLine(gif, line.data(), desc.Width) == GIF_ERROR) return false;
        const int y = desc.Top + row;
        if (y < height && visible > 0)
            std::memcpy(static_cast<uint8_t*>(image.GetPixelAddress(desc.Left, y)), line.data(),
                        size_t(visible));
        return true;
    };
    if (desc.Interlace) {
        // Interlaced rows arrive in four passes; for a height of 10 they are 0 and 8, then 4, then
        // 2 and 6, then 1, 3, 5, 7 and 9.
        static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int row = kStart[pass]; row < desc.Height; row += kStep[pass])
                if (!readRow(row)) return false;
    } else {
        for (int row = 0; row < desc.Height; ++row)
            if (!readRow(row)) return false;
    }
    return true;
}

}  // namespace

bool DecodeGif(const uint8_t* data, size_t size, CImage& image) noexcept {
    try {
        MemoryFile file{data, size, 0};
        int error = 0;
        std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&file, GifRead, &error));
        if (!gif) return false;
        int transparentIndex = -1;
        for (;;) {
            GifRecordType type = UNDEFINED_RECORD_TYPE;
            if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) return false;
            switch (type) {
                case EXTENSION_RECORD_TYPE:
                    if (!SkipExtension(gif.get(), transparentIndex)) return false;
                    break;
                case IMAGE_DESC_RECORD_TYPE:
                    return ReadFirstFrame(gif.get(), transparentIndex, image);
                case TERMINATE_RECORD_TYPE:
                    return false;  // no frame at all
                default:
                    return false;
            }
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
}
