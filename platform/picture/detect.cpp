/*
 * Classifies picture data by its leading magic bytes alone, so a match says nothing about whether
 * the rest can be decoded.
 */
#include <cstring>

#include "platform/picture/codecs.h"

PictureFormat DetectPictureFormat(const uint8_t* data, size_t size) noexcept {
    auto starts = [&](const char* magic, size_t length) {
        // The length test comes first, so a short or empty buffer is never read past its end.
        return size >= length && std::memcmp(data, magic, length) == 0;
    };
    if (starts("\x89PNG\r\n\x1A\n", 8)) return PictureFormat::Png;
    if (starts("\xFF\xD8\xFF", 3)) return PictureFormat::Jpeg;
    if (starts("GIF87a", 6) || starts("GIF89a", 6)) return PictureFormat::Gif;
    if (starts("II*\0", 4) || starts("MM\0*", 4) || starts("II+\0", 4) || starts("MM\0+", 4))
        return PictureFormat::Tiff;
    if (starts("BM", 2)) return PictureFormat::Bmp;
    return PictureFormat::Unknown;
}
