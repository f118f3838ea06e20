#pragma once
// The objects behind device-context, bitmap and brush handles, and the table of live handles.
// Internal to platform/picture.

#include <memory>

#include "platform/picture/dc.h"
#include "platform/picture/surface.h"

namespace picture {

enum class GdiKind { Bitmap, Brush, DeviceContext };

struct GdiObject {
    explicit GdiObject(GdiKind k) : kind(k) {}
    virtual ~GdiObject() = default;
    const GdiKind kind;
};

struct BitmapObject final : GdiObject {
    BitmapObject() : GdiObject(GdiKind::Bitmap) {}
    Surface surface;
    struct DeviceContextObject* selectedInto = nullptr;
    bool stock = false;  // a context's own 1 x 1 bitmap: DeleteObject leaves it alone
};

struct BrushObject final : GdiObject {
    explicit BrushObject(COLORREF c) : GdiObject(GdiKind::Brush), colour(c) {}
    COLORREF colour;
};

struct DeviceContextObject final : GdiObject {
    DeviceContextObject() : GdiObject(GdiKind::DeviceContext) {}
    BitmapObject* stockBitmap = nullptr;  // registered; 1 x 1 monochrome, destroyed with the context
    BitmapObject* bitmap = nullptr;       // the selected one, never null for a live context
    int stretchMode = BLACKONWHITE;
};

// Registers a new object and returns its handle value; null when memory runs out.
void* RegisterObject(std::unique_ptr<GdiObject> object) noexcept;
// The live object of that kind behind a handle, or null.
GdiObject* LookUp(const void* handle, GdiKind kind) noexcept;
// Removes and destroys a registered object.
void DestroyObject(const void* handle) noexcept;

inline BitmapObject* LookUpBitmap(const void* h) noexcept {
    return static_cast<BitmapObject*>(LookUp(h, GdiKind::Bitmap));
}
inline DeviceContextObject* LookUpDc(const void* h) noexcept {
    return static_cast<DeviceContextObject*>(LookUp(h, GdiKind::DeviceContext));
}
inline BrushObject* LookUpBrush(const void* h) noexcept {
    return static_cast<BrushObject*>(LookUp(h, GdiKind::Brush));
}

// Creates a bitmap object around a freshly allocated surface; null on failure.
HBITMAP CreateBitmapHandle(int width, int height, int bitsPerPixel, bool topDown) noexcept;

}  // namespace picture
