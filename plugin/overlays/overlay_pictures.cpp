/*
 * Gathers the overlays' fixed pictures in one pass and keeps them in a function-local static. The
 * close button is copied pixel by pixel from a bitmap resource, while the marker and both arrows
 * come from files in the packs folder through the loaders of overlay_pictures_load. Both arrows
 * are made from the same file, so the label settings are read before either is loaded.
 */
#include "plugin/overlays/overlay_pictures.h"

#include <algorithm>

#include "platform/picture/image.h"
#include "platform/resources.h"
#include "plugin/overlays/overlay_pictures_load.h"
#include "plugin/res/plugin_resources.h"
#include "plugin/settings/cached_settings.h"
#include "plugin/state/resource_switch.h"
#include "resource-manager/db_resource.h"

namespace KORAXAppLabel {

namespace {

OverlayPictures BuildOverlayPictures() {
    OverlayPictures pictures;
    pictures.closeButton = LoadCloseButtonPicture();

    const CString packs = GetPacksFolder();
    LoadRgbaImageSquare(packs + kCameraMarkerFileName, pictures.cameraMarker);

    CString pictureName;
    double viewHeightPixels = 0.0;  // read with the group; the arrow's size follows the view
    ReadNorthLabelConfig(pictureName, viewHeightPixels);
    const CString northArrowPath = packs + pictureName;
    LoadRgbaImageSquare(northArrowPath, pictures.northArrow);

    // Clamping comes before the conversion to unsigned: a setting of 0 becomes 1, where
    // LoadRgbaImageScaled would skip the picture, and -5 also becomes 1 instead of wrapping to a
    // huge width.
    const uint32_t innerWidth = ClampInnerNorthArrowWidth(ReadViewportConfig().innerNorthLabelWidthPixels);
    LoadRgbaImageScaled(northArrowPath, innerWidth, pictures.innerNorthArrow);
    return pictures;
}

}  // namespace

const OverlayPictures& GetOverlayPictures() {
    static const OverlayPictures pictures = BuildOverlayPictures();
    return pictures;
}

CString GetPacksFolder() {
    return KORAXResourceManager::CDBResource::GetItemPictureFolderFullPath() + u"\\..\\..\\packs\\";
}

RgbaImage LoadCloseButtonPicture() {
    RgbaImage image;
    CImage bitmap;
    {
        // The switch is needed only for the resource lookup and load, so its scope ends before the
        // pixels are copied.
        CResourceSwitch pluginResources;
        const HINSTANCE module = AfxFindResourceHandle(IDB_CLOSE_BUTTON, ResourceType::Bitmap);
        if (!LoadDibResource(module, IDB_CLOSE_BUTTON, bitmap)) return image;
    }
    const int width = bitmap.GetWidth();
    const int height = bitmap.GetHeight();
    if (width < 1 || height < 1) return image;

    image.pixels = HostVector<uint32_t>(static_cast<size_t>(width) * static_cast<size_t>(height));
    image.width = static_cast<uint32_t>(width);
    image.height = static_cast<uint32_t>(height);
    uint32_t* out = image.pixels.data();
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            // A COLORREF carries no alpha, so 255 is supplied to make each pixel opaque.
            const COLORREF colour = bitmap.GetPixel(column, row);
            *out++ = PackRgba(GetRValue(colour), GetGValue(colour), GetBValue(colour), 255);
        }
    }
    return image;
}

uint32_t ClampInnerNorthArrowWidth(int widthPixels) {
    return static_cast<uint32_t>(std::clamp(widthPixels, kInnerNorthArrowMinWidth, kInnerNorthArrowMaxWidth));
}

}  // namespace KORAXAppLabel
