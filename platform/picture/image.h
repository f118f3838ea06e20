#pragma once
// CImage: a picture in memory, as the framework's picture class offers it.
//
// A picture is a device-independent bitmap: rows of pixels in the order blue, green, red (and
// alpha for 32 bits per pixel, straight: colour bytes are not multiplied by alpha), stored
// bottom-up unless it was created top-down, addressed through GetBits (the top row) and
// GetPitch (negative for bottom-up). Indexed pictures (1, 4 or 8 bits) have a colour table of
// 2^bpp entries.
//
// Load picks the decoder by the file's first bytes, never by its extension: PNG, JPEG, GIF,
// TIFF and BMP are read. The bit depth it reports:
//   PNG   palette: its index depth (1, 4, 8; 2 reads as 4); grey without alpha: 1, 4, 8 or 16
//         (2 reads as 4; grey is a palette of greys, 16-bit grey is stored 5-5-5);
//         RGB 8 bits per channel: 24; anything with alpha (an alpha channel or a transparency
//         chunk), or RGB of 16 bits per channel: 32. A palette's transparency chunk stays with
//         the palette (GetColorTableAlpha).
//   JPEG  8 for grey (a palette of greys), 24 for colour.
//   GIF   8 (the first frame on its logical screen; the transparent index is kept).
//   BMP   its bit count (2 reads as 4); a 32-bit BMP keeps its alpha bytes only when its header
//         declares an alpha mask, otherwise its alpha bytes are 255.
//   TIFF  bits per sample x samples for palette, grey and RGB of up to 8 bits per sample
//         (2 reads as 4); 32 with extra samples or deeper samples.
// A picture of more than 64 x 2^20 pixels, a truncated file, a file whose header lies about its
// size and any decoder error make the load fail; the picture is then null.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/guid.h"
#include "platform/picture/dc.h"
#include "platform/picture/hresult.h"

// The PNG encoder's format identifier.
inline constexpr GUID ImageFormatPNG{
    0xb96b3caf, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};

struct PictureCodecAccess;
namespace picture {
struct Surface;
}

class CImage {
  public:
    static constexpr uint32_t createAlphaChannel = 0x01;
    // The most pixels (width x height) a picture may have.
    static constexpr int64_t kMaxPixels = KORAX_PICTURE_MAX_PIXELS;

    CImage() noexcept = default;
    ~CImage();
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;
    CImage(CImage&& other) noexcept;
    CImage& operator=(CImage&& other) noexcept;

    // A zeroed picture; a negative height makes it top-down. Indexed pictures get a greyscale
    // table. With createAlphaChannel (32 bits only) the alpha bytes count. False when the
    // picture is not null, for a depth other than 1, 4, 8, 16, 24, 32, or a size out of range.
    bool Create(int width, int height, int bitsPerPixel, uint32_t flags = 0) noexcept;
    void Destroy() noexcept;
    bool IsNull() const noexcept { return bitmap_ == nullptr; }

    // Loads a picture file by its Windows path. Replaces what the picture held; on failure the
    // picture is null. kHresultFileNotFound when the file cannot be read, kHresultPictureTooLarge
    // when its declared size exceeds kMaxPixels (GetRefusedSize tells it), E_FAIL when it does
    // not decode, E_OUTOFMEMORY when memory runs out.
    HRESULT Load(const char16_t* windowsPath) noexcept;
    HRESULT Load(std::u16string_view windowsPath) noexcept;
    // The same from the bytes of a whole file.
    HRESULT LoadFromMemory(const void* data, size_t size) noexcept;
    // A packed DIB as bitmap resources hold it: the info header, its masks and colour table, then
    // the rows (no file header).
    HRESULT LoadFromPackedDib(const void* data, size_t size) noexcept;

    // Writes the picture as PNG whatever the path's extension (GUID_NULL also means PNG; other
    // formats are E_NOTIMPL). 32-bit pictures become RGBA (alpha 255 when the picture has no
    // alpha channel), 24- and 16-bit ones RGB, indexed ones a palette PNG. The file is created
    // or replaced as a whole. Fails for a null picture or when the file cannot be written.
    HRESULT Save(const char16_t* windowsPath, const GUID& fileType = ImageFormatPNG) const noexcept;
    HRESULT Save(std::u16string_view windowsPath, const GUID& fileType = ImageFormatPNG) const noexcept;
    HRESULT SaveToMemory(std::vector<uint8_t>& png) const noexcept;

