#pragma once
// What the 3D pass draws, gathered on the CPU each frame: the documents' ground grids and
// buildings, then the scene's models, model nodes and polylines, as vertex batches.
//
// What a caller may rely on:
// - Positions are relative to the eye (see camera_matrices.h); colours are premultiplied.
// - Hidden things are left out: scene objects whose hidden flag is set, and buildings and scene
//   nodes whose name is a hidden named model of the model tree.
// - A model node is textured when its material is a textured one (kind 2) whose texture the scene
//   holds; its picture's straight alpha is blended. Other meshes take their own colour (the
//   mesh's colour value), else the material's first colour, else a neutral grey.
// - Bad records never make the pass fail: triangles with indices beyond the mesh, non-finite
//   coordinates and empty boxes are skipped.

#include <cstdint>
#include <vector>

#include "host/services/host_state.h"

namespace korax::host {

struct SceneVertex {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
    uint8_t color[4] = {255, 255, 255, 255};  // premultiplied red, green, blue, alpha
};

enum class ScenePrimitive { Triangles, Lines };

struct SceneBatch {
    ScenePrimitive primitive = ScenePrimitive::Triangles;
    uint32_t first = 0;  // into SceneGeometry::vertices
    uint32_t count = 0;
    bool textured = false;
    GUID texture{};                        // a texture of the scene, when textured
    const HostTexture* picture = nullptr;  // that texture, held by the scene while it has the id
    double distance = 0.0;                 // from the eye to the batch's centre, for back-to-front order
    AcGeVector3d centre;                   // the batch's centre relative to the eye it was built for
};

struct SceneGeometry {
    std::vector<SceneVertex> vertices;
    std::vector<SceneBatch> ground;   // under everything else, not depth-written
    std::vector<SceneBatch> opaque;   // depth-tested and written, any order
    std::vector<SceneBatch> blended;  // far to near
    std::vector<SceneBatch> lines;    // polylines, depth-tested
};

SceneGeometry BuildSceneGeometry(const HostState& state, const AcGePoint3d& eye);
// The same into `into`, whose vectors keep their room from an earlier build.
void BuildSceneGeometry(const HostState& state, const AcGePoint3d& eye, SceneGeometry& into);

// A hash of everything BuildSceneGeometry reads but the eye: while it stays, geometry built for
// one eye serves another (drawn with RelativeViewProjection, blended batches sorted again).
uint64_t SceneFingerprint(const HostState& state);

// Sorts the blended batches far to near as seen from `eye`, for geometry built for `origin`.
void SortBlended(SceneGeometry& geometry, const AcGePoint3d& origin, const AcGePoint3d& eye);

// Premultiplies a colour given as bytes red, green, blue, alpha in memory (0xAABBGGRR).
void PremultipliedColor(uint32_t rgba, uint8_t out[4]);

}  // namespace korax::host
