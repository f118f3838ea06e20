// Any UTF-16 text laid out and rendered as a label's text is: shaping, bidirectional order and
// the choice of faces never fail on it. Every glyph names a character of its text, lines stand
// within the layout's extent, measuring agrees with the layout, and the picture has the size it
// says.
//
// Input: a first byte choosing the font (size, width, weight, italic, character set), then the
// text as little-endian UTF-16 code units, at most 256 of them.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/fonts/font_library.h"
#include "platform/fonts/text_layout.h"
#include "platform/fonts/text_raster.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

fonts::FontRequest RequestFor(uint8_t choice) {
    fonts::FontRequest request;
    const int heights[] = {-25, -11, -40, 16};
    request.height = heights[choice & 3];
    request.width = choice & 4 ? 10 : 0;
    request.weight = choice & 8 ? 700 : 400;
    request.italic = (choice & 16) != 0;
    request.underline = (choice & 32) != 0;
    request.charSet = choice & 64 ? fonts::kAnsiCharset : fonts::kGb2312Charset;
    return request;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const fonts::FontRequest request = RequestFor(data[0]);
    std::u16string text;
    for (size_t i = 1; i + 1 < size && text.size() < 256; i += 2) {
        text += static_cast<char16_t>(data[i] | data[i + 1] << 8);
    }
    fonts::FontLibrary* library = fonts::FontLibrary::Instance();
    fonts::Font* font = library ? library->Acquire(request) : nullptr;
    if (!font) return 0;

    const fonts::TextLayout layout = fonts::LayoutText(*font, text);
    Check(!layout.lines.empty());
    Check(layout.height == static_cast<int>(layout.lines.size()) * layout.metrics.lineHeight);
    size_t glyphs = 0;
    for (const fonts::LaidOutLine& line : layout.lines) {
        Check(line.first == glyphs);
        glyphs += line.count;
        Check(line.width <= layout.width);
    }
    Check(glyphs == layout.glyphs.size());
    for (const fonts::PlacedGlyph& glyph : layout.glyphs) {
        Check(text.empty() || glyph.cluster < text.size());
        font->Glyph(glyph.key);  // every glyph loads, or is empty
    }
    // The same text again comes out the same, from the cache or not.
    const fonts::TextLayout again = fonts::LayoutText(*font, text);
    Check(again.width == layout.width && again.glyphs.size() == layout.glyphs.size());

    int width = 0, height = 0;
    Check(fonts::MeasureText(request, text, width, height));
    Check(width == layout.width && height == layout.height);

    fonts::TextPicture picture;
    if (fonts::RenderTextPicture(request, text, fonts::Colour{255, 255, 255, 255}, fonts::Colour{0, 0, 0, 0},
                                 fonts::ChannelOrder::Rgba, picture)) {
        Check(picture.width >= 1 && picture.height >= 1);
        Check(picture.pixels.size() == static_cast<size_t>(picture.width) * picture.height * 4);
    }
    return 0;
}
