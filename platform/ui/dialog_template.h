#pragma once
// Dialog templates: what a dialog resource describes, and its binary form.
//
// A template lists the dialog's caption, font, style and size and one entry per control, all
// in dialog units. In a module the template is stored in the extended binary form the resource
// compiler writes (version 1, signature 0xFFFF, UTF-16 texts, items aligned to four bytes), so a
// dialog resource is a table of bytes like any other resource.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ui {

// Predefined window classes of the binary form (ordinals 0x80..0x85).
inline constexpr uint16_t kClassButton = 0x80;
inline constexpr uint16_t kClassEdit = 0x81;
inline constexpr uint16_t kClassStatic = 0x82;
inline constexpr uint16_t kClassListBox = 0x83;
inline constexpr uint16_t kClassScrollBar = 0x84;
inline constexpr uint16_t kClassComboBox = 0x85;
inline constexpr char16_t kSliderClassName[] = u"msctls_trackbar32";

struct ControlTemplate {
    int32_t id = -1;
    // A predefined class by ordinal, or 0 with the name in className.
    uint16_t classOrdinal = 0;
    std::u16string className;
    std::u16string caption;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    int16_t x = 0;
    int16_t y = 0;
    int16_t cx = 0;
    int16_t cy = 0;

    friend bool operator==(const ControlTemplate&, const ControlTemplate&) = default;
};

struct DialogTemplate {
    std::u16string caption;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    int16_t x = 0;
    int16_t y = 0;
    int16_t cx = 0;
    int16_t cy = 0;
    // Present when the style has DS_SETFONT.
    uint16_t pointSize = 8;
    uint16_t weight = 400;
    uint8_t italic = 0;
    uint8_t charset = 1;
    std::u16string fontName;
    std::vector<ControlTemplate> controls;

    friend bool operator==(const DialogTemplate&, const DialogTemplate&) = default;
};

// The binary form of a template.
std::vector<uint8_t> EncodeDialogTemplate(const DialogTemplate& dialog);
// Reads the binary form. Nothing for bytes that are not a well-formed extended template: every
// length is checked against the bytes, so any input is safe. Menus and window classes of the
// dialog itself are not supported (a template naming one is refused).
std::optional<DialogTemplate> DecodeDialogTemplate(std::span<const uint8_t> bytes);

}  // namespace ui
