#pragma once
// The label records decoded straight from a stored buffer's bytes, as SetDataFromBuffer decodes
// the same bytes in a std::vector (it calls these), without copying them first.

#include <cstddef>

#include "sdk/label_proc.h"

namespace KORAXAppLabel {

bool DecodeFixedLabel(const unsigned char* bytes, size_t size, CLabelProc::FixedLabel& label);
bool DecodePicLabel(const unsigned char* bytes, size_t size, CLabelProc::PicLabel& label);

}  // namespace KORAXAppLabel
