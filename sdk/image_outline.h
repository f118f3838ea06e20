#pragma once
// The outline (halo) drawn around the glyphs of a text picture so that it reads over any
// background. Hosts draw it around their text objects, the plug-in around the text pictures of its
// fixed labels; both use this one routine so that the two look alike.

#include <cstdint>

#include "sdk/scene_records.h"

// Grows image by widthPixels on every side and puts, beneath every pixel that is not fully
// transparent, a disc of that radius in color (bytes red, green, blue, alpha; its alpha scaled by
// the covering pixel's alpha). The original pixels are drawn over the outline. A width of 0 or
// less, or an empty image, leaves the image as it is; widths above 16 count as 16.
void OutlineRgbaImage(RgbaImage& image, int widthPixels, uint32_t color);
