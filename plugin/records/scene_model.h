#pragma once
// Operations on the scene model records: meshes kept in chunks, and the label rectangle.
//
// What a caller may rely on:
// - AddVertex and AddTriangle append one element, opening a new chunk (with its full capacity
//   reserved at once) when the last one is full; they answer false, with the mesh unchanged,
//   when memory runs out.
// - GetVertexCount counts every chunk but the last as full, as the host does.
// - GetVertex never reads outside a chunk: an index that names no stored vertex gives the default
//   vertex (position 0, normal (0, 0, 1), u, v 0). Through the mutable overload, writes to such a
//   vertex are discarded: the next out-of-range call returns the default again.
// - MakeLabelQuad builds the upright label rectangle, one chunk of each kind.

#include <cstdint>

#include "sdk/scene_records.h"

bool AddVertex(SceneMesh& mesh, const MeshVertex& vertex);
bool AddTriangle(SceneMesh& mesh, const MeshTriangle& triangle);

uint32_t GetVertexCount(const SceneMesh& mesh);
const MeshVertex& GetVertex(const SceneMesh& mesh, uint32_t index);
MeshVertex& GetVertex(SceneMesh& mesh, uint32_t index);

// The rectangle of a label width × height metres standing on the origin: centred horizontally,
// rising along +y, facing +z. Vertices bottom left, top left, top right, bottom right with the
// picture upright on it (u, v = (0, 1), (0, 0), (1, 0), (1, 1)); triangles (0, 1, 2) and (2, 3, 0).
SceneMesh MakeLabelQuad(double width, double height);
