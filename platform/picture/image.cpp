/*
 * Implements the picture class: loading, saving, pixel and colour-table access, and drawing. Loads
 * first destroy the current picture, then pass the bytes to the decoder chosen by their first
 * bytes. The pixels live in a bitmap object owned by the handle table; the picture holds the
 * handle plus a borrowed pointer to the surface, so both must be set and cleared together. GetDC
 * and ReleaseDC share one counted device context, while plain copies and alpha drawing work
 * directly on the surfaces.
 */
#include "platform/picture/image.h"

#include <algorithm>
#include <new>
#include <utility>

#include "platform/native_file.h"
#include "platform/paths.h"
#include "platform/picture/codecs.h"
#include "platform/picture/gdi_objects.h"

using picture::Surface;

namespace {

// Larger files are not read at all: no picture within the pixel limit needs them.
constexpr int64_t kMaxFileBytes = int64_t{1} << 30;

bool SameGuid(const GUID& a, const GUID& b) {
    return a == b;
}

}  // namespace

picture::Surface* PictureCodecAccess::SurfaceOf(const CImage& image) noexcept {
    return image.surface_;
}

// The picture must already be created, since its surface is dereferenced unchecked. The pointers
// go stale when the picture is destroyed.
size_t PointRowsAtPicture(CImage& image, std::vector<uint8_t*>& rows) {
    const Surface& surface = *PictureCodecAccess::SurfaceOf(image);
    rows.resize(size_t(surface.height));
    for (size_t y = 0; y < rows.size(); ++y)
        rows[y] = static_cast<uint8_t*>(image.GetPixelAddress(0, int(y)));
    return size_t(surface.stride);
}

void PointRowsAtScratch(std::vector<uint8_t>& scratch, size_t rowBytes, size_t height,
                        std::vector<uint8_t*>& rows) {
    // Sized before any address is taken; resizing `scratch` later could move it and leave `rows`
    // dangling. With rowBytes 300 and height 3 the rows start at offsets 0, 300 and 600.
    scratch.resize(rowBytes * height);
    rows.resize(height);
    for (size_t y = 0; y < height; ++y) rows[y] = scratch.data() + rowBytes * y;
}

CImage::~CImage() {
    Destroy();
}

CImage::CImage(CImage&& other) noexcept {
    *this = std::move(other);
}

CImage& CImage::operator=(CImage&& other) noexcept {
    if (this == &other) return *this;
    // The old bitmap must go before the handle is overwritten, or nothing would be left to delete
    // it by. The taken surface pointer stays valid because the bitmap object itself does not move.
    Destroy();
    bitmap_ = std::exchange(other.bitmap_, nullptr);
    surface_ = std::exchange(other.surface_, nullptr);
    hasAlpha_ = std::exchange(other.hasAlpha_, false);
    tableAlpha_ = std::move(other.tableAlpha_);
    other.tableAlpha_.clear();
    dc_ = std::exchange(other.dc_, nullptr);
    previous_ = std::exchange(other.previous_, nullptr);
    dcUses_ = std::exchange(other.dcUses_, 0);
    return *this;
}

bool CImage::Create(int width, int height, int bitsPerPixel, uint32_t flags) noexcept {
    // An existing picture is never replaced here; the caller has to Destroy it first.
    if (!IsNull()) return false;
    if ((flags & createAlphaChannel) && bitsPerPixel != 32) return false;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(width, height, bitsPerPixel, &bits);
    if (!bitmap) return false;
    bitmap_ = bitmap;
    // Borrowed from the bitmap object in the handle table, so it is valid exactly as long as that
    // bitmap lives.
    surface_ = &picture::LookUpBitmap(bitmap)->surface;
    hasAlpha_ = (flags & createAlphaChannel) != 0;
    tableAlpha_.clear();
    return true;
}

