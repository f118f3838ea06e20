#pragma once
// The marker of a measured point: a half-transparent green cube, optionally crossed by two long
// white bars that form an "X" through it, built as a scene model node ready for the host.
//
// What a caller may rely on:
// - Every marker is a copy of one of two templates built once per process and never changed
//   afterwards, so a marker does not depend on the markers made before it.
// - The marker with cross is named "位置模型" and holds three meshes (cube, bar along x, bar along
//   y); the cube marker is named "位置模型Cube" and holds the cube alone. Both carry node flag 1.
//   Callers append "_" and the object's GUID to the name before handing the node to the host.
// - Each mesh holds one box: one chunk of 8 vertices and one of 12 triangles, with the chunk
//   limits of every mesh and room for three chunks in each chunk list.
// - The cube is 2 × size wide and centred on the point; the bars are 10 × size long and 0.2 × size
//   thick, turned 45° about z, crossing at the cube's centre.

#include "platform/geometry.h"
#include "sdk/scene_records.h"

namespace KORAXAppLabel {

inline constexpr const char16_t* kPositionModelName = u"位置模型";
inline constexpr const char16_t* kPositionCubeModelName = u"位置模型Cube";
inline constexpr uint32_t kPositionCubeColor = 0x80008014;  // half-transparent green
inline constexpr uint32_t kPositionBarColor = 0xC8FFFFFF;   // nearly opaque white

// Appends the box of half sizes hx, hy, hz, each corner moved by transform, to the mesh as one new
// vertex chunk (corners: 0 (−,−,+), 1 (+,−,+), 2 (+,+,+), 3 (−,+,+), then 4 to 7 the same at −hz;
// normals (0, 0, 1), u and v 0) and one new triangle chunk (top, bottom, sides −x, −y, +x, +y).
// Always true.
bool AddBoxMesh(SceneMesh& mesh, double hx, double hy, double hz, const AcGeMatrix3d& transform);

// Replaces target with a copy of the chosen template, scaled by size and moved to (x, y, z)
// (document coordinates): position = size × position + (x, y, z); normals are kept. Always true.
bool BuildPositionModel(SceneModelNode& target, double x, double y, double z, double size, bool withCross);

}  // namespace KORAXAppLabel
