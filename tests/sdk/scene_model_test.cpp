/*
 * Checks the label rectangle that MakeLabelQuad builds and the chunked storage beneath it, where
 * one running index is split into a chunk number and a place inside that chunk. Vertices carry
 * their index as the x coordinate, so a read from the wrong place shows up as a wrong number.
 * Small capacities set by hand make chunk borders easy to reach, and meshes filled directly,
 * without AddVertex, cover shapes that AddVertex would not produce.
 */
#include "plugin/records/scene_model.h"

#include <gtest/gtest.h>

namespace {

MeshVertex VertexAt(double x) {
    MeshVertex vertex;
    vertex.position = AcGePoint3d(x, 0, 0);
    return vertex;
}

// The default normal points along +z and is not the zero vector. VertexAt(0) would pass this check
// too, so the hand-filled meshes below start at x = 1 to stay distinguishable.
void ExpectDefault(const MeshVertex& vertex) {
    EXPECT_EQ(vertex.position.x, 0.0);
    EXPECT_EQ(vertex.position.y, 0.0);
    EXPECT_EQ(vertex.position.z, 0.0);
    EXPECT_EQ(vertex.normal.z, 1.0);
    EXPECT_EQ(vertex.normal.x, 0.0);
    EXPECT_EQ(vertex.u, 0.0);
    EXPECT_EQ(vertex.v, 0.0);
}

TEST(MakeLabelQuad, FourByThreeGivesTheUprightTexturedRectangle) {
    const SceneMesh mesh = MakeLabelQuad(4, 3);
    EXPECT_EQ(mesh.value, 0u);
    EXPECT_EQ(mesh.vertexChunkCapacity, 131072u);
    EXPECT_EQ(mesh.triangleChunkCapacity, 262144u);
    ASSERT_EQ(mesh.vertexChunks.size(), 1u);
    ASSERT_EQ(mesh.triangleChunks.size(), 1u);
    EXPECT_GE(mesh.vertexChunks.capacity(), 3u);
    EXPECT_GE(mesh.triangleChunks.capacity(), 3u);
    EXPECT_GE(mesh.vertexChunks[0].capacity(), 131072u) << "a chunk reserves its full capacity";
    EXPECT_GE(mesh.triangleChunks[0].capacity(), 262144u);

    struct Expected {
        double x, y, u, v;
    };
    // Bottom left, top left, top right, bottom right. The base is centred on x = 0, so width 4
    // spans -2 to 2, and y runs from 0 up to the height. v runs the other way, 1 at the bottom and
    // 0 at the top.
    const Expected corners[] = {{-2, 0, 0, 1}, {-2, 3, 0, 0}, {2, 3, 1, 0}, {2, 0, 1, 1}};
    const HostVector<MeshVertex>& vertices = mesh.vertexChunks[0];
    ASSERT_EQ(vertices.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(vertices[i].position.x, corners[i].x);
        EXPECT_EQ(vertices[i].position.y, corners[i].y);
        EXPECT_EQ(vertices[i].position.z, 0.0);
        EXPECT_EQ(vertices[i].normal.x, 0.0);
        EXPECT_EQ(vertices[i].normal.y, 0.0);
        EXPECT_EQ(vertices[i].normal.z, 1.0);
        EXPECT_EQ(vertices[i].u, corners[i].u);
        EXPECT_EQ(vertices[i].v, corners[i].v);
    }
    const HostVector<MeshTriangle>& triangles = mesh.triangleChunks[0];
    ASSERT_EQ(triangles.size(), 2u);
    // The two triangles share the diagonal between corners 0 and 2, and both run clockwise when
    // seen from +z.
    EXPECT_EQ(triangles[0], (MeshTriangle{0, 1, 2}));
    EXPECT_EQ(triangles[1], (MeshTriangle{2, 3, 0}));
}

TEST(MakeLabelQuad, NormalFollowsTheSizes) {
    struct Case {
        double width, height, normalZ;
    };
    // Zero height: a flat rectangle whose normal stays the zero vector. Negative height (a label of
    // negative pixel height): the rectangle hangs down and faces -z.
    for (const Case& c : {Case{4, 0, 0.0}, Case{0, 3, 0.0}, Case{7.5, 0.001, 1.0}, Case{4, -1, -1.0}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const SceneMesh mesh = MakeLabelQuad(c.width, c.height);
        ASSERT_EQ(GetVertexCount(mesh), 4u);
        for (uint32_t i = 0; i < 4; ++i) {
            EXPECT_EQ(GetVertex(mesh, i).normal.x, 0.0);
            EXPECT_EQ(GetVertex(mesh, i).normal.y, 0.0);
            // The normal is computed from the sizes, so a few units of rounding in the last place
            // are allowed; even a height of 0.001 must give full length.
            EXPECT_DOUBLE_EQ(GetVertex(mesh, i).normal.z, c.normalZ);
        }
        EXPECT_EQ(GetVertex(mesh, 1).position.y, c.height);
        // Half the width, for example 3.75 for 7.5.
        EXPECT_EQ(GetVertex(mesh, 2).position.x, c.width * 0.5);
    }
}

TEST(ChunkedMesh, OneVertexBeyondTheCapacityOpensASecondChunk) {
    SceneMesh mesh;
    const uint32_t capacity = mesh.vertexChunkCapacity;
    // The bound is inclusive, so capacity + 1 vertices go in. Index 131071 is the last of chunk 0,
    // and index 131072 is place 0 of chunk 1.
    for (uint32_t i = 0; i <= capacity; ++i) ASSERT_TRUE(AddVertex(mesh, VertexAt(i)));
    ASSERT_EQ(mesh.vertexChunks.size(), 2u);
    EXPECT_EQ(mesh.vertexChunks[0].size(), capacity);
    EXPECT_EQ(mesh.vertexChunks[1].size(), 1u);
    EXPECT_EQ(GetVertexCount(mesh), capacity + 1);
    EXPECT_EQ(GetVertex(mesh, capacity).position.x, capacity);
    EXPECT_EQ(GetVertex(mesh, capacity - 1).position.x, capacity - 1);
}

TEST(ChunkedMesh, IndicesMapAcrossChunksAndWritesStayInPlace) {
    SceneMesh mesh;
    // Set before the first vertex, because the capacity decides where each index lands. Ten
    // vertices fill chunks of 4, 4 and 2; five triangles fill chunks of 2, 2 and 1.
    mesh.vertexChunkCapacity = 4;
    mesh.triangleChunkCapacity = 2;
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(AddVertex(mesh, VertexAt(i)));
    for (uint32_t i = 0; i < 5; ++i) ASSERT_TRUE(AddTriangle(mesh, {i, i + 1, i + 2}));

    ASSERT_EQ(mesh.vertexChunks.size(), 3u);
    EXPECT_EQ(mesh.vertexChunks[2].size(), 2u);
    ASSERT_EQ(mesh.triangleChunks.size(), 3u);
    EXPECT_EQ(mesh.triangleChunks[2][0], (MeshTriangle{4, 5, 6}));
    EXPECT_EQ(GetVertexCount(mesh), 10u);
    for (uint32_t i = 0; i < 10; ++i) EXPECT_EQ(GetVertex(mesh, i).position.x, i);

    // The non-const GetVertex refers to the stored vertex itself. Index 6 is chunk 6 / 4 = 1,
    // place 6 % 4 = 2, where the next line looks for the change.
    GetVertex(mesh, 6).position = AcGePoint3d(1, 2, 3);
    EXPECT_EQ(mesh.vertexChunks[1][2].position.y, 2.0);
}

TEST(ChunkedMesh, IndicesWithoutAVertexGiveTheDefaultVertex) {
    SceneMesh empty;
    EXPECT_EQ(GetVertexCount(empty), 0u);
    ExpectDefault(GetVertex(empty, 0));

    SceneMesh mesh = MakeLabelQuad(4, 3);
    // The cast selects the const overload; the plain calls below go through the one that allows
    // writing.
    ExpectDefault(GetVertex(static_cast<const SceneMesh&>(mesh), 4));
    // A write through an out-of-range index must not leak into later reads.
    GetVertex(mesh, 4).position = AcGePoint3d(5, 5, 5);
    GetVertex(mesh, 1000).normal = AcGeVector3d(1, 0, 0);
    ExpectDefault(GetVertex(mesh, 4));
    ExpectDefault(GetVertex(empty, 7));
    EXPECT_EQ(GetVertexCount(mesh), 4u);

    // A host-made mesh whose first chunk is not full: the count assumes it is, but no index reads
    // past the chunk's end.
    SceneMesh ragged;
    ragged.vertexChunkCapacity = 4;
    ragged.vertexChunks.push_back(HostVector<MeshVertex>{VertexAt(1), VertexAt(2)});
    ragged.vertexChunks.push_back(HostVector<MeshVertex>{VertexAt(3)});
    // The count takes each chunk before the last as full: 1 * 4 + 1 = 5, although only three
    // vertices are stored.
    EXPECT_EQ(GetVertexCount(ragged), 5u);
    EXPECT_EQ(GetVertex(ragged, 1).position.x, 2.0);
    // Index 2 falls in chunk 0, which holds just places 0 and 1. Index 4 maps to chunk 1, place 0,
    // and finds the third vertex.
    ExpectDefault(GetVertex(ragged, 2));
    EXPECT_EQ(GetVertex(ragged, 4).position.x, 3.0);

    // A zero capacity would divide by zero.
    SceneMesh broken;
    broken.vertexChunkCapacity = 0;
    broken.vertexChunks.push_back(HostVector<MeshVertex>{VertexAt(1)});
    ExpectDefault(GetVertex(broken, 0));
}

}  // namespace
