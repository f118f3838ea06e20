#pragma once
// The groups of settings that the view refresh reads over and over. Each group keeps its values
// and the platform clock of its last read; a call within the group's interval of that read
// returns the kept values without touching the file, a later call reads every key of the group
// afresh. The first call of a group always reads. Clock differences are taken in unsigned 32-bit
// arithmetic, so the cache survives the clock wrapping at 2^32 ms.

#include <cstdint>

#include "platform/cstring.h"

namespace KORAXAppLabel {

inline constexpr uint32_t kNorthLabelRefreshMs = 1500;
inline constexpr uint32_t kSweepTextHeightRefreshMs = 1500;
inline constexpr uint32_t kTextColorsRefreshMs = 3000;
inline constexpr uint32_t kViewportConfigRefreshMs = 3000;
inline constexpr uint32_t kReadabilityRefreshMs = 1500;

// A colour as 32 bits whose bytes in memory are red, green, blue, alpha (red the lowest byte).
using RgbaColor = uint32_t;
constexpr RgbaColor MakeRgbaColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
    return static_cast<RgbaColor>(red) | static_cast<RgbaColor>(green) << 8 |
           static_cast<RgbaColor>(blue) << 16 | static_cast<RgbaColor>(alpha) << 24;
}

struct TextColors {
    RgbaColor text = MakeRgbaColor(255, 255, 255, 255);
    RgbaColor background = MakeRgbaColor(55, 171, 240, 255);
};

// The mini-map group, in reading order.
struct ViewportMapConfig {
    int widthPixels = 0;
    int heightPixels = 0;
    double rangeScale = 0.0;
    int innerNorthLabelWidthPixels = 0;
    CString cameraPicture;  // kept, though the map always draws "Camera.png"
    int cameraWidthPixels = 0;
    int alpha = 0;
};

// How labels are kept readable: the readability group.
struct ReadabilitySettings {
    bool declutter = false;   // DeclutterLabels anything but "0"
    int haloWidthPixels = 0;  // 0 (or less): no outline
    RgbaColor haloColor = MakeRgbaColor(0, 0, 0, 220);
    double nearDistance = 0.0;  // labels nearer than this are hidden; 0 or less: none
    double fadeDistance = 0.0;  // the band before a label's maximum distance in which it fades out
};

// North arrow group: picture name and view height pixels. Always true.
bool ReadNorthLabelConfig(CString& pictureName, double& viewHeightPixels);
// Sweep text height in pixels.
int ReadSweepTextHeight();
// Text colour first, background second; each channel is the low byte of the integer read.
TextColors ReadTextColors();
ViewportMapConfig ReadViewportConfig();
ReadabilitySettings ReadReadabilitySettings();

}  // namespace KORAXAppLabel
