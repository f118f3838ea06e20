#include "plugin/scene/fixed_label_model_parts.h"

#include "plugin/records/scene_model.h"

namespace KORAXAppLabel {

SceneMaterial MakeLabelMaterial(const GUID& textureId) {
    SceneMaterial material;
    material.id = NewGuid();
    material.kind = 2;
    material.textureId = textureId;
    material.factor2 = 1.0f;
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
    return (limitDistance && depth > maxDistance) || labelsHidden || depth < 0.0;
}

bool IsInsideView(const AcGePoint3d& position) {
    return position.x >= 0.0 && position.x <= 1.0 && position.y >= 0.0 && position.y <= 1.0;
}

SceneModelNode MakeLabelNode(const GUID& nodeId, double width, double height) {
    SceneModelNode node;
    node.name = GuidToString(nodeId);
    node.meshes.emplace_back(MakeLabelQuad(width, height));
    return node;
}

}  // namespace KORAXAppLabel
