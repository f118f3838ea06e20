/*
 * Applies the configured halo in two ways, drawn into a picture or requested from the host for a
 * text object, reading the settings anew on each call.
 */
#include "plugin/overlays/text_halo.h"

#include "plugin/overlays/optional_services.h"
#include "plugin/settings/cached_settings.h"
#include "sdk/image_outline.h"

namespace KORAXAppLabel {

void AddLabelHalo(RgbaImage& image) {
    const ReadabilitySettings settings = ReadReadabilitySettings();
    if (settings.haloWidthPixels > 0) OutlineRgbaImage(image, settings.haloWidthPixels, settings.haloColor);
}

void OutlineHostText(const GUID& textId) {
    const ReadabilitySettings settings = ReadReadabilitySettings();
    // A width of zero or less requests no outline at all.
    if (settings.haloWidthPixels <= 0) return;
    if (ILabelAppearanceService* appearance = GetLabelAppearanceService()) {
        appearance->SetTextOutline(textId, settings.haloWidthPixels, settings.haloColor);
    }
}

}  // namespace KORAXAppLabel
