#pragma once
// What the two measuring tools share: their scene group, the point markers in it, the origin
// offset, and the view-anchored texts that read the measured values.
//
// The helpers take the services by reference: callers copy the host interface table and test the
// pointers first. An id is the all-zero GUID while there is no object.

#include <cstdint>

#include "platform/cstring.h"
#include "platform/geometry.h"
#include "platform/guid.h"
#include "sdk/entry.h"
#include "sdk/scene_object_service.h"
#include "sdk/screen_object_service.h"

namespace KORAXAppLabel {

// Markers are the position model at this scale: a cube 0.3 wide, bars 1.5 long.
inline constexpr double kMarkerSize = 0.15;

// Makes the tool's group current so that markers and lines go into it: an all-zero id gets a new
// id and the group is created; a known id is made current, and created again when the host no
// longer has it. False when the group could not be created (the id is kept for the next try).
bool PrepareMarkerGroup(ISceneObjectService& scene, GUID& groupId);

// Makes a new id into id and adds a marker at the document point into the current group: the
// position model with or without its cross, named after its template, "_" and the id in braces.
// The id is kept even when the host refuses the model; the result says whether it was added.
bool AddPointMarker(ISceneObjectService& scene, const AcGePoint3d& point, bool withCross, GUID& id);

// The offset that turns document points into world points; none when p1 is missing.
AcGeVector3d ReadOriginOffset(const HostInterfaceTable& host);

// A new measuring text at the screen point: the sweep text height, the configured text colour and
// the given mode; every other field at the record's defaults.
TextItem MakeMeasureText(const AcGePoint3d& screenPoint, const CString& text, uint32_t mode);

// Where a measuring text's anchor (a world point) is on the view. An anchor the host cannot
// project (one in the plane through the eye) gives false, with the screen point outside the view
// at (-2, -2, 0) and a depth below zero: a text added or moved with them is hidden until a later
// pass projects its anchor.
bool ProjectMeasureAnchor(IScreenObjectService& screen, const AcGePoint3d& world, AcGePoint3d& screenPoint,
                          double& depth);

// Adds the text object under id into the current layer over the configured background colour,
// then hides it while its anchor is behind the camera (depth < 0).
void ShowMeasureText(IScreenObjectService& screen, const TextItem& item, const GUID& id, double depth);

// Moves the text object to item.position over the configured background colour; when moved, it
// is hidden while its anchor is behind the camera. False when the host did not move it.
bool MoveMeasureText(IScreenObjectService& screen, const TextItem& item, const GUID& id, double depth);

}  // namespace KORAXAppLabel