void CImage::Destroy() noexcept {
    // The shared context goes first whatever its use count, so handles from GetDC die with the
    // picture. Selecting the previous bitmap back frees ours, since DeleteObject refuses a bitmap
    // that is still selected.
    if (dc_) {
        ::SelectObject(dc_, previous_);
        ::DeleteDC(dc_);
        dc_ = nullptr;
        previous_ = nullptr;
        dcUses_ = 0;
    }
    if (bitmap_) {
        // A bitmap still selected elsewhere is released from that context first, so the
        // picture's storage never outlives it nor leaks.
        if (picture::BitmapObject* object = picture::LookUpBitmap(bitmap_)) {
            // Putting the context's own stock bitmap in place keeps the rule that a live context
            // has a selected bitmap. The casts go through GdiObject because that base address is
            // the handle value.
            if (picture::DeviceContextObject* holder = object->selectedInto) {
                ::SelectObject(static_cast<HDC>(static_cast<void*>(static_cast<picture::GdiObject*>(holder))),
                               static_cast<picture::GdiObject*>(holder->stockBitmap));
            }
        }
        ::DeleteObject(bitmap_);
    }
    bitmap_ = nullptr;
    surface_ = nullptr;
    hasAlpha_ = false;
    tableAlpha_.clear();
}

HRESULT CImage::Load(const char16_t* windowsPath) noexcept {
    // A string view must not be built from a null pointer, so null becomes an empty path, which is
    // answered with E_INVALIDARG.
    return Load(windowsPath ? std::u16string_view(windowsPath) : std::u16string_view());
}

HRESULT CImage::Load(std::u16string_view windowsPath) noexcept {
    // Done before any check, so a failed load leaves a null picture and not the former one.
    Destroy();
    if (windowsPath.empty()) return E_INVALIDARG;
    try {
        const std::string native = ToNativePath(windowsPath);
        NativeFileStamp stamp;
        if (!StatNativeFile(native, stamp)) return kHresultFileNotFound;
        // Checked from the file's stamp before reading, so an oversized file costs no memory.
        if (stamp.size > kMaxFileBytes) return E_FAIL;
        std::string bytes;
        if (!ReadNativeFile(native, bytes)) return kHresultFileNotFound;
        return Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    } catch (const std::bad_alloc&) {
        Destroy();
        return E_OUTOFMEMORY;
    } catch (...) {
        Destroy();
        return E_FAIL;
    }
}

HRESULT CImage::LoadFromMemory(const void* data, size_t size) noexcept {
    Destroy();
    if (!data || size == 0) return E_INVALIDARG;
    return Decode(static_cast<const uint8_t*>(data), size);
}

// Bypasses Decode because there is no file header to detect a format from. A decoder failure is
// reported as E_FAIL, without the separate too-large code.
HRESULT CImage::LoadFromPackedDib(const void* data, size_t size) noexcept {
    Destroy();
    if (!data || size == 0) return E_INVALIDARG;
    if (DecodePackedDib(static_cast<const uint8_t*>(data), size, *this)) return S_OK;
    Destroy();
    return E_FAIL;
}

namespace {

struct RefusedSize {
    bool refused = false;
    int64_t width = 0;
    int64_t height = 0;
};
// Carries a refused size from AcceptDecodedSize to Decode, because the decoders return only a
// bool. Being per thread, it keeps decodes on different threads from mixing their results.
thread_local RefusedSize refusedSize;

}  // namespace

// A refused 20000 x 10000 is recorded for the caller to report, while 0 x 500 just returns false
// and ends as an ordinary E_FAIL.
bool picture::AcceptDecodedSize(int64_t width, int64_t height) noexcept {
    if (SizeAcceptable(width, height)) return true;
    // Only real sizes count; an empty or negative one is a damaged header.
    if (width > 0 && height > 0) refusedSize = {true, width, height};
    return false;
}

