#pragma once
// Rules of the labels that the plug-in applies and that a host reporting on them must read the same
// way: where a picture waits while it is not shown, which fixed labels share a named model, what
// counts as a click, the size of a label rectangle, and the settings of the distance window.
//
// What a caller may rely on: each value is the one the plug-in uses; a host that counts, picks or
// draws labels reads them from here rather than keeping its own copy.

#include <cstdint>

namespace LabelRules {

// A screen-mode label picture moved to (kOutOfView, kOutOfView) is not shown: a switch, an option
// or the distance hides it, or its anchor is behind the camera.
inline constexpr double kOutOfView = -2.0;

// A fixed label whose node name holds this text shares the named model before the name's last
// "." with its group.
inline constexpr const char16_t* kFixedLabelMarker = u"三维块标注";
inline constexpr const char* kFixedLabelMarkerUtf8 = "三维块标注";

// A button-up closer than this to its button-down, in x and in y, is a click and not a drag.
inline constexpr int32_t kClickTolerancePixels = 5;

// Label sizes are stored in pixels at this many pixels per metre; a fixed label's rectangle is
// heightPixels / kPixelsPerMetre metres high (whole metres: the division is an integer one).
inline constexpr int32_t kPixelsPerMetre = 10;
constexpr int32_t FixedLabelHeightMetres(int32_t heightPixels) {
    return heightPixels / kPixelsPerMetre;
}

// The distance window of every label, in the host's Config.ini: labels nearer than the near
// distance are hidden, and those within the fading band before their maximum distance fade out
// rather than being decluttered. "0" (the default) turns either off.
inline constexpr const char16_t* kDistanceSection = u"LabelDistance";
inline constexpr const char16_t* kNearDistanceKey = u"NearDistance";
inline constexpr const char16_t* kFadeDistanceKey = u"FadeDistance";
inline constexpr const char16_t* kDistanceDefault = u"0";

}  // namespace LabelRules
