#pragma once
// The halo (text outline) of the LabelHalo settings: fixed-label texts and hover texts are drawn
// with it so that they read over sky and walls. Off while the width is 0.

#include "platform/guid.h"
#include "sdk/scene_records.h"

namespace KORAXAppLabel {

// Puts the halo around a rendered label text picture (it grows by the width on every side).
void AddLabelHalo(RgbaImage& image);

// Asks the host to outline the text object (through its appearance service; a host without one
// draws the text plain).
void OutlineHostText(const GUID& textId);

}  // namespace KORAXAppLabel