bool CImage::GetRefusedSize(int64_t& width, int64_t& height) const noexcept {
    // Width 0 means that no size was refused; the outputs are then left untouched.
    if (refusedWidth_ <= 0) return false;
    width = refusedWidth_;
    height = refusedHeight_;
    return true;
}

HRESULT CImage::Decode(const uint8_t* data, size_t size) noexcept {
    // Cleared before decoding so that a refusal from an earlier picture cannot be reported for
    // this one.
    refusedSize = {};
    refusedWidth_ = refusedHeight_ = 0;
    bool decoded = false;
    switch (DetectPictureFormat(data, size)) {
        case PictureFormat::Png:
            decoded = DecodePng(data, size, *this);
            break;
        case PictureFormat::Jpeg:
            decoded = DecodeJpeg(data, size, *this);
            break;
        case PictureFormat::Gif:
            decoded = DecodeGif(data, size, *this);
            break;
        case PictureFormat::Tiff:
            decoded = DecodeTiff(data, size, *this);
            break;
        case PictureFormat::Bmp:
            decoded = DecodeBmp(data, size, *this);
            break;
        case PictureFormat::Unknown:
            break;
    }
    // A decoder's true is not enough on its own; the picture must also really have been created.
    if (decoded && !IsNull()) return S_OK;
    Destroy();
    // Destroy does not touch the refused size, so it can be stored afterwards and outlives the
    // discarded picture.
    if (refusedSize.refused) {
        refusedWidth_ = refusedSize.width;
        refusedHeight_ = refusedSize.height;
        return kHresultPictureTooLarge;
    }
    return E_FAIL;
}

HRESULT CImage::Save(const char16_t* windowsPath, const GUID& fileType) const noexcept {
    return Save(windowsPath ? std::u16string_view(windowsPath) : std::u16string_view(), fileType);
}

