/*
 * Builds marker nodes by copying. Two template nodes are filled once with boxes of unit scale
 * around the origin, and each request copies one of them into the caller's node. Only the copy's
 * vertices are then scaled and shifted, so the templates stay at unit scale for the next marker.
 */
#include "plugin/overlays/position_model.h"

#include <cmath>
#include <iterator>

#include "plugin/base/singleton_set.h"

namespace KORAXAppLabel {

namespace {

// Room for 640000 elements in each chunk list: ⌈640000 / 262144⌉ chunks.
constexpr size_t kChunkListReserve = 3;

// The indices follow the corner order in AddBoxMesh and count from 0 within the box's own vertex
// chunk, so that order and this table must change together. Side −x, for example, uses corners 0,
// 3, 7 and 4, the four with x = −hx.
constexpr MeshTriangle kBoxTriangles[12] = {
    {0, 1, 2}, {2, 3, 0},  // top
    {4, 5, 6}, {6, 7, 4},  // bottom
    {0, 3, 7}, {7, 4, 0},  // side at −x
    {1, 0, 4}, {4, 5, 1},  // side at −y
    {2, 1, 5}, {5, 6, 2},  // side at +x
    {3, 2, 6}, {6, 7, 3},  // side at +y
};

SceneMesh NewMarkerMesh(uint32_t color) {
    SceneMesh mesh;
    mesh.value = color;
    mesh.vertexChunkCapacity = SceneMesh::kVertexChunkCapacity;
    mesh.triangleChunkCapacity = SceneMesh::kTriangleChunkCapacity;
    mesh.vertexChunks.reserve(kChunkListReserve);
    mesh.triangleChunks.reserve(kChunkListReserve);
    return mesh;
}

struct MarkerTemplates {
    SceneModelNode withCross;
    SceneModelNode cube;
};

// An empty mesh list means "not built yet". Each template is tested on its own, so later calls
// change nothing.
void BuildTemplates(SceneModelNode& withCross, SceneModelNode& cube) {
    if (withCross.meshes.empty()) {
        withCross.name = kPositionModelName;
        withCross.flag = 1;
        const double pi = 4.0 * std::atan(1.0);
        AcGeMatrix3d turn;
        turn.setToRotation(pi * 0.25, AcGeVector3d::kZAxis, AcGePoint3d::kOrigin);

        SceneMesh box = NewMarkerMesh(kPositionCubeColor);
        AddBoxMesh(box, 1.0, 1.0, 1.0, AcGeMatrix3d::kIdentity);
        withCross.meshes.push_back(std::move(box));
        SceneMesh barX = NewMarkerMesh(kPositionBarColor);
        // Half sizes: 5.0, 0.1, 0.1 give a bar 10 long and 0.2 thick. The turn puts its end
        // centres near (3.54, 3.54) and (−3.54, −3.54).
        AddBoxMesh(barX, 5.0, 0.1, 0.1, turn);
        withCross.meshes.push_back(std::move(barX));
        SceneMesh barY = NewMarkerMesh(kPositionBarColor);
        AddBoxMesh(barY, 0.1, 5.0, 0.1, turn);
        withCross.meshes.push_back(std::move(barY));
    }
    if (cube.meshes.empty()) {
        cube.name = kPositionCubeModelName;
        cube.flag = 1;
        SceneMesh box = NewMarkerMesh(kPositionCubeColor);
        AddBoxMesh(box, 1.0, 1.0, 1.0, AcGeMatrix3d::kIdentity);
        cube.meshes.push_back(std::move(box));
    }
}

}  // namespace

bool AddBoxMesh(SceneMesh& mesh, double hx, double hy, double hz, const AcGeMatrix3d& transform) {
    const AcGePoint3d corners[8] = {
        {-hx, -hy, hz},  {hx, -hy, hz},  {hx, hy, hz},  {-hx, hy, hz},
        {-hx, -hy, -hz}, {hx, -hy, -hz}, {hx, hy, -hz}, {-hx, hy, -hz},
    };
    HostVector<MeshVertex> vertices;
    vertices.reserve(8);
    // Each corner is taken by value because transformBy changes the point it is called on, and the
    // array is const.
    for (AcGePoint3d corner : corners) {
        MeshVertex vertex;
        vertex.position = corner.transformBy(transform);
        vertices.push_back(vertex);
    }
    HostVector<MeshTriangle> triangles;
    triangles.assign(std::begin(kBoxTriangles), std::end(kBoxTriangles));
    mesh.vertexChunks.push_back(std::move(vertices));
    mesh.triangleChunks.push_back(std::move(triangles));
    return true;
}

bool BuildPositionModel(SceneModelNode& target, double x, double y, double z, double size, bool withCross) {
    // Built on first use and kept with the process's other objects; every marker copies one.
    MarkerTemplates& templates = Singleton<MarkerTemplates>();
    BuildTemplates(templates.withCross, templates.cube);

    target = withCross ? templates.withCross : templates.cube;
    const AcGeVector3d shift(x, y, z);
    for (SceneMesh& mesh : target.meshes) {
        // A copy holds only what it needs; every mesh keeps room for three chunks of each kind.
        mesh.vertexChunks.reserve(kChunkListReserve);
        mesh.triangleChunks.reserve(kChunkListReserve);
        for (HostVector<MeshVertex>& chunk : mesh.vertexChunks) {
            // Scaling comes before the shift, so the marker grows around its own centre: with size
            // 2 at (10, 0, 0), corner (1, 1, 1) lands on (12, 2, 2).
            for (MeshVertex& vertex : chunk) vertex.position = vertex.position * size + shift;
        }
    }
    return true;
}

}  // namespace KORAXAppLabel
