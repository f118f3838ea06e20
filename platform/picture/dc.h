#pragma once
// Device contexts, bitmaps and brushes, in the shape the platform's graphics interface has.
//
// Every bitmap here is a device-independent bitmap held in memory. A memory device context
// draws into the bitmap selected into it; a new one holds a 1 x 1 monochrome stock bitmap, as
// on Windows. Handles are checked: a stale or foreign handle makes a call fail, never crash.
// Calls are meant for one thread (the user-interface thread) but the handle table is locked.

#include <cstdint>

#include "platform/environment.h"

// The most pixels (width x height) a picture may have. A build may set a lower limit: the fuzz
// build does, so that a header claiming a huge picture costs a run milliseconds rather than the
// whole picture's memory, while the code that refuses it runs just the same.
#ifndef KORAX_PICTURE_MAX_PIXELS
#define KORAX_PICTURE_MAX_PIXELS (int64_t{64} * 1024 * 1024)
#endif

using COLORREF = uint32_t;  // 0x00BBGGRR

#ifndef RGB
#define RGB(r, g, b) \
    ((COLORREF)(((uint32_t)(uint8_t)(r)) | ((uint32_t)(uint8_t)(g) << 8) | ((uint32_t)(uint8_t)(b) << 16)))
#endif
#ifndef GetRValue
#define GetRValue(rgb) ((uint8_t)((rgb)&0xFF))
#define GetGValue(rgb) ((uint8_t)(((rgb) >> 8) & 0xFF))
#define GetBValue(rgb) ((uint8_t)(((rgb) >> 16) & 0xFF))
#endif

inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

struct RGBQUAD {
    uint8_t rgbBlue;
    uint8_t rgbGreen;
    uint8_t rgbRed;
    uint8_t rgbReserved;
};
static_assert(sizeof(RGBQUAD) == 4);

using HGDIOBJ = void*;
using HDC = struct HDC__*;
using HBITMAP = struct HBITMAP__*;
using HBRUSH = struct HBRUSH__*;

// GetObject's answer for a bitmap. bmBits points at the storage of every bitmap here (on
// Windows only DIB sections have it); bmHeight is negative for a top-down bitmap.
struct BITMAP {
    int32_t bmType;
    int32_t bmWidth;
    int32_t bmHeight;
    int32_t bmWidthBytes;
    uint16_t bmPlanes;
    uint16_t bmBitsPixel;
    void* bmBits;
};

// Stretching modes.
inline constexpr int BLACKONWHITE = 1;
inline constexpr int WHITEONBLACK = 2;
inline constexpr int COLORONCOLOR = 3;
inline constexpr int HALFTONE = 4;

// Raster operations understood by BitBlt and StretchBlt.
inline constexpr uint32_t SRCCOPY = 0x00CC0020;
inline constexpr uint32_t BLACKNESS = 0x00000042;
inline constexpr uint32_t WHITENESS = 0x00FF0062;

// A memory device context compatible with `reference` (null: with the screen). Null when
// `reference` is not a live device context.
HDC CreateCompatibleDC(HDC reference);
// Deletes the context; the bitmap selected into it is released (not deleted).
bool DeleteDC(HDC dc);

// A 32-bit bitmap of width x height, filled with black. Null for sizes below 1 or beyond the
// platform's picture limit, or when `dc` is neither null nor live. (On Windows a bitmap
// compatible with a fresh memory context is monochrome; here it always has the screen's 32 bits.)
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// A zeroed DIB section of 1, 4, 8, 16, 24 or 32 bits per pixel; a negative height is top-down.
// Indexed bitmaps get a greyscale table. `bits`, when given, receives the storage.
HBITMAP CreateDIBSection(int width, int height, int bitsPerPixel, void** bits);

// Selects a bitmap or brush and returns the one it replaces; null when either handle is not
// live or the bitmap is already selected into another context.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Deletes a bitmap or brush. False for a bitmap still selected into a context.
bool DeleteObject(HGDIOBJ object);
// Copies the BITMAP description of a bitmap into buffer; returns the bytes written (0 on failure).
int GetObject(HGDIOBJ object, int bufferSize, void* buffer);
// The bitmap selected into a context (the stock bitmap when none was).
HBITMAP GetCurrentBitmap(HDC dc);

HBRUSH CreateSolidBrush(COLORREF colour);
// Fills the rectangle (right and bottom exclusive, clipped to the bitmap); returns nonzero on success.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
// CDC::FillSolidRect: fills with a colour without a brush object.
bool FillSolidRect(HDC dc, const RECT& rect, COLORREF colour);

// Returns the previous mode, 0 on failure. New contexts start at BLACKONWHITE.
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);

// Copies (and with StretchBlt scales) a rectangle between the bitmaps selected into two
// contexts, with the destination's stretching mode; see HALFTONE above. A 32-bit source keeps
// its alpha bytes on a 32-bit destination; other sources give alpha 255.
bool BitBlt(HDC target, int x, int y, int width, int height, HDC source, int sx, int sy, uint32_t rop);
bool StretchBlt(HDC target, int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh,
                uint32_t rop);

// The colour of one pixel of the selected bitmap; CLR_INVALID outside it.
COLORREF GetPixel(HDC dc, int x, int y);
// Sets one pixel (a 32-bit pixel keeps its alpha byte); returns the colour set or CLR_INVALID.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);

// The framework's wrappers. Each owns the handle it holds (created or attached) and deletes it
// when destroyed; Detach hands it back.
class CBitmap {
  public:
    CBitmap() = default;
    ~CBitmap() { DeleteObject(); }
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    bool CreateCompatibleBitmap(class CDC* dc, int width, int height);
    bool Attach(HBITMAP bitmap);
    HBITMAP Detach();
    bool DeleteObject();
    HBITMAP GetSafeHandle() const { return m_hObject; }
    operator HBITMAP() const { return m_hObject; }
    int GetBitmap(BITMAP* info) const { return ::GetObject(m_hObject, sizeof(BITMAP), info); }

  private:
    HBITMAP m_hObject = nullptr;
};

class CDC {
  public:
    CDC() = default;
    ~CDC() { DeleteDC(); }
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    bool CreateCompatibleDC(CDC* reference);
    bool DeleteDC();
    bool Attach(HDC dc);
    HDC Detach();
    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }

    // Returns the previous bitmap's handle (as the framework's temporary object would carry it).
    HBITMAP SelectObject(CBitmap* bitmap);
    HGDIOBJ SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
    void FillSolidRect(const RECT& rect, COLORREF colour) { ::FillSolidRect(m_hDC, rect, colour); }
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF colour);
    int SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }
    int GetStretchBltMode() const { return ::GetStretchBltMode(m_hDC); }
    bool BitBlt(int x, int y, int width, int height, CDC* source, int sx, int sy, uint32_t rop);
    bool StretchBlt(int x, int y, int width, int height, CDC* source, int sx, int sy, int sw, int sh,
                    uint32_t rop);
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    COLORREF GetPixel(POINT point) const { return ::GetPixel(m_hDC, point.x, point.y); }
    COLORREF SetPixel(int x, int y, COLORREF colour) { return ::SetPixel(m_hDC, x, y, colour); }

  private:
    HDC m_hDC = nullptr;
};
