#include "plugin/scene/label_text_style.h"

#include <cstring>

#include "plugin/settings/setting_keys.h"
#include "plugin/settings/settings_store.h"
#include "sdk/scene_records.h"

namespace KORAXAppLabel {

namespace {

uint8_t LowByte(int value) {
    return static_cast<uint8_t>(static_cast<uint32_t>(value) & 0xFFu);
}

}  // namespace

void LoadLabelTextStyle(LabelTextStyle& style) {
    LOGFONTA& font = style.font;
    std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);

    // Read in the catalogue's order; each 8-bit field keeps the low byte of its value.
    font.lfHeight = ReadLabelStyleInt(kLfHeight);
    font.lfWidth = ReadLabelStyleInt(kLfWidth);
    font.lfEscapement = ReadLabelStyleInt(kLfEscapement);
    font.lfOrientation = ReadLabelStyleInt(kLfOrientation);
    font.lfWeight = ReadLabelStyleInt(kLfWeight);
    font.lfItalic = LowByte(ReadLabelStyleInt(kLfItalic));
    font.lfOutPrecision = LowByte(ReadLabelStyleInt(kLfOutPrecision));
    font.lfCharSet = LowByte(ReadLabelStyleInt(kLfCharSet));
    font.lfUnderline = LowByte(ReadLabelStyleInt(kLfUnderline));
    font.lfStrikeOut = LowByte(ReadLabelStyleInt(kLfStrikeOut));
    font.lfClipPrecision = LowByte(ReadLabelStyleInt(kLfClipPrecision));
    font.lfQuality = LowByte(ReadLabelStyleInt(kLfQuality));
    font.lfPitchAndFamily = LowByte(ReadLabelStyleInt(kLfPitchAndFamily));
    const uint32_t red = LowByte(ReadLabelStyleInt(kLabelColorR));
    const uint32_t blue = LowByte(ReadLabelStyleInt(kLabelColorB));
    const uint32_t green = LowByte(ReadLabelStyleInt(kLabelColorG));

    style.color = red | green << 8 | blue << 16;
}

uint32_t GetLabelTextColor(const LabelTextStyle& style) {
    return PackRgba(static_cast<uint8_t>(style.color), static_cast<uint8_t>(style.color >> 8),
                    static_cast<uint8_t>(style.color >> 16), 255);
}

}  // namespace KORAXAppLabel
