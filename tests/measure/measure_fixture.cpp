/*
 * Averages the vertices in the first chunk of a node's first mesh; without a mesh or chunk the
 * answer is a default point.
 */
#include "tests/measure/measure_fixture.h"

AcGePoint3d MarkerCentre(const SceneModelNode& node) {
    AcGeVector3d sum;
    if (node.meshes.empty() || node.meshes[0].vertexChunks.empty()) return AcGePoint3d();
    const HostVector<MeshVertex>& cube = node.meshes[0].vertexChunks[0];
    for (const MeshVertex& vertex : cube) sum += vertex.position.asVector();
    return AcGePoint3d::kOrigin + sum / static_cast<double>(cube.size());
}
