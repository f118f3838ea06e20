#pragma once
// Anti-aliased text onto pixels: a new picture sized to the text, or drawn onto an existing
// 32-bit surface. Colours are straight (not premultiplied) alpha; text is blended over what is
// beneath it. Nothing here throws: failures are false results.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/environment.h"
#include "platform/fonts/font_request.h"

namespace fonts {

enum class ChannelOrder { Rgba, Bgra };

struct Colour {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 255;
    bool operator==(const Colour&) const = default;
};

// The system's grey for the text of disabled controls.
inline constexpr Colour kDisabledTextColour{109, 109, 109, 255};

// Top-down rows of width x 4 bytes, no padding.
struct TextPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// Renders the text into a new picture: as wide as the widest line (widened where ink reaches
// beyond the advances, as italics do) and as high as its lines, the background colour wherever
// there is no ink. Empty text gives a 1 x 1 picture of the background colour. False (picture
// emptied) when no face can be found, the picture would exceed 64 x 2^20 pixels, or memory runs
// out.
bool RenderTextPicture(const FontRequest& request, std::u16string_view text, Colour textColour,
                       Colour background, ChannelOrder order, TextPicture& picture) noexcept;

// A 32-bit blue, green, red, alpha surface: `topRow` is the first byte of the top row, `pitch`
// the signed distance in bytes from a row to the one below it.
struct BgraSurface {
    uint8_t* topRow = nullptr;
    int width = 0;
    int height = 0;
    ptrdiff_t pitch = 0;
};

enum class TextAlign { Left, Centre, Right };

struct TextDrawStyle {
    Colour colour;
    TextAlign align = TextAlign::Left;
    bool disabled = false;  // draws in kDisabledTextColour instead of `colour`
};

// Draws the text with the top of its first line's cell at y, and x the left edge, centre or right
// edge of every line as `align` says. Only pixels inside both `clip` (right and bottom exclusive)
// and the surface change. False when the surface is unusable or no face can be found.
bool DrawTextOnSurface(BgraSurface& surface, const FontRequest& request, std::u16string_view text, int x,
                       int y, const RECT& clip, const TextDrawStyle& style) noexcept;

}  // namespace fonts
