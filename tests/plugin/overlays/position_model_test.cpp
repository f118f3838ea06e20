/*
 * Checks the geometry of the position marker. BuildPositionModel fills a scene node with a cube,
 * or with a cube and two crossed bars when its last argument is true, scaled first and then moved
 * to the given point. ExpectOneBox checks what the boxes have in common, and ExpectNear compares
 * single corners. The last test calls AddBoxMesh directly to see how boxes add up in one mesh.
 */
#include "plugin/overlays/position_model.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace KORAXAppLabel;

namespace {

// Two triangles per face. Corners 0 to 3 run around the face at +z and 4 to 7 lie below them at
// -z, so the rows of pairs are top, bottom, -x, -y, +x and +y.
const MeshTriangle kExpectedTriangles[12] = {
    {0, 1, 2}, {2, 3, 0}, {4, 5, 6}, {6, 7, 4}, {0, 3, 7}, {7, 4, 0},
    {1, 0, 4}, {4, 5, 1}, {2, 1, 5}, {5, 6, 2}, {3, 2, 6}, {6, 7, 3},
};

// A failed ASSERT leaves only this helper, not the calling test. The chunk counts and sizes are
// asserted before the loops index into them.
void ExpectOneBox(const SceneMesh& mesh, uint32_t color) {
    EXPECT_EQ(mesh.value, color);
    EXPECT_EQ(mesh.vertexChunkCapacity, 131072u);
    EXPECT_EQ(mesh.triangleChunkCapacity, 262144u);
    EXPECT_GE(mesh.vertexChunks.capacity(), 3u);
    EXPECT_GE(mesh.triangleChunks.capacity(), 3u);
    ASSERT_EQ(mesh.vertexChunks.size(), 1u);
    ASSERT_EQ(mesh.triangleChunks.size(), 1u);
    ASSERT_EQ(mesh.vertexChunks[0].size(), 8u);
    ASSERT_EQ(mesh.triangleChunks[0].size(), 12u);
    for (size_t i = 0; i < 12; ++i) EXPECT_EQ(mesh.triangleChunks[0][i], kExpectedTriangles[i]) << i;
    for (const MeshVertex& vertex : mesh.vertexChunks[0]) {
        EXPECT_EQ(vertex.normal.x, 0.0);
        EXPECT_EQ(vertex.normal.y, 0.0);
        EXPECT_EQ(vertex.normal.z, 1.0);
        EXPECT_EQ(vertex.u, 0.0);
        EXPECT_EQ(vertex.v, 0.0);
    }
}

// A tolerance of 0.0 demands exact equality, which suits cases whose numbers are whole.
void ExpectNear(const AcGePoint3d& actual, const AcGePoint3d& expected, double tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace

TEST(PositionModel, TemplatesHaveTheirNamesFlagsMeshesAndColours) {
    SceneModelNode cube;
    ASSERT_TRUE(BuildPositionModel(cube, 0, 0, 0, 1.0, false));
    EXPECT_EQ(cube.name, CString(u"位置模型Cube"));
    EXPECT_EQ(cube.flag, 1);
    ASSERT_EQ(cube.meshes.size(), 1u);
    ExpectOneBox(cube.meshes[0], 0x80008014);

    SceneModelNode marker;
    ASSERT_TRUE(BuildPositionModel(marker, 0, 0, 0, 1.0, true));
    EXPECT_EQ(marker.name, CString(u"位置模型"));
    EXPECT_EQ(marker.flag, 1);
    ASSERT_EQ(marker.meshes.size(), 3u);
    ExpectOneBox(marker.meshes[0], 0x80008014);
    ExpectOneBox(marker.meshes[1], 0xC8FFFFFF);
    ExpectOneBox(marker.meshes[2], 0xC8FFFFFF);
    EXPECT_TRUE(marker.texts.empty());
    EXPECT_TRUE(marker.children.empty());
}

TEST(PositionModel, CornersAreScaledMovedAndTheBarsTurnedByAQuarterOfPi) {
    SceneModelNode marker;
    BuildPositionModel(marker, 10.0, 20.0, 0.0, 0.15, true);
    // Mesh 0 is the cube, with corners at ±1 before scaling: 10 - 0.15 = 9.85 and 10 + 0.15 =
    // 10.15.
    const HostVector<MeshVertex>& cube = marker.meshes[0].vertexChunks[0];
    const AcGePoint3d cubeCorners[8] = {
        {9.85, 19.85, 0.15},  {10.15, 19.85, 0.15},  {10.15, 20.15, 0.15},  {9.85, 20.15, 0.15},
        {9.85, 19.85, -0.15}, {10.15, 19.85, -0.15}, {10.15, 20.15, -0.15}, {9.85, 20.15, -0.15},
    };
    for (size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        ExpectNear(cube[i].position, cubeCorners[i], 1e-12);
    }

    // Unscaled at the origin, the bars' corner 2 is (5, 0.1, 0.1) and (0.1, 5, 0.1) turned by 45°.
    SceneModelNode unit;
    BuildPositionModel(unit, 0.0, 0.0, 0.0, 1.0, true);
    // Turning (5, 0.1) by 45° gives ((5 - 0.1) × 0.70711, (5 + 0.1) × 0.70711) = (3.46482,
    // 3.60624). For (0.1, 5) the x becomes (0.1 - 5) × 0.70711 = -3.46482.
    ExpectNear(unit.meshes[1].vertexChunks[0][2].position, {3.46482, 3.60624, 0.1}, 5e-6);
    ExpectNear(unit.meshes[2].vertexChunks[0][2].position, {-3.46482, 3.60624, 0.1}, 5e-6);
    // Corner 4 of the bar along x: (−5, −0.1, −0.1) turned.
    ExpectNear(unit.meshes[1].vertexChunks[0][4].position, {-3.46482, -3.60624, -0.1}, 5e-6);

    // Scaling keeps the bar's shape: 0.15 × the unit corner, moved.
    ExpectNear(marker.meshes[1].vertexChunks[0][2].position,
               {10.0 + 0.15 * 3.4648232278140831, 20.0 + 0.15 * 3.6062445840513924, 0.015}, 1e-9);
}

TEST(PositionModel, EveryMarkerIsAFreshCopyReplacingTheTarget) {
    SceneModelNode target;
    // A name, a text and five meshes are put in first, so anything the build fails to replace
    // shows up below.
    target.name = u"old";
    target.texts.push_back(TextItem{});
    target.meshes.resize(5);
    BuildPositionModel(target, 1.0, 2.0, 3.0, 2.0, false);
    EXPECT_EQ(target.name, CString(u"位置模型Cube"));
    EXPECT_TRUE(target.texts.empty());
    ASSERT_EQ(target.meshes.size(), 1u);

    // A later marker does not see the earlier one's scaling and shift.
    SceneModelNode next;
    BuildPositionModel(next, 0.0, 0.0, 0.0, 1.0, false);
    ExpectNear(next.meshes[0].vertexChunks[0][2].position, {1.0, 1.0, 1.0}, 0.0);
    // Corner 2 of the cube is (1, 1, 1): doubled and moved by (1, 2, 3) it is (3, 4, 5).
    ExpectNear(target.meshes[0].vertexChunks[0][2].position, {3.0, 4.0, 5.0}, 0.0);
}

TEST(PositionModel, AddBoxMeshAppendsOneChunkOfEachKind) {
    SceneMesh mesh;
    AddBoxMesh(mesh, 1.0, 1.0, 1.0, AcGeMatrix3d::kIdentity);
    // The sizes are half extents. Corner 0 is (-2, -3, 4) and corner 6 is (2, 3, -4); moving by 10
    // along x gives 8 and 12.
    ASSERT_TRUE(AddBoxMesh(mesh, 2.0, 3.0, 4.0, AcGeMatrix3d::translation({10.0, 0.0, 0.0})));
    ASSERT_EQ(mesh.vertexChunks.size(), 2u);
    ASSERT_EQ(mesh.triangleChunks.size(), 2u);
    EXPECT_EQ(mesh.vertexChunks[1].size(), 8u);
    EXPECT_EQ(mesh.triangleChunks[1].size(), 12u);
    ExpectNear(mesh.vertexChunks[1][0].position, {8.0, -3.0, 4.0}, 0.0);
    ExpectNear(mesh.vertexChunks[1][6].position, {12.0, 3.0, -4.0}, 0.0);
}
