#pragma once
// Pieces the fixed-label and signboard scene models share: the textured material of a label
// rectangle, the rule that moves a screen-mode picture out of the view, the label's mesh node and
// the scene model that stands on it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/geometry.h"
#include "platform/guid.h"
#include "plugin/state/label_registry.h"
#include "sdk/entry.h"
#include "sdk/label_rules.h"
#include "sdk/scene_records.h"

namespace KORAXAppLabel {

// Where a screen-mode label picture waits while it is not shown: outside the view.
inline constexpr double kOutOfViewCoordinate = LabelRules::kOutOfView;

// The textured material of a label rectangle: a new id, kind 2, textureId, factor2 1.0, every
// colour (0, 0, 0, 1), flag 1. factor1 is the caller's (signboards set 1.0).
SceneMaterial MakeLabelMaterial(const GUID& textureId);

// True when the picture of a label at depth must leave the view: hidden labels, points behind the
// camera, and points beyond the distance limit (a depth equal to maxDistance still shows).
bool IsMovedOutOfView(bool labelsHidden, bool limitDistance, double maxDistance, double depth);

// Where a screen-mode label picture projected to `screen` at `depth` goes: there, or out of the view
// (the same z) when IsMovedOutOfView says so.
AcGePoint3d LabelPicturePosition(const AcGePoint3d& screen, bool labelsHidden, bool limitDistance,
                                 double maxDistance, double depth);

// The label's point on the view: its scene position moved by the model tree's origin offset
// (p1), then projected (p4). Both must be present. False when the projection fails.
bool ProjectLabelPoint(const HostInterfaceTable& host, const AcGePoint3d& position, AcGePoint3d& screen,
                       double& depth);

// ProjectLabelPoint for a screen-mode picture. A point the host cannot project (one in the plane
// through the eye) gives false, with screen outside the view at (-2, -2, 0) and depth 0: the
// picture waits there, built, until a refresh pass can place it.
bool ProjectLabelPictureAnchor(const HostInterfaceTable& host, const AcGePoint3d& position,
                               AcGePoint3d& screen, double& depth);

// True when both coordinates lie in 0..1, bounds included.
bool IsInsideView(const AcGePoint3d& position);

// A node named with the registry text of nodeId holding the label rectangle W x H metres.
SceneModelNode MakeLabelNode(const GUID& nodeId, double width, double height);

// The template bodies of one run of signboard builds (the signboards of one reload): a label
// node without its name, copied sized to the rectangle (none of the chunks its mesh reserved),
// made at the first signboard of a size and shared by the entries of that size, which never
// change it. Sizes are the same when their bits are. At most kSizes sizes are kept, the oldest
// making room.
class LabelTemplateBodies {
  public:
    static constexpr size_t kSizes = 4;

    // The body of node, which MakeLabelNode made with that width and height.
    std::shared_ptr<const SceneModelNode> Body(const SceneModelNode& node, double width, double height);

  private:
    struct Kept {
        uint64_t width = 0;  // the bits of the size
        uint64_t height = 0;
        std::shared_ptr<const SceneModelNode> body;
    };
    std::vector<Kept> kept_;
    size_t oldest_ = 0;  // the kept size the next new one replaces, once kSizes are kept
};

// The shown model of the W x H metre rectangle of node nodeId standing at position, facing +z:
// its corners, bottom edge and distance limit. The caller sets the kind, names, texts and
// picture size.
LabelModel MakeLabelRectangleModel(const GUID& nodeId, const AcGePoint3d& position, double width,
                                   double height, bool limitDistance, double maxDistance);

}  // namespace KORAXAppLabel
