// Any bytes as the plug-in's resources: a cursor file (.cur) and a bitmap (packed DIB), found
// through a module's resource table and loaded the way the plug-in loads them, then read back.

#include <cstddef>
#include <cstdint>

#include "platform/picture/image.h"
#include "platform/resource_cursor.h"
#include "platform/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)resources::ParseCursorFile({data, size}, 32);
    (void)resources::ParseCursorFile({data, size}, 16);

    static int moduleTag;
    const HMODULE module = reinterpret_cast<HMODULE>(&moduleTag);
    const ResourceEntry entries[] = {{ResourceType::Cursor, 3058, data, size},
                                     {ResourceType::Bitmap, 3056, data, size}};
    if (!RegisterModuleResources(module, entries)) return 0;
    if (HCURSOR cursor = LoadCursor(module, 3058)) {
        ICONINFO info{};
        if (GetIconInfo(cursor, &info)) {
            DeleteObject(info.hbmMask);
            if (info.hbmColor) DeleteObject(info.hbmColor);
        }
        CursorShape shape;
        (void)GetCursorShape(cursor, shape);
    }
    if (HBITMAP bitmap = LoadBitmap(module, 3056)) DeleteObject(bitmap);
    CImage picture;
    if (LoadDibResource(module, 3056, picture)) {
        volatile COLORREF sink =
            picture.GetPixel(0, 0) ^ picture.GetPixel(picture.GetWidth() - 1, picture.GetHeight() - 1);
        (void)sink;
    }
    UnregisterModuleResources(module);
    return 0;
}
