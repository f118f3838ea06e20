/*
 * Builds the material, mesh node and model record of a label rectangle, and decides where a
 * screen-mode picture goes. For a picture, the label's point is shifted by the origin offset and
 * projected, and the resulting depth then decides between the projected point and the waiting
 * place outside the view. LabelTemplateBodies keeps a few nameless node copies, so that labels of
 * one size can share a body.
 */
#include "plugin/scene/fixed_label_model_parts.h"

#include <bit>
#include <utility>

#include "plugin/records/scene_model.h"
#include "sdk/model_tree_service.h"
#include "sdk/screen_object_service.h"

namespace KORAXAppLabel {

SceneMaterial MakeLabelMaterial(const GUID& textureId) {
    SceneMaterial material;
    material.id = NewGuid();
    material.kind = 2;
    material.textureId = textureId;
    material.factor2 = 1.0f;
    // The loop runs over pointers to the material's own colour arrays, so the writes land in
    // material.
    for (float* color : {material.color1, material.color2, material.color3, material.color4}) {
        color[0] = 0.0f;
        color[1] = 0.0f;
        color[2] = 0.0f;
        color[3] = 1.0f;
    }
    material.flag = 1;
    return material;
}

bool IsMovedOutOfView(bool labelsHidden, bool limitDistance, double maxDistance, double depth) {
    // Depth 0 does not count as behind the camera, so an anchor that failed to project, which gets
    // depth 0, may pass this rule; its point already lies outside the view.
    return (limitDistance && depth > maxDistance) || labelsHidden || depth < 0.0;
}

AcGePoint3d LabelPicturePosition(const AcGePoint3d& screen, bool labelsHidden, bool limitDistance,
                                 double maxDistance, double depth) {
    if (!IsMovedOutOfView(labelsHidden, limitDistance, maxDistance, depth)) return screen;
    return AcGePoint3d(kOutOfViewCoordinate, kOutOfViewCoordinate, screen.z);
}

bool ProjectLabelPoint(const HostInterfaceTable& host, const AcGePoint3d& position, AcGePoint3d& screen,
                       double& depth) {
    AcGeVector3d offset(0.0, 0.0, 0.0);
    host.modelTree->GetOriginOffset(offset);
    return host.screenObjects->ProjectPoint(position + offset, screen, depth);
}

bool ProjectLabelPictureAnchor(const HostInterfaceTable& host, const AcGePoint3d& position,
                               AcGePoint3d& screen, double& depth) {
    if (ProjectLabelPoint(host, position, screen, depth)) return true;
    // Overwrites whatever the failed projection left in the outputs, so callers can go on using
    // both after a false.
    screen = AcGePoint3d(kOutOfViewCoordinate, kOutOfViewCoordinate, 0.0);
    depth = 0.0;
    return false;
}

bool IsInsideView(const AcGePoint3d& position) {
    // The waiting coordinate of -2 fails this test, which is how PlaceFixedLabel knows to hide the
    // group's model.
    return position.x >= 0.0 && position.x <= 1.0 && position.y >= 0.0 && position.y <= 1.0;
}

SceneModelNode MakeLabelNode(const GUID& nodeId, double width, double height) {
    SceneModelNode node;
    node.name = GuidToString(nodeId);
    node.meshes.emplace_back(MakeLabelQuad(width, height));
    return node;
}

std::shared_ptr<const SceneModelNode> LabelTemplateBodies::Body(const SceneModelNode& node, double width,
                                                                double height) {
    // Comparing bits means that only identical sizes match: 0.0 and -0.0 count as different,
    // however close two widths are.
    const uint64_t widthBits = std::bit_cast<uint64_t>(width);
    const uint64_t heightBits = std::bit_cast<uint64_t>(height);
    for (const Kept& kept : kept_) {
        if (kept.width == widthBits && kept.height == heightBits) return kept.body;
    }
    // A copy holds only what the rectangle needs, not the reserved chunks.
    auto made = std::make_shared<SceneModelNode>(node);
    // The name comes from one node's id, so it must not stay in a body shared by several labels.
    made->name.Empty();
    std::shared_ptr<const SceneModelNode> body = std::move(made);
    if (kept_.size() < kSizes) {
        kept_.push_back(Kept{widthBits, heightBits, body});
    } else {
        // Slots are reused in turn: the fifth size replaces slot 0, the sixth slot 1, and the
        // ninth slot 0 again. A replaced body lives on while an entry still holds its shared
        // pointer.
        kept_[oldest_] = Kept{widthBits, heightBits, body};
        oldest_ = (oldest_ + 1) % kSizes;
    }
    return body;
}

// The corners are relative to position, the middle of the bottom edge. A 4 x 2 rectangle has its
// top left at (-2, 2, 0), its bottom left at (-2, 0, 0) and edge (0, 4, 0).
LabelModel MakeLabelRectangleModel(const GUID& nodeId, const AcGePoint3d& position, double width,
                                   double height, bool limitDistance, double maxDistance) {
    LabelModel model;
    model.hidden = false;
    model.position = position;
    model.edge = AcGeVector3d(0.0, width, 0.0);  // normal (0, 0, 1) x bottom edge (W, 0, 0)
    model.objectId = nodeId;
    model.topLeft = AcGePoint3d(-width / 2, height, 0.0);
    model.bottomLeft = AcGePoint3d(-width / 2, 0.0, 0.0);
    model.limitDistance = limitDistance;
    model.maxDistance = maxDistance;
    return model;
}

}  // namespace KORAXAppLabel
