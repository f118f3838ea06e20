#pragma once
// A signboard in the scene: its library picture shown either as a textured upright rectangle of
// the signboard's size in metres (three-dimensional mode) or as a view-anchored picture object
// with a hover rectangle (screen mode).
//
// What a caller may rely on:
// - Pictures are read from the library's picture folder (CDBResource::GetItemPictureFolderFullPath
//   + "\" + record.picture) once and kept in the registry's pictureCache under record.picture,
//   compared case-sensitively, until the cache is cleared.
// - A missing or unreadable picture makes the signboard invisible: false, nothing registered,
//   nothing cached, no message.
// - Everything made here is recorded in the label registry (GetLabelRegistry) and lives until the
//   next document reload clears it.

#include "platform/cstring.h"
#include "sdk/label_proc.h"
#include "sdk/scene_records.h"

namespace KORAXAppLabel {

// The cached picture of record.picture, loading it on the first request; null when the file does
// not load. The pointer stays valid until the cache entry is removed.
const RgbaImage* GetSignboardPicture(const CLabelProc::PicLabel& record);

// Registers the signboard's LabelTextRecord (absolute corners) and creates a group. Unless
// registerOnly, also adds its texture, material and model node, appends a LabelModel (kind 1)
// and puts a SignboardModelEntry under the node's name.
// - False for an empty picture name, a missing p5, a picture that does not load, or a refused
//   texture, material or group (nothing registered then).
// - A refused model node gives false with the text record left registered.
bool BuildSignboardModel(const CLabelProc::PicLabel& record, const CString& objectName, bool registerOnly);

// Adds the screen-mode picture object at the projected point of the signboard, sized at 10 pixels
// per metre of the host main window's client size, and appends its HoverEntry and PlacedLabel
// (kind 1). The picture is moved to (-2, -2) when labelsHidden, behind the camera, or beyond the
// distance limit; the hover rectangle stays at the projected point until the next refresh pass.
// - False, with nothing registered, for an empty picture name, a missing p1 or p4, a picture that
//   does not load, a zero client size, a refused projection or picture object.
bool PlaceSignboard(const CLabelProc::PicLabel& record, const CString& objectName, bool labelsHidden);

}  // namespace KORAXAppLabel
