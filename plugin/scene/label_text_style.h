#pragma once
// The font and colour shared by every fixed label's text, read from the LabelParameter section of
// the label style file.
//
// What a caller may rely on:
// - LoadLabelTextStyle reads the file afresh at every call (one check of the file against the
//   disk, all keys from that one version), so an edit of the file applies to the labels built
//   after it. Nothing is reported: a missing file, section or key gives its default,
//   and nothing is written back.
// - The face name is always empty, so the font mapper picks the face for the character set.

#include <cstdint>

#include "sdk/font_record.h"

namespace KORAXAppLabel {

struct LabelTextStyle {
    LOGFONTA font;
    uint32_t color = 0;  // 0x00BBGGRR: red in the low byte
};

// The text is drawn over a fully transparent background (bytes red, green, blue, alpha all 0).
inline constexpr uint32_t kLabelTextBackground = 0;

// Fills style from the file. With no file: height -25, width 10, weight 500, character set 134,
// output precision 3, clip precision 2, quality 2, pitch and family 2, the rest 0, colour white.
void LoadLabelTextStyle(LabelTextStyle& style);

// The text colour as the host's text rendering takes it: bytes red, green, blue, then alpha 255.
uint32_t GetLabelTextColor(const LabelTextStyle& style);

}  // namespace KORAXAppLabel
