#pragma once
// What a caller asks of the platform's text rendering: the fields of a logical-font record that
// decide the look of the text, with the face name already decoded to UTF-16.

#include <cstdint>
#include <string>

namespace fonts {

// Character sets as logical-font records name them.
inline constexpr uint8_t kAnsiCharset = 0;
inline constexpr uint8_t kDefaultCharset = 1;
inline constexpr uint8_t kShiftJisCharset = 128;
inline constexpr uint8_t kHangulCharset = 129;
inline constexpr uint8_t kGb2312Charset = 134;
inline constexpr uint8_t kChineseBig5Charset = 136;

struct FontRequest {
    // Empty: the face is chosen for the character set. Windows dialog and Chinese system face
    // names ("MS Shell Dlg", "宋体", …) map to a sans face covering Chinese.
    std::u16string faceName;
    // Negative: character (em) height in pixels. Positive: cell height (ascent + descent) in
    // pixels. Zero: the default, a 16-pixel cell. Sizes are clamped to 1..1024 pixels per em.
    int32_t height = 0;
    // Zero: natural proportions. Otherwise the average character width in pixels (its magnitude);
    // the glyphs are stretched horizontally to match it.
    int32_t width = 0;
    // 1..1000, 400 normal, 700 bold; 0 means normal. From 600 up a face without a bold style is
    // emboldened.
    int32_t weight = 400;
    bool italic = false;  // a face without an italic style is sheared
    bool underline = false;
    bool strikeOut = false;
    uint8_t charSet = kDefaultCharset;

    bool operator==(const FontRequest&) const = default;
};

// The font the platform's dialogs draw their captions and control texts with: "MS Shell Dlg" at
// 8 points on a 96-dpi screen (an 11-pixel em).
inline FontRequest DialogFontRequest() {
    FontRequest request;
    request.faceName = u"MS Shell Dlg";
    request.height = -11;
    request.weight = 400;
    request.charSet = kDefaultCharset;
    return request;
}

}  // namespace fonts
