/*
 * Carries out GDI-style calls for device contexts, bitmaps and brushes on surfaces in memory, with
 * thin CBitmap and CDC wrappers on top. Calls that draw look up the context's handle and work on
 * the surface of the bitmap selected into it. A context and its bitmap point at each other through
 * bitmap and selectedInto, so creating, selecting and deleting must keep both ends in step. A
 * stock bitmap fills the slot from the start, which is why the drawing calls use dc->bitmap
 * without a null test.
 */
#include "platform/picture/dc.h"

#include <algorithm>
#include <new>
#include <vector>

#include "platform/picture/gdi_objects.h"

using namespace picture;

namespace {

// The part of rect that lies on the surface, or false when none does.
bool ClipToSurface(const Surface& s, const RECT& rect, RECT& out) {
    // Right and bottom are exclusive. On a surface 100 wide, a span from -5 to 20 becomes 0 to 20,
    // and one from 120 to 130 comes out empty and gives false.
    out.left = std::max<int32_t>(rect.left, 0);
    out.top = std::max<int32_t>(rect.top, 0);
    out.right = std::min<int32_t>(rect.right, s.width);
    out.bottom = std::min<int32_t>(rect.bottom, s.height);
    return out.left < out.right && out.top < out.bottom;
}

// Builds one BGRA line as wide as the clipped part and writes it to each row. A rectangle wholly
// off the surface counts as success; a surface without memory or a failed allocation does not.
bool FillSurface(Surface& s, const RECT& rect, COLORREF colour) {
    RECT clip;
    if (!s.memory) return false;
    if (!ClipToSurface(s, rect, clip)) return true;
    const int count = clip.right - clip.left;
    try {
        std::vector<uint8_t> line(size_t(count) * 4);
        for (int i = 0; i < count; ++i) {
            line[size_t(i) * 4 + 0] = GetBValue(colour);
            line[size_t(i) * 4 + 1] = GetGValue(colour);
            line[size_t(i) * 4 + 2] = GetRValue(colour);
            line[size_t(i) * 4 + 3] = 0;  // as GDI leaves it on 32-bit bitmaps
        }
        for (int y = clip.top; y < clip.bottom; ++y) WriteRowBgra(s, y, clip.left, count, line.data());
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void SetGreyTable(Surface& s) {
    const int n = s.TableSize();
    for (int i = 0; i < n; ++i) {
        // Spreads the entries from black to white: 16 entries step by 17. A table with one entry
        // gets black instead of a division by zero.
        const uint8_t v = static_cast<uint8_t>(n > 1 ? i * 255 / (n - 1) : 0);
        s.table[i] = RGBQUAD{v, v, v, 0};
    }
}

}  // namespace

// The reference is only checked for being a live context; nothing is taken from it. The new
// context starts with its own 1x1 monochrome stock bitmap selected.
HDC CreateCompatibleDC(HDC reference) {
    if (reference && !LookUpDc(reference)) return nullptr;
    std::unique_ptr<DeviceContextObject> dc(new (std::nothrow) DeviceContextObject);
    if (!dc) return nullptr;
    HBITMAP stock = CreateBitmapHandle(1, 1, 1, false);
    if (!stock) return nullptr;
    BitmapObject* stockBitmap = LookUpBitmap(stock);
    SetGreyTable(stockBitmap->surface);
    stockBitmap->stock = true;
    // Ownership moves to RegisterObject below, so the links are set through a plain pointer
    // beforehand.
    DeviceContextObject* raw = dc.get();
    raw->stockBitmap = stockBitmap;
    raw->bitmap = stockBitmap;
    stockBitmap->selectedInto = raw;
    void* handle = RegisterObject(std::move(dc));
    // The stock bitmap has a handle of its own and would stay behind if the context could not be
    // registered.
    if (!handle) DestroyObject(stock);
    return static_cast<HDC>(handle);
}

bool DeleteDC(HDC handle) {
    DeviceContextObject* dc = LookUpDc(handle);
    if (!dc) return false;
    // The link is cleared before anything is destroyed, because the selected bitmap may be the
    // stock one. A bitmap of the caller's survives and can be selected elsewhere or deleted.
    if (dc->bitmap) dc->bitmap->selectedInto = nullptr;
    DestroyObject(static_cast<GdiObject*>(dc->stockBitmap));
    DestroyObject(static_cast<GdiObject*>(dc));
    return true;
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
    if (dc && !LookUpDc(dc)) return nullptr;
    // The result has 32 bits per pixel whatever the context's bitmap has.
    return CreateBitmapHandle(width, height, 32, false);
}

HBITMAP CreateDIBSection(int width, int height, int bitsPerPixel, void** bits) {
    if (bits) *bits = nullptr;
    // The negation below would overflow for this one value.
    if (height == INT32_MIN) return nullptr;
    // A negative height asks for top-down rows: -50 makes a picture 50 rows high with its top row
    // first in memory.
    HBITMAP handle = CreateBitmapHandle(width, height < 0 ? -height : height, bitsPerPixel, height < 0);
    if (!handle) return nullptr;
    BitmapObject* bitmap = LookUpBitmap(handle);
    SetGreyTable(bitmap->surface);
    // The caller gets a view of the bitmap's own memory, which ends with the bitmap.
    if (bits) *bits = bitmap->surface.memory.get();
    return handle;
}

// Only bitmaps can be selected; other objects give null. A bitmap may be in one context at a time,
// and a stock bitmap only in its own. The previous bitmap is returned so that the caller can put
// it back.
HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
    DeviceContextObject* dc = LookUpDc(handle);
    BitmapObject* bitmap = LookUpBitmap(object);
    if (!dc || !bitmap) return nullptr;
    if (bitmap->selectedInto && bitmap->selectedInto != dc) return nullptr;
    if (bitmap->stock && bitmap != dc->stockBitmap) return nullptr;
    BitmapObject* previous = dc->bitmap;
    // Cleared before the new link is set, so that selecting the current bitmap again leaves it
    // linked.
    previous->selectedInto = nullptr;
    dc->bitmap = bitmap;
    bitmap->selectedInto = dc;
    return static_cast<GdiObject*>(previous);
}

bool DeleteObject(HGDIOBJ object) {
    if (BitmapObject* bitmap = LookUpBitmap(object)) {
        // Stock bitmaps go with their context in DeleteDC; here the call succeeds without doing
        // anything. A bitmap still selected is refused, since its context would be left pointing
        // at freed memory.
        if (bitmap->stock) return true;
        if (bitmap->selectedInto) return false;
        DestroyObject(static_cast<GdiObject*>(bitmap));
        return true;
    }
    if (LookUpBrush(object)) {
        DestroyObject(object);
        return true;
    }
    return false;
}

int GetObject(HGDIOBJ object, int bufferSize, void* buffer) {
    BitmapObject* bitmap = LookUpBitmap(object);
    if (!bitmap) return 0;
    // A null buffer asks for the size needed; a buffer that is too small gets 0 and is not
    // written.
    if (!buffer) return sizeof(BITMAP);
    if (bufferSize < int(sizeof(BITMAP))) return 0;
    const Surface& s = bitmap->surface;
    BITMAP info{};
    info.bmWidth = s.width;
    // Top-down surfaces report a negative height, matching the sign CreateDIBSection takes.
    info.bmHeight = s.topDown ? -s.height : s.height;
    info.bmWidthBytes = s.stride;
    info.bmPlanes = 1;
    info.bmBitsPixel = static_cast<uint16_t>(s.bitsPerPixel);
    info.bmBits = s.memory.get();
    *static_cast<BITMAP*>(buffer) = info;
    return sizeof(BITMAP);
}

HBITMAP GetCurrentBitmap(HDC handle) {
    DeviceContextObject* dc = LookUpDc(handle);
    return dc ? static_cast<HBITMAP>(static_cast<void*>(static_cast<GdiObject*>(dc->bitmap))) : nullptr;
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    std::unique_ptr<BrushObject> brush(new (std::nothrow) BrushObject(colour & 0x00FFFFFF));
    return static_cast<HBRUSH>(RegisterObject(std::move(brush)));
}

int FillRect(HDC handle, const RECT* rect, HBRUSH brushHandle) {
    DeviceContextObject* dc = LookUpDc(handle);
    BrushObject* brush = LookUpBrush(brushHandle);
    if (!dc || !brush || !rect) return 0;
    return FillSurface(dc->bitmap->surface, *rect, brush->colour) ? 1 : 0;
}

bool FillSolidRect(HDC handle, const RECT& rect, COLORREF colour) {
    DeviceContextObject* dc = LookUpDc(handle);
    return dc && FillSurface(dc->bitmap->surface, rect, colour & 0x00FFFFFF);
}

int SetStretchBltMode(HDC handle, int mode) {
    DeviceContextObject* dc = LookUpDc(handle);
    // 0 stands for failure, and the old mode stays in force.
    if (!dc || mode < BLACKONWHITE || mode > HALFTONE) return 0;
    const int previous = dc->stretchMode;
    dc->stretchMode = mode;
    return previous;
}

int GetStretchBltMode(HDC handle) {
    DeviceContextObject* dc = LookUpDc(handle);
    return dc ? dc->stretchMode : 0;
}

bool BitBlt(HDC target, int x, int y, int width, int height, HDC source, int sx, int sy, uint32_t rop) {
    // Equal source and target sizes make this a copy without scaling.
    return StretchBlt(target, x, y, width, height, source, sx, sy, width, height, rop);
}

bool StretchBlt(HDC target, int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh,
                uint32_t rop) {
    DeviceContextObject* to = LookUpDc(target);
    if (!to) return false;
    // These two need no source, so a null source handle is accepted. Negative extents are put in
    // order first: x 10 with width -4 fills columns 6 to 9.
    if (rop == BLACKNESS || rop == WHITENESS) {
        const RECT rect{std::min(x, x + width), std::min(y, y + height), std::max(x, x + width),
                        std::max(y, y + height)};
        return FillSurface(to->bitmap->surface, rect, rop == BLACKNESS ? 0 : 0xFFFFFF);
    }
    DeviceContextObject* from = LookUpDc(source);
    // Beyond the two fills, plain copying is the only operation supported.
    if (!from || rop != SRCCOPY) return false;
    try {
        StretchSurface(from->bitmap->surface, sx, sy, sw, sh, to->bitmap->surface, x, y, width, height,
                       to->stretchMode);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

COLORREF GetPixel(HDC handle, int x, int y) {
    DeviceContextObject* dc = LookUpDc(handle);
    if (!dc) return CLR_INVALID;
    const Surface& s = dc->bitmap->surface;
    if (x < 0 || y < 0 || x >= s.width || y >= s.height) return CLR_INVALID;
    return ReadPixel(s, x, y);
}

COLORREF SetPixel(HDC handle, int x, int y, COLORREF colour) {
    DeviceContextObject* dc = LookUpDc(handle);
    if (!dc) return CLR_INVALID;
    Surface& s = dc->bitmap->surface;
    if (x < 0 || y < 0 || x >= s.width || y >= s.height) return CLR_INVALID;
    WritePixel(s, x, y, colour & 0x00FFFFFF);
    // Answers the colour as the surface now holds it, which need not equal the one passed in.
    return ReadPixel(s, x, y);
}

// ---- Framework wrappers ----

bool CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    // A wrapper that already holds a handle refuses a new one, since overwriting it would lose the
    // old object.
    if (m_hObject) return false;
    m_hObject = ::CreateCompatibleBitmap(dc ? dc->GetSafeHdc() : nullptr, width, height);
    return m_hObject != nullptr;
}

bool CBitmap::Attach(HBITMAP bitmap) {
    if (m_hObject || !bitmap) return false;
    m_hObject = bitmap;
    return true;
}

HBITMAP CBitmap::Detach() {
    HBITMAP bitmap = m_hObject;
    m_hObject = nullptr;
    return bitmap;
}

bool CBitmap::DeleteObject() {
    if (!m_hObject) return false;
    // Detaching first leaves the wrapper empty whatever the global call answers.
    return ::DeleteObject(Detach());
}

bool CDC::CreateCompatibleDC(CDC* reference) {
    if (m_hDC) return false;
    m_hDC = ::CreateCompatibleDC(reference ? reference->GetSafeHdc() : nullptr);
    return m_hDC != nullptr;
}

bool CDC::DeleteDC() {
    if (!m_hDC) return false;
    // As in CBitmap::DeleteObject, the wrapper gives up its handle before the context is
    // destroyed.
    return ::DeleteDC(Detach());
}

bool CDC::Attach(HDC dc) {
    if (m_hDC || !dc) return false;
    m_hDC = dc;
    return true;
}

HDC CDC::Detach() {
    HDC dc = m_hDC;
    m_hDC = nullptr;
    return dc;
}

HBITMAP CDC::SelectObject(CBitmap* bitmap) {
    if (!bitmap) return nullptr;
    return static_cast<HBITMAP>(::SelectObject(m_hDC, bitmap->GetSafeHandle()));
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF colour) {
    ::FillSolidRect(m_hDC, RECT{x, y, x + cx, y + cy}, colour);
}

bool CDC::BitBlt(int x, int y, int width, int height, CDC* source, int sx, int sy, uint32_t rop) {
    return ::BitBlt(m_hDC, x, y, width, height, source ? source->GetSafeHdc() : nullptr, sx, sy, rop);
}

bool CDC::StretchBlt(int x, int y, int width, int height, CDC* source, int sx, int sy, int sw, int sh,
                     uint32_t rop) {
    return ::StretchBlt(m_hDC, x, y, width, height, source ? source->GetSafeHdc() : nullptr, sx, sy, sw, sh,
                        rop);
}
