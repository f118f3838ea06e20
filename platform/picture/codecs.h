#pragma once
// The decoders and the PNG encoder behind CImage. Internal to platform/picture.
//
// Each decoder fills a null picture from a whole file in memory and returns false for anything
// it cannot decode completely (the picture is then destroyed by the caller). Decoders never
// throw and never let a C library's longjmp cross a C++ frame.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/picture/image.h"
#include "platform/picture/surface.h"

enum class PictureFormat { Unknown, Png, Jpeg, Gif, Tiff, Bmp };

// By the first bytes of the file.
PictureFormat DetectPictureFormat(const uint8_t* data, size_t size) noexcept;

bool DecodePng(const uint8_t* data, size_t size, CImage& image) noexcept;
bool DecodeJpeg(const uint8_t* data, size_t size, CImage& image) noexcept;
bool DecodeGif(const uint8_t* data, size_t size, CImage& image) noexcept;
bool DecodeTiff(const uint8_t* data, size_t size, CImage& image) noexcept;
bool DecodeBmp(const uint8_t* data, size_t size, CImage& image) noexcept;
// A DIB without its file header (bitmap resources).
bool DecodePackedDib(const uint8_t* data, size_t size, CImage& image) noexcept;

// Encodes the picture as PNG (see CImage::Save). False for a null picture or on an encoder error.
bool EncodePng(const CImage& image, std::vector<uint8_t>& png) noexcept;

struct PictureCodecAccess {
    static picture::Surface* SurfaceOf(const CImage& image) noexcept;
};

// Row pointers for a C decoder that writes whole rows, top row first. Into the picture's own rows
// (answers the bytes each row can take, its stride), or into `scratch` made height rows of
// rowBytes. May throw std::bad_alloc.
size_t PointRowsAtPicture(CImage& image, std::vector<uint8_t*>& rows);
void PointRowsAtScratch(std::vector<uint8_t>& scratch, size_t rowBytes, size_t height,
                        std::vector<uint8_t*>& rows);
