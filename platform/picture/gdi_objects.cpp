/*
 * Keeps registered graphics objects in one mutex-guarded table keyed by object address, and that
 * address is the handle value callers hold. RegisterObject moves ownership into the table, LookUp
 * lends a pointer once the handle and its kind match, and DestroyObject takes the object out
 * again. The lock covers the table and not the objects, so a borrowed pointer is good only until
 * its handle is destroyed.
 */
#include "platform/picture/gdi_objects.h"

#include <cstdlib>
#include <mutex>
#include <new>
#include <unordered_map>

namespace picture {
namespace {

struct HandleTable {
    std::mutex lock;
    std::unordered_map<const void*, std::unique_ptr<GdiObject>> live;
};

HandleTable& Table() {
    // Never destroyed: handles may still be released from other objects' destructors at exit.
    static HandleTable* table = new HandleTable;
    return *table;
}

}  // namespace

void* RegisterObject(std::unique_ptr<GdiObject> object) noexcept {
    if (!object) return nullptr;
    try {
        HandleTable& table = Table();
        std::lock_guard guard(table.lock);
        // Read before the move empties `object`. It is the GdiObject base address, so code turning
        // an object pointer into a handle must cast to GdiObject first.
        void* handle = object.get();
        table.live.emplace(handle, std::move(object));
        return handle;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// The kind check is what makes the static_casts in LookUpBitmap, LookUpDc and LookUpBrush valid.
GdiObject* LookUp(const void* handle, GdiKind kind) noexcept {
    if (!handle) return nullptr;
    HandleTable& table = Table();
    std::lock_guard guard(table.lock);
    auto found = table.live.find(handle);
    if (found == table.live.end() || found->second->kind != kind) return nullptr;
    return found->second.get();
}

void DestroyObject(const void* handle) noexcept {
    // Declared outside the locked block, so the destructor runs after the mutex is released.
    std::unique_ptr<GdiObject> doomed;
    {
        HandleTable& table = Table();
        std::lock_guard guard(table.lock);
        auto found = table.live.find(handle);
        if (found == table.live.end()) return;
        doomed = std::move(found->second);
        table.live.erase(found);
    }
}

bool AllocateSurface(Surface& surface, int width, int height, int bitsPerPixel, bool topDown) noexcept {
    switch (bitsPerPixel) {
        case 1:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            break;
        default:
            return false;
    }
    if (!SizeAcceptable(width, height)) return false;
    const int64_t stride = DibStride(width, bitsPerPixel);
    const size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(height);
    std::unique_ptr<uint8_t[], FreeRows> memory(static_cast<uint8_t*>(std::calloc(bytes, 1)));
    if (!memory) return false;
    // Nothing in `surface` changes until the depth, size and allocation have all succeeded.
    surface.width = width;
    surface.height = height;
    surface.bitsPerPixel = bitsPerPixel;
    surface.topDown = topDown;
    surface.stride = static_cast<int>(stride);
    surface.memory = std::move(memory);
    surface.table = {};
    // Five bits per mask: bits 10-14, 5-9 and 0-4.
    surface.masks[0] = 0x7C00;
    surface.masks[1] = 0x03E0;
    surface.masks[2] = 0x001F;
    return true;
}

HBITMAP CreateBitmapHandle(int width, int height, int bitsPerPixel, bool topDown) noexcept {
    std::unique_ptr<BitmapObject> bitmap(new (std::nothrow) BitmapObject);
    if (!bitmap || !AllocateSurface(bitmap->surface, width, height, bitsPerPixel, topDown)) return nullptr;
    return static_cast<HBITMAP>(RegisterObject(std::move(bitmap)));
}

}  // namespace picture