    // The width and height the file declared when the latest load answered
    // kHresultPictureTooLarge; false otherwise.
    bool GetRefusedSize(int64_t& width, int64_t& height) const noexcept;

    int GetWidth() const noexcept;
    int GetHeight() const noexcept;
    int GetBPP() const noexcept;
    int GetPitch() const noexcept;  // bytes from a row to the one below it
    void* GetBits() noexcept;       // the top row's first byte
    const void* GetBits() const noexcept;
    void* GetPixelAddress(int x, int y) noexcept;
    const void* GetPixelAddress(int x, int y) const noexcept;

    // COLORREF of a pixel (alpha ignored); CLR_INVALID outside the picture or for a null one.
    COLORREF GetPixel(int x, int y) const noexcept;
    // Sets red, green and blue (the nearest table entry when indexed); alpha bytes stay.
    void SetPixel(int x, int y, COLORREF colour) noexcept;
    void SetPixelRGB(int x, int y, uint8_t r, uint8_t g, uint8_t b) noexcept { SetPixel(x, y, RGB(r, g, b)); }
    void SetPixelIndexed(int x, int y, int index) noexcept;

    bool IsIndexed() const noexcept;
    bool IsDIBSection() const noexcept { return !IsNull(); }
    int GetMaxColorTableEntries() const noexcept;
    void GetColorTable(unsigned first, unsigned count, RGBQUAD* entries) const noexcept;
    void SetColorTable(unsigned first, unsigned count, const RGBQUAD* entries) noexcept;
    // Per-entry alpha of the colour table (255 unless the file gave one).
    uint8_t GetColorTableAlpha(unsigned index) const noexcept;
    void SetColorTableAlpha(unsigned first, unsigned count, const uint8_t* alpha) noexcept;
    // The first table entry with alpha 0, or -1.
    long GetTransparentColor() const noexcept;
    // Makes one entry transparent (alpha 0), the others opaque; -1 clears. Returns the previous one.
    long SetTransparentColor(long index) noexcept;

    bool HasAlphaChannel() const noexcept { return hasAlpha_; }
    void SetHasAlphaChannel(bool hasAlpha) noexcept { hasAlpha_ = hasAlpha && GetBPP() == 32; }

    operator HBITMAP() const noexcept { return bitmap_; }
    // A memory context with the picture selected, shared by nested calls; ReleaseDC once each.
    HDC GetDC() const noexcept;
    void ReleaseDC() const noexcept;

    // Copies (stretching with the destination's mode) without alpha blending.
    bool BitBlt(HDC dc, int x, int y, uint32_t rop = SRCCOPY) const noexcept;
    bool StretchBlt(HDC dc, int x, int y, int width, int height, uint32_t rop = SRCCOPY) const noexcept;
    bool StretchBlt(HDC dc, const RECT& target, uint32_t rop = SRCCOPY) const noexcept;
    bool StretchBlt(HDC dc, const RECT& target, const RECT& source, uint32_t rop = SRCCOPY) const noexcept;
    bool StretchBlt(HDC dc, int x, int y, int width, int height, int sx, int sy, int sw, int sh,
                    uint32_t rop = SRCCOPY) const noexcept;
    // Draws: a picture with an alpha channel is blended over the destination (straight alpha),
    // any other is copied.
    bool Draw(HDC dc, int x, int y) const noexcept;
    bool Draw(HDC dc, const RECT& target) const noexcept;
    bool Draw(HDC dc, int x, int y, int width, int height, int sx, int sy, int sw, int sh) const noexcept;

  private:
    friend struct PictureCodecAccess;
    HRESULT Decode(const uint8_t* data, size_t size) noexcept;

    HBITMAP bitmap_ = nullptr;
    picture::Surface* surface_ = nullptr;  // the storage behind bitmap_
    bool hasAlpha_ = false;
    std::vector<uint8_t> tableAlpha_;  // empty: every entry opaque
    mutable HDC dc_ = nullptr;
    mutable HGDIOBJ previous_ = nullptr;
    mutable int dcUses_ = 0;
    int64_t refusedWidth_ = 0;  // of the latest load refused for its size
    int64_t refusedHeight_ = 0;
};
