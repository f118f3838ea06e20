#pragma once
// The host's text rendering: a logical-font record and a UTF-16 text to a picture sized to the
// text, with the platform's fonts. The face name is read in the ANSI code page, as the record's
// ANSI form is; an empty or unknown face is chosen for the record's character set.

#include <cstdint>

#include "platform/cstring.h"
#include "sdk/records.h"

namespace korax::host {

// False for empty text or when no face can render it; `image` is replaced only on success.
bool RenderTextWithPlatformFonts(const CString& text, const LOGFONTA& font, uint32_t textColor,
                                 uint32_t backgroundColor, RgbaImage& image);

}  // namespace korax::host
