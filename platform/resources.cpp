/*
 * Keeps a process-wide registry of resource bytes, keyed by module handle and then by type and id,
 * and turns those bytes into bitmaps and cursors on request. Registration copies a table in;
 * lookups go through FindTable, which falls back to a module registered for the same file. Bitmaps
 * are decoded afresh at each load, while a cursor is decoded once and then shared by handle until
 * its module is unregistered. Functions that touch the registry hold its mutex while they do so,
 * and the helpers that take a registry argument expect the caller to hold it.
 */
#include "platform/resources.h"

#include <cstring>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/picture/image.h"
#include "platform/resource_cursor.h"

namespace {

using ResourceKey = std::pair<ResourceType, int>;

struct ModuleResources {
    CString fileName;  // the module's file when its table was registered
    std::map<ResourceKey, std::vector<uint8_t>> entries;
};

// A decoded cursor with its own pixels, so that reading its shape does not go back to the resource
// bytes. Owner and id together are what LoadCursor matches to hand out the same handle again.
struct LoadedCursor {
    HMODULE owner;  // the module whose table the cursor came from
    int id;
    CursorShape shape;
};

struct ResourceRegistry {
    std::recursive_mutex mutex;
    std::map<HMODULE, ModuleResources> modules;
    std::map<HCURSOR, LoadedCursor> cursors;
    uintptr_t nextCursor = 0x20000;  // handle values only; never dereferenced
};

// Built at the first call, so a module may register from a static initialiser without depending on
// the order of initialisation.
ResourceRegistry& Registry() {
    static ResourceRegistry registry;
    return registry;
}

// The module whose table serves lookups for `module`: its own, else one registered for the same
// file. Call with the registry locked.
std::map<HMODULE, ModuleResources>::iterator FindTable(ResourceRegistry& registry, HMODULE module) {
    // Leaving before the file name is asked for keeps the null handle from matching a table by the
    // executable's name.
    if (!module) return registry.modules.end();
    auto own = registry.modules.find(module);
    if (own != registry.modules.end()) return own;
    const CString fileName = GetModuleFileName(module);
    if (fileName.IsEmpty()) return registry.modules.end();
    for (auto it = registry.modules.begin(); it != registry.modules.end(); ++it) {
        if (!it->second.fileName.IsEmpty() && it->second.fileName.CompareNoCase(fileName.View()) == 0)
            return it;
    }
    return registry.modules.end();
}

const LoadedCursor* LookUpCursor(ResourceRegistry& registry, HCURSOR cursor) {
    auto found = registry.cursors.find(cursor);
    return found == registry.cursors.end() ? nullptr : &found->second;
}

// Writes one bit of a bottom-up 1-bit bitmap; `row` counts from the top.
void SetMaskBit(uint8_t* bits, int stride, int rows, int row, int x) {
    // The leftmost pixel is the highest bit of its byte. With stride 4, 64 rows, row 0 and x 10,
    // this sets 0x20 in byte 63 * 4 + 1 = 253. Bits are only ever set, so the bitmap has to start
    // out zeroed.
    bits[static_cast<size_t>(rows - 1 - row) * stride + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
}

HBITMAP MakeMonochromeMask(const CursorShape& shape) {
    void* bits = nullptr;
    // Both masks share one bitmap: for a cursor 32 high it has 64 rows, with AND row y at y and
    // XOR row y at 32 + y.
    const int rows = shape.height * 2;
    HBITMAP mask = CreateDIBSection(shape.width, rows, 1, &bits);
    if (!mask) return nullptr;
    BITMAP info{};
    // The stride is read back because 1-bit rows are padded and cannot be computed as width / 8.
    GetObject(mask, sizeof info, &info);
    auto* out = static_cast<uint8_t*>(bits);
    for (int y = 0; y < shape.height; ++y) {
        for (int x = 0; x < shape.width; ++x) {
            const size_t at = static_cast<size_t>(y) * shape.width + x;
            if (shape.andMask[at]) SetMaskBit(out, info.bmWidthBytes, rows, y, x);
            const RGBQUAD& c = shape.colour[at];
            // One bit has to stand for the whole pixel, so a pixel with any non-zero channel
            // becomes 1.
            if (c.rgbRed | c.rgbGreen | c.rgbBlue)
                SetMaskBit(out, info.bmWidthBytes, rows, shape.height + y, x);
        }
    }
    return mask;
}

bool MakeColourBitmaps(const CursorShape& shape, HBITMAP& mask, HBITMAP& colour) {
    void* maskBits = nullptr;
    void* colourBits = nullptr;
    mask = CreateDIBSection(shape.width, shape.height, 1, &maskBits);
    colour = CreateDIBSection(shape.width, shape.height, 32, &colourBits);
    // Either bitmap may have failed alone, so the other is deleted here; after false the caller
    // has nothing to free.
    if (!mask || !colour) {
        if (mask) DeleteObject(mask);
        if (colour) DeleteObject(colour);
        mask = colour = nullptr;
        return false;
    }
    BITMAP maskInfo{};
    GetObject(mask, sizeof maskInfo, &maskInfo);
    auto* maskOut = static_cast<uint8_t*>(maskBits);
    auto* colourOut = static_cast<uint8_t*>(colourBits);
    for (int y = 0; y < shape.height; ++y) {
        for (int x = 0; x < shape.width; ++x) {
            const size_t at = static_cast<size_t>(y) * shape.width + x;
            if (shape.andMask[at]) SetMaskBit(maskOut, maskInfo.bmWidthBytes, shape.height, y, x);
            // The shape is top-down and the bitmap bottom-up, so row 0 of 32 goes to storage row
            // 31. Rows of 32-bit pixels need no padding, and copying 4 bytes keeps the alpha in
            // the reserved byte.
            const size_t storageRow = static_cast<size_t>(shape.height - 1 - y);
            std::memcpy(colourOut + (storageRow * shape.width + x) * 4, &shape.colour[at], 4);
        }
    }
    return true;
}

}  // namespace

bool RegisterModuleResources(HMODULE module, const ResourceTable& table) {
    if (!module) return false;
    for (const ResourceEntry& entry : table) {
        // The whole table is checked before the registry is touched, so a bad entry cannot leave
        // half a table registered.
        if (entry.size > 0 && !entry.data) return false;
    }
    ResourceRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    ModuleResources& resources = registry.modules[module];
    resources.fileName = GetModuleFileName(module);
    for (const ResourceEntry& entry : table) {
        // Only the entry with this key is rewritten. Map nodes do not move, so spans handed out
        // for other resources stay valid.
        resources.entries[{entry.type, entry.id}].assign(entry.data, entry.data + entry.size);
    }
    return true;
}

void UnregisterModuleResources(HMODULE module) {
    ResourceRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    registry.modules.erase(module);
    // The owner is the module whose table served the cursor, so cursors loaded through another
    // handle of the same file go too.
    std::erase_if(registry.cursors, [module](const auto& cursor) { return cursor.second.owner == module; });
}

std::optional<std::span<const uint8_t>> FindResource(HMODULE module, ResourceType type, int id) {
    ResourceRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    auto table = FindTable(registry, module);
    if (table == registry.modules.end()) return std::nullopt;
    auto found = table->second.entries.find({type, id});
    if (found == table->second.entries.end()) return std::nullopt;
    return std::span<const uint8_t>(found->second);
}

HINSTANCE AfxFindResourceHandle(int, ResourceType) {
    return AfxGetResourceHandle();
}

bool LoadDibResource(HINSTANCE module, int id, CImage& picture) {
    // Emptied first, so that a missing resource does not leave an earlier picture behind.
    picture.Destroy();
    const auto bytes = FindResource(module, ResourceType::Bitmap, id);
    if (!bytes) return false;
    return picture.LoadFromPackedDib(bytes->data(), bytes->size()) == S_OK;
}

HBITMAP LoadBitmap(HINSTANCE module, int id) {
    CImage picture;
    if (!LoadDibResource(module, id, picture)) return nullptr;
    HBITMAP bitmap = CreateCompatibleBitmap(nullptr, picture.GetWidth(), picture.GetHeight());
    if (!bitmap) return nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = dc ? SelectObject(dc, bitmap) : nullptr;
    // The copy into a compatible bitmap is what turns the resource's own depth into the screen's.
    const bool copied = previous && picture.BitBlt(dc, 0, 0, SRCCOPY);
    // The bitmap must be out of the device context before it is deleted or given to the caller.
    if (previous) SelectObject(dc, previous);
    if (dc) DeleteDC(dc);
    if (!copied) {
        DeleteObject(bitmap);
        return nullptr;
    }
    return bitmap;
}

HCURSOR LoadCursor(HINSTANCE module, int id) {
    ResourceRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    auto table = FindTable(registry, module);
    if (table == registry.modules.end()) return nullptr;
    const HMODULE owner = table->first;
    // The search uses the owner, not the handle passed in, so two handles of one file share a
    // cursor.
    for (const auto& [handle, cursor] : registry.cursors) {
        if (cursor.owner == owner && cursor.id == id) return handle;
    }
    auto found = table->second.entries.find({ResourceType::Cursor, id});
    if (found == table->second.entries.end()) return nullptr;
    std::optional<CursorShape> shape = resources::ParseCursorFile(found->second);
    if (!shape) return nullptr;
    auto handle = reinterpret_cast<HCURSOR>(registry.nextCursor);
    // The counter only moves forward, so the handle of a dropped cursor is not given to a later
    // one.
    registry.nextCursor += 0x10;
    registry.cursors.emplace(handle, LoadedCursor{owner, id, std::move(*shape)});
    return handle;
}

bool GetCursorShape(HCURSOR cursor, CursorShape& shape) {
    ResourceRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    const LoadedCursor* loaded = LookUpCursor(registry, cursor);
    if (!loaded) return false;
    // Copied under the lock, so the caller's shape outlives the module's resources.
    shape = loaded->shape;
    return true;
}

bool GetIconInfo(HCURSOR cursor, ICONINFO* info) {
    if (!info) return false;
    CursorShape shape;
    if (!GetCursorShape(cursor, shape)) return false;
    // Results gather in a local, and *info is written only once the bitmaps exist.
    ICONINFO result{false, static_cast<uint32_t>(shape.hotSpot.x), static_cast<uint32_t>(shape.hotSpot.y),
                    nullptr, nullptr};
    if (shape.monochrome) {
        result.hbmMask = MakeMonochromeMask(shape);
        if (!result.hbmMask) return false;
    } else if (!MakeColourBitmaps(shape, result.hbmMask, result.hbmColor)) {
        return false;
    }
    *info = result;
    return true;
}