HRESULT CImage::Save(std::u16string_view windowsPath, const GUID& fileType) const noexcept {
    // GUID_NULL counts as PNG. The type is tested first, so an unsupported one gives E_NOTIMPL
    // even for a null picture.
    if (!SameGuid(fileType, ImageFormatPNG) && !SameGuid(fileType, GUID_NULL)) return E_NOTIMPL;
    if (IsNull() || windowsPath.empty()) return E_INVALIDARG;
    try {
        std::vector<uint8_t> png;
        // Encoding finishes in memory before the file is written, so an encoder error leaves an
        // existing file alone.
        if (!EncodePng(*this, png)) return E_FAIL;
        const std::string native = ToNativePath(windowsPath);
        const std::string_view bytes(reinterpret_cast<const char*>(png.data()), png.size());
        return WriteNativeFileAtomically(native, bytes) ? S_OK : kHresultWriteFault;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT CImage::SaveToMemory(std::vector<uint8_t>& png) const noexcept {
    if (IsNull()) return E_INVALIDARG;
    return EncodePng(*this, png) ? S_OK : E_FAIL;
}

int CImage::GetWidth() const noexcept {
    return surface_ ? surface_->width : 0;
}
int CImage::GetHeight() const noexcept {
    return surface_ ? surface_->height : 0;
}
int CImage::GetBPP() const noexcept {
    return surface_ ? surface_->bitsPerPixel : 0;
}
int CImage::GetPitch() const noexcept {
    return surface_ ? surface_->Pitch() : 0;
}

void* CImage::GetBits() noexcept {
    return surface_ ? surface_->Row(0) : nullptr;
}
const void* CImage::GetBits() const noexcept {
    return surface_ ? surface_->Row(0) : nullptr;
}

void* CImage::GetPixelAddress(int x, int y) noexcept {
    return const_cast<void*>(std::as_const(*this).GetPixelAddress(x, y));
}

// Coordinates are not checked against the picture. Below 8 bits per pixel the result is the byte
// that contains the pixel: at 4 bits, x = 5 gives 20 / 8 = byte 2. At 24 bits, x = 3 gives byte 9.
const void* CImage::GetPixelAddress(int x, int y) const noexcept {
    if (!surface_) return nullptr;
    return surface_->Row(y) + (static_cast<ptrdiff_t>(x) * surface_->bitsPerPixel) / 8;
}

COLORREF CImage::GetPixel(int x, int y) const noexcept {
    if (!surface_ || x < 0 || y < 0 || x >= surface_->width || y >= surface_->height) return CLR_INVALID;
    return picture::ReadPixel(*surface_, x, y);
}

void CImage::SetPixel(int x, int y, COLORREF colour) noexcept {
    if (!surface_ || x < 0 || y < 0 || x >= surface_->width || y >= surface_->height) return;
    // The mask drops the top byte, leaving just the three colour components.
    picture::WritePixel(*surface_, x, y, colour & 0x00FFFFFF);
}

void CImage::SetPixelIndexed(int x, int y, int index) noexcept {
    if (!IsIndexed() || x < 0 || y < 0 || x >= surface_->width || y >= surface_->height) return;
    // Indexes outside the table are ignored, which also keeps the value from spilling into
    // neighbouring pixels.
    if (index < 0 || index >= surface_->TableSize()) return;
    uint8_t* row = surface_->Row(y);
    switch (surface_->bitsPerPixel) {
        case 1: {
            // The leftmost pixel is the highest bit: x = 10 lands in byte 1 with mask 0x80 >> 2 =
            // 0x20.
            const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
            row[x >> 3] = index ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit);
            break;
        }
        case 4:
            // Even x uses the high half of the byte and odd x the low half. For x = 5 and index 3,
            // byte 2 keeps its high half and gets 3 in the low one.
            row[x >> 1] = (x & 1) ? static_cast<uint8_t>((row[x >> 1] & 0xF0) | index)
                                  : static_cast<uint8_t>((row[x >> 1] & 0x0F) | (index << 4));
            break;
        default:
            row[x] = static_cast<uint8_t>(index);
    }
}

bool CImage::IsIndexed() const noexcept {
    return surface_ && surface_->Indexed();
}
int CImage::GetMaxColorTableEntries() const noexcept {
    return surface_ ? surface_->TableSize() : 0;
}

void CImage::GetColorTable(unsigned first, unsigned count, RGBQUAD* entries) const noexcept {
    const unsigned size = static_cast<unsigned>(GetMaxColorTableEntries());
    // A picture without a colour table has size 0, so it returns here for every `first`. The test
    // also keeps `size - first` below from wrapping around.
    if (!entries || first >= size) return;
    std::copy_n(surface_->table.begin() + first, std::min(count, size - first), entries);
}

void CImage::SetColorTable(unsigned first, unsigned count, const RGBQUAD* entries) noexcept {
    const unsigned size = static_cast<unsigned>(GetMaxColorTableEntries());
    if (!entries || first >= size) return;
    // The count is cut at the table's end: with 256 entries, first 250 and count 10 copies 6.
    std::copy_n(entries, std::min(count, size - first), surface_->table.begin() + first);
}

uint8_t CImage::GetColorTableAlpha(unsigned index) const noexcept {
    // An index beyond the stored values is opaque, so an empty tableAlpha_ means the whole table
    // is opaque.
    return index < tableAlpha_.size() ? tableAlpha_[index] : 255;
}

void CImage::SetColorTableAlpha(unsigned first, unsigned count, const uint8_t* alpha) noexcept {
    const unsigned size = static_cast<unsigned>(GetMaxColorTableEntries());
    if (!alpha || first >= size) return;
    try {
        // Built on first use with every entry opaque, so a partial update leaves the others at
        // 255.
        if (tableAlpha_.size() != size) tableAlpha_.assign(size, 255);
    } catch (const std::bad_alloc&) {
        return;
    }
    std::copy_n(alpha, std::min(count, size - first), tableAlpha_.begin() + first);
}

long CImage::GetTransparentColor() const noexcept {
    // Only an alpha of exactly 0 counts, and the lowest such index wins; partly transparent
    // entries are passed over.
    for (size_t i = 0; i < tableAlpha_.size(); ++i)
        if (tableAlpha_[i] == 0) return static_cast<long>(i);
    return -1;
}

// A negative index drops all table alpha. A valid one rewrites the whole table, so partial alpha
// set earlier is lost and that entry alone is transparent. An index past the table changes
// nothing. The former transparent index is returned in each case.
long CImage::SetTransparentColor(long index) noexcept {
    const long previous = GetTransparentColor();
    const long size = GetMaxColorTableEntries();
    if (index < 0) {
        tableAlpha_.clear();
    } else if (index < size) {
        std::vector<uint8_t> alpha(static_cast<size_t>(size), 255);
        alpha[static_cast<size_t>(index)] = 0;
        SetColorTableAlpha(0, static_cast<unsigned>(size), alpha.data());
    }
    return previous;
}

// Calls share one context, and each successful call needs its own ReleaseDC.
HDC CImage::GetDC() const noexcept {
    if (IsNull()) return nullptr;
    if (!dc_) {
        HDC dc = ::CreateCompatibleDC(nullptr);
        if (!dc) return nullptr;
        HGDIOBJ previous = ::SelectObject(dc, bitmap_);
        // Selection fails when the bitmap is already in another context. The members are set only
        // after this point, so a failure leaves no half-made state.
        if (!previous) {
            ::DeleteDC(dc);
            return nullptr;
        }
        dc_ = dc;
        previous_ = previous;
    }
    ++dcUses_;
    return dc_;
}

void CImage::ReleaseDC() const noexcept {
    // After two GetDC calls, the first release takes the count from 2 to 1 and keeps the context;
    // the second reaches 0 and tears it down. Without a context the call does nothing.
    if (!dc_ || --dcUses_ > 0) return;
    ::SelectObject(dc_, previous_);
    ::DeleteDC(dc_);
    dc_ = nullptr;
    previous_ = nullptr;
    dcUses_ = 0;
}

bool CImage::BitBlt(HDC dc, int x, int y, uint32_t rop) const noexcept {
    return StretchBlt(dc, x, y, GetWidth(), GetHeight(), 0, 0, GetWidth(), GetHeight(), rop);
}

bool CImage::StretchBlt(HDC dc, int x, int y, int width, int height, uint32_t rop) const noexcept {
    return StretchBlt(dc, x, y, width, height, 0, 0, GetWidth(), GetHeight(), rop);
}

bool CImage::StretchBlt(HDC dc, const RECT& target, uint32_t rop) const noexcept {
    // Right and bottom are exclusive, so left 10 and right 30 give a width of 20. A reversed
    // rectangle yields a negative size.
    return StretchBlt(dc, target.left, target.top, target.right - target.left, target.bottom - target.top, 0,
                      0, GetWidth(), GetHeight(), rop);
}

bool CImage::StretchBlt(HDC dc, const RECT& target, const RECT& source, uint32_t rop) const noexcept {
    return StretchBlt(dc, target.left, target.top, target.right - target.left, target.bottom - target.top,
                      source.left, source.top, source.right - source.left, source.bottom - source.top, rop);
}

bool CImage::StretchBlt(HDC dc, int x, int y, int width, int height, int sx, int sy, int sw, int sh,
                        uint32_t rop) const noexcept {
    picture::DeviceContextObject* target = picture::LookUpDc(dc);
    if (IsNull() || !target) return false;
    // Other raster operations need a source context, so the shared one is borrowed for the call
    // and given back whatever the outcome.
    if (rop != SRCCOPY) {
        HDC source = GetDC();
        const bool done = ::StretchBlt(dc, x, y, width, height, source, sx, sy, sw, sh, rop);
        ReleaseDC();
        return done;
    }
    // Straight from storage to storage, so a picture may also be drawn while it is selected
    // into the destination context itself.
    try {
        // The stretching mode comes from the destination context, as in the handle-based
        // StretchBlt.
        picture::StretchSurface(*surface_, sx, sy, sw, sh, target->bitmap->surface, x, y, width, height,
                                target->stretchMode);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool CImage::Draw(HDC dc, int x, int y) const noexcept {
    return Draw(dc, x, y, GetWidth(), GetHeight(), 0, 0, GetWidth(), GetHeight());
}

bool CImage::Draw(HDC dc, const RECT& target) const noexcept {
    return Draw(dc, target.left, target.top, target.right - target.left, target.bottom - target.top, 0, 0,
                GetWidth(), GetHeight());
}

bool CImage::Draw(HDC dc, int x, int y, int width, int height, int sx, int sy, int sw,
                  int sh) const noexcept {
    // Without an alpha channel there is nothing to blend, so a plain copy does.
    if (!hasAlpha_) return StretchBlt(dc, x, y, width, height, sx, sy, sw, sh, SRCCOPY);
    picture::DeviceContextObject* target = picture::LookUpDc(dc);
    if (IsNull() || !target) return false;
    Surface& canvas = target->bitmap->surface;
    // The target is cut to the canvas. With x = -10, width 100 and a canvas 60 wide, the visible
    // span is 0 to 60. The min and max also order a negative width: x = 50 and width -20 span 30
    // to 50. The 64-bit sums keep x + width from overflowing.
    const int64_t left = std::max<int64_t>(0, std::min<int64_t>(x, int64_t(x) + width));
    const int64_t right = std::min<int64_t>(canvas.width, std::max<int64_t>(x, int64_t(x) + width));
    const int64_t top = std::max<int64_t>(0, std::min<int64_t>(y, int64_t(y) + height));
    const int64_t bottom = std::min<int64_t>(canvas.height, std::max<int64_t>(y, int64_t(y) + height));
    // Being wholly outside the canvas is success, not an error.
    if (left >= right || top >= bottom) return true;
    try {
        // Stretch the visible part into a scratch picture, then blend it over the destination.
        Surface layer;
        // Sized to the visible part, so a huge stretch costs no more than the canvas. It starts
        // zeroed, so a pixel the stretch leaves unwritten has alpha 0 and does not alter the
        // destination.
        if (!picture::AllocateSurface(layer, int(right - left), int(bottom - top), 32, true)) return false;
        // The full width and height are passed with a shifted origin, so clipping does not change
        // the scale. For x = -10 and left 0 the stretch starts at -10 within the layer.
        picture::StretchSurface(*surface_, sx, sy, sw, sh, layer, int(x - left), int(y - top), width, height,
                                target->stretchMode);
        std::vector<uint8_t> under(size_t(layer.width) * 4);
        for (int row = 0; row < layer.height; ++row) {
            const uint8_t* over = layer.Row(row);
            // The canvas row is converted to BGRA, blended and written back, so the blend itself
            // need not know the canvas depth.
            picture::ReadRowBgra(canvas, int(top) + row, int(left), layer.width, under.data());
            for (int i = 0; i < layer.width; ++i) {
                uint8_t* d = &under[size_t(i) * 4];
                const uint8_t* s = over + size_t(i) * 4;
                const unsigned a = s[3], keep = 255 - a;
                // Source colours are not premultiplied, so they are weighted by alpha here; adding
                // 127 rounds to nearest. With s = 200, a = 128 and d = 100: (25600 + 12700 + 127)
                // / 255 = 150.
                for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((s[c] * a + d[c] * keep + 127) / 255);
                // Coverage adds up: over an opaque pixel, d[3] = 255 gives a + keep = 255, so an
                // opaque canvas stays opaque.
                d[3] = static_cast<uint8_t>(a + (d[3] * keep + 127) / 255);
            }
            picture::WriteRowBgra(canvas, int(top) + row, int(left), layer.width, under.data());
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}
