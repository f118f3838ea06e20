#pragma once
// The document reload and the refresh pass.
//
// ReloadLabels rebuilds every label from the model nodes the host has reported since its scene
// start-up: the previous placed labels, label models and text records go, the two label layers
// are recreated, each node's record is decoded, a signboard picture missing from the library is
// restored from the copy the document carries, and each label is built in the listener's mode.
// The north arrow is then replaced, the mini-map rebuilt for the view's size, and the view's layer
// made current again.
//
// RefreshView is the light pass after a view change: every placed label follows its anchor, the
// north arrow turns, the mini-map follows the camera and the two readouts move their texts. A
// changed client size makes it a reload.
//
// What a caller may rely on:
// - Reloading twice gives the same labels: the node lists are only read.
// - A node that cannot be decoded, a fixed label without text, a signboard without a picture name,
//   a label whose point (or, for a signboard, size) is not finite or whose distance limit is not
//   a number, and a signboard whose picture cannot be restored are skipped; the others are built.
// - A screen-mode label whose point the view cannot project (one in the plane through the eye) is
//   built out of the view; the refresh pass places it when its point projects.
// - A picture is restored only inside the library's picture folder: a stored name that is rooted,
//   names a drive or climbs with ".." is never written. The bytes go to a temporary file beside
//   the picture, renamed into place once complete, so a failed write leaves no partial picture.

#include <cstdint>

#include "platform/cstring.h"
#include "sdk/host_vector.h"
#include "sdk/label_rules.h"

namespace KORAXAppLabel {

class PluginContext;
struct ListenerState;

// What a fixed label's node name contains (its group is the part before the last ".").
inline constexpr const char16_t* kFixedLabelMarker = LabelRules::kFixedLabelMarker;

// Host layer names and drawing orders of the two label kinds.
inline constexpr const char16_t* kFixedLabelLayer = u"FixedLabel";
inline constexpr int32_t kFixedLabelLayerOrder = 10;
inline constexpr const char16_t* kSignboardLayer = u"Signboard";
inline constexpr int32_t kSignboardLayerOrder = 20;

// False only when host interface p4 is missing (nothing changed then). pending is true for the
// reload that follows a document open: it also hides the configured label models.
bool ReloadLabels(PluginContext& context, ListenerState& listener, bool pending);

// The reload's result when the client size changed since the last reload; false when p4 is
// missing; else true. Only the first pass of the process replaces the north arrow.
bool RefreshView(PluginContext& context, ListenerState& listener);

// Hides the label models named by the configured hidden layer list (what a pending reload does
// last).
void HideConfiguredLabelModels();

// The group a fixed label's node belongs to: the part of its name before the last "." when the
// name contains "三维块标注" and a "."; else empty.
CString FixedLabelGroupName(const CString& nodeName);

// True when a stored picture name stays inside the folder it is relative to: not rooted ("\" or
// "/" first), no drive or stream (":"), and no ".." component.
bool IsContainedPictureName(const CString& pictureName);

// Writes bytes as the file fullName: into a new temporary file beside it, renamed over fullName
// once every byte is written and the file closed. False, with no file left behind and any
// previous file of that name untouched, when a step fails.
bool WritePictureFile(const CString& fullName, const HostVector<uint8_t>& bytes);

}  // namespace KORAXAppLabel
