#include "host/services/text_rendering.h"

#include <cstring>
#include <string>

#include "platform/environment.h"
#include "platform/fonts/font_request.h"
#include "platform/fonts/text_raster.h"

namespace korax::host {

namespace {

fonts::Colour ColourOf(uint32_t rgba) {
    return fonts::Colour{static_cast<uint8_t>(rgba & 0xff), static_cast<uint8_t>(rgba >> 8 & 0xff),
                         static_cast<uint8_t>(rgba >> 16 & 0xff), static_cast<uint8_t>(rgba >> 24 & 0xff)};
}

fonts::FontRequest RequestOf(const LOGFONTA& font) {
    fonts::FontRequest request;
    size_t length = 0;
    while (length < sizeof font.lfFaceName && font.lfFaceName[length]) ++length;
    std::u16string face;
    if (length && AnsiToUtf16(std::string_view(font.lfFaceName, length), face)) request.faceName = face;
    request.height = font.lfHeight;
    request.width = font.lfWidth;
    request.weight = font.lfWeight;
    request.italic = font.lfItalic != 0;
    request.underline = font.lfUnderline != 0;
    request.strikeOut = font.lfStrikeOut != 0;
    request.charSet = font.lfCharSet;
    return request;
}

}  // namespace

bool RenderTextWithPlatformFonts(const CString& text, const LOGFONTA& font, uint32_t textColor,
                                 uint32_t backgroundColor, RgbaImage& image) {
    if (text.IsEmpty()) return false;
    fonts::TextPicture picture;
    if (!fonts::RenderTextPicture(RequestOf(font), text.View(), ColourOf(textColor),
                                  ColourOf(backgroundColor), fonts::ChannelOrder::Rgba, picture)) {
        return false;
    }
    if (picture.width <= 0 || picture.height <= 0) return false;
    const size_t count = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
    if (picture.pixels.size() < count * 4) return false;
    RgbaImage rendered;
    rendered.width = static_cast<uint32_t>(picture.width);
    rendered.height = static_cast<uint32_t>(picture.height);
    rendered.pixels.resize(count);
    // Bytes red, green, blue, alpha in memory on both sides.
    std::memcpy(rendered.pixels.data(), picture.pixels.data(), rendered.pixels.size() * sizeof(uint32_t));
    image = std::move(rendered);
    return true;
}

}  // namespace korax::host
