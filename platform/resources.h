#pragma once
// Resources a module carries: bitmaps, cursors and dialog templates, found by type and numeric id.
//
// A module's resources are registered as a table for its module handle (the module does so at
// attach). The table's bytes are copied, so a table may come from a module that is unloaded
// later; UnregisterModuleResources drops them and every cursor loaded from them.
//
// Lookups take a module handle, as the platform's resource calls do. A module whose own handle
// has no table but whose file name is that of a module with one (the same file registered twice)
// finds that table; the null handle (the executable) never has resources. Code that loads "the
// program's own" resources asks AfxFindResourceHandle, which answers the current resource handle:
// while the host's handle is current, the plug-in's resources are not found, as on Windows.
//
// Bitmap resources hold a packed DIB (a .bmp file without its 14-byte file header). Cursor
// resources hold a whole .cur file: the cursor directory and its images (DIBs with the AND mask
// after the colour rows, or PNG). Dialog resources hold the template in its binary form
// (platform/ui/dialog_template.h).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/environment.h"
#include "platform/picture/dc.h"

class CImage;

// The platform's numbers of the resource types.
enum class ResourceType : uint16_t {
    Cursor = 1,
    Bitmap = 2,
    Dialog = 5,
};

struct ResourceEntry {
    ResourceType type;
    int id;
    const uint8_t* data;
    size_t size;
};
using ResourceTable = std::span<const ResourceEntry>;

// Adds the table's resources to the module's (an entry with the type and id of an earlier one
// replaces it). False, and nothing registered, for a null module or an entry with size but no data.
bool RegisterModuleResources(HMODULE module, const ResourceTable& table);
// Forgets the module's resources; cursors loaded from them become invalid handles.
void UnregisterModuleResources(HMODULE module);

// The resource's bytes, or nothing when the module has no such resource. The bytes stay valid
// until the module's resources are unregistered or that resource is registered again.
std::optional<std::span<const uint8_t>> FindResource(HMODULE module, ResourceType type, int id);

// The module to load a resource of the current module state from: the current resource handle
// (AfxGetResourceHandle), whether or not it holds the resource, as the framework answers.
HINSTANCE AfxFindResourceHandle(int id, ResourceType type);

// A bitmap resource as a device bitmap of the screen's 32 bits per pixel (alpha 255 unless the
// resource is 32-bit), owned by the caller (DeleteObject). Null when the resource is missing or
// does not decode.
HBITMAP LoadBitmap(HINSTANCE module, int id);
// A bitmap resource as a device-independent bitmap in its own depth (LoadImage with
// LR_CREATEDIBSECTION). False, with the picture null, when it is missing or does not decode.
bool LoadDibResource(HINSTANCE module, int id, CImage& picture);

// Cursors. A cursor loaded from a resource is shared: loading it again gives the same handle,
// and it lives as long as its module's resources.
using HCURSOR = struct HCURSOR__*;

// Picks the image whose size is 32 x 32 (the platform's cursor size), else the first. Null when
// the resource is missing or is not a well-formed cursor file.
HCURSOR LoadCursor(HINSTANCE module, int id);

// GetIconInfo: hot spot and bitmaps, which the caller deletes. A monochrome cursor has a 1-bit
// mask of twice its height (AND mask on top, XOR mask below) and no colour bitmap; a colour
// cursor has a 1-bit AND mask and a 32-bit colour bitmap. False for an unknown handle.
struct ICONINFO {
    bool fIcon;
    uint32_t xHotspot;
    uint32_t yHotspot;
    HBITMAP hbmMask;
    HBITMAP hbmColor;
};
bool GetIconInfo(HCURSOR cursor, ICONINFO* info);

// The cursor as a renderer draws it, pixels top-down: the screen pixel under it becomes
// (screen AND mask) XOR colour, per channel; a 1 in andMask lets the screen through.
// Colour cursors with alpha carry it in the colour's reserved byte (monochrome ones: 0).
struct CursorShape {
    int width = 0;
    int height = 0;
    POINT hotSpot{0, 0};
    bool monochrome = false;
    std::vector<uint8_t> andMask;  // width x height, 0 or 1
    std::vector<RGBQUAD> colour;   // width x height, the XOR pixels
};
bool GetCursorShape(HCURSOR cursor, CursorShape& shape);
