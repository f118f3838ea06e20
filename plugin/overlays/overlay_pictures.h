#pragma once
// The fixed pictures of the overlays, decoded once per process.
//
// What a caller may rely on:
// - GetOverlayPictures builds every member at its first call and returns the same instance,
//   unchanged, for the rest of the process: a changed setting or picture file takes effect at
//   the next start.
// - A member whose source is missing or does not convert keeps what its loader left (empty when
//   the file is missing); the others are loaded all the same, and nothing is reported.
// - Only the host's user-interface thread calls this; the once-only build is not locked.

#include <cstdint>

#include "platform/cstring.h"
#include "sdk/scene_records.h"

namespace KORAXAppLabel {

// The camera marker's fixed file name in the packs folder.
inline constexpr const char16_t* kCameraMarkerFileName = u"Camera.png";
// The inner north arrow's width setting is kept within these bounds.
inline constexpr int kInnerNorthArrowMinWidth = 1;
inline constexpr int kInnerNorthArrowMaxWidth = 100;

struct OverlayPictures {
    RgbaImage closeButton;      // the plug-in's bitmap resource, opaque, its own size
    RgbaImage cameraMarker;     // padded square of the packs folder's "Camera.png"
    RgbaImage northArrow;       // padded square of the north arrow picture
    RgbaImage innerNorthArrow;  // the north arrow picture scaled to the inner width
};

const OverlayPictures& GetOverlayPictures();

// The signboard library's picture folder followed by "\..\..\packs\", as it stands (not
// normalised).
CString GetPacksFolder();

// The close-button bitmap of the current plug-in module as an opaque RgbaImage; empty when the
// resource is missing or has no pixels.
RgbaImage LoadCloseButtonPicture();

// The inner north arrow's width: the setting limited to 1..100.
uint32_t ClampInnerNorthArrowWidth(int widthPixels);

}  // namespace KORAXAppLabel
