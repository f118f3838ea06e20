#pragma once
// The checkerboard that previews show under transparent parts of a picture: the plug-in's bitmap
// resource 3056 read once per process into a table of colours.

#include <vector>

#include "platform/picture/dc.h"

namespace KORAXAppLabel {

struct CheckerboardPattern {
    std::vector<std::vector<COLORREF>> rows;  // from the top; each row from the left
    int width = 0;
    int height = 0;
    bool available = false;  // rows hold at least one colour
};

// Built on the first call from bitmap resource 3056 of the current resource handle, and kept
// until the process ends; unavailable (for good) when the resource is not found then or does
// not decode.
const CheckerboardPattern& GetCheckerboardPattern();

}  // namespace KORAXAppLabel
