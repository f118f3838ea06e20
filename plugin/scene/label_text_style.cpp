/*
 * Loads the shared label font and colour from the settings store, and repacks that colour for the
 * host's text rendering. One batch of integers becomes the font fields and a packed colour.
 * GetLabelTextColor reads only that stored colour, so a style that was never loaded gives opaque
 * black.
 */
#include "plugin/scene/label_text_style.h"

#include <cstring>
#include <iterator>

#include "plugin/settings/setting_keys.h"
#include "plugin/settings/settings_store.h"
#include "sdk/scene_records.h"

namespace KORAXAppLabel {

namespace {

// Keeps the value modulo 256: 300 gives 44 and -1 gives 255.
uint8_t LowByte(int value) {
    return static_cast<uint8_t>(static_cast<uint32_t>(value) & 0xFFu);
}

}  // namespace

void LoadLabelTextStyle(LabelTextStyle& style) {
    LOGFONTA& font = style.font;
    std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);

    // Read in the catalogue's order, all from one read of the file, so that a style never mixes
    // two versions of it; each 8-bit field keeps the low byte of its value.
    static const SettingKey* const kKeys[] = {
        &kLfHeight,         &kLfWidth,     &kLfEscapement, &kLfOrientation, &kLfWeight,        &kLfItalic,
        &kLfOutPrecision,   &kLfCharSet,   &kLfUnderline,  &kLfStrikeOut,   &kLfClipPrecision, &kLfQuality,
        &kLfPitchAndFamily, &kLabelColorR, &kLabelColorB,  &kLabelColorG,
    };
    int values[std::size(kKeys)];
    ReadLabelStyleInts(kKeys, std::size(kKeys), values);
    // Each index is the key's place in kKeys, which differs from the LOGFONTA field order and has
    // blue before green. A key added or moved there must be matched here.
    font.lfHeight = values[0];
    font.lfWidth = values[1];
    font.lfEscapement = values[2];
    font.lfOrientation = values[3];
    font.lfWeight = values[4];
    font.lfItalic = LowByte(values[5]);
    font.lfOutPrecision = LowByte(values[6]);
    font.lfCharSet = LowByte(values[7]);
    font.lfUnderline = LowByte(values[8]);
    font.lfStrikeOut = LowByte(values[9]);
    font.lfClipPrecision = LowByte(values[10]);
    font.lfQuality = LowByte(values[11]);
    font.lfPitchAndFamily = LowByte(values[12]);
    const uint32_t red = LowByte(values[13]);
    const uint32_t blue = LowByte(values[14]);
    const uint32_t green = LowByte(values[15]);

    // Red 0x10, green 0x20 and blue 0x30 give 0x00302010; the top byte stays 0.
    style.color = red | green << 8 | blue << 16;
}

uint32_t GetLabelTextColor(const LabelTextStyle& style) {
    return PackRgba(static_cast<uint8_t>(style.color), static_cast<uint8_t>(style.color >> 8),
                    static_cast<uint8_t>(style.color >> 16), 255);
}

}  // namespace KORAXAppLabel
