#pragma once
// Pieces the fixed-label and signboard scene models share: the textured material of a label
// rectangle, the rule that moves a screen-mode picture out of the view, and the label's mesh node.

#include "platform/geometry.h"
#include "platform/guid.h"
#include "sdk/scene_records.h"

namespace KORAXAppLabel {

// Where a screen-mode label picture waits while it is not shown: outside the view.
inline constexpr double kOutOfViewCoordinate = -2.0;

// The textured material of a label rectangle: a new id, kind 2, textureId, factor2 1.0, every
// colour (0, 0, 0, 1), flag 1. factor1 is the caller's (signboards set 1.0).
SceneMaterial MakeLabelMaterial(const GUID& textureId);

// True when the picture of a label at depth must leave the view: hidden labels, points behind the
// camera, and points beyond the distance limit (a depth equal to maxDistance still shows).
bool IsMovedOutOfView(bool labelsHidden, bool limitDistance, double maxDistance, double depth);

// True when both coordinates lie in 0..1, bounds included.
bool IsInsideView(const AcGePoint3d& position);

// A node named with the registry text of nodeId holding the label rectangle W x H metres.
SceneModelNode MakeLabelNode(const GUID& nodeId, double width, double height);

}  // namespace KORAXAppLabel
