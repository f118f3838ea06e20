#pragma once
// The host's view, drawn with OpenGL ES 3 into whatever framebuffer the caller binds: a window's
// default framebuffer or an offscreen one (headless_view.h).
//
// A frame is the depth-tested scene first (sky, the open documents' ground grids and buildings,
// the scene's models, model nodes and polylines), then the overlay layers by order value, their
// objects in the order added: pictures, texts and scene-view pictures. The scene is seen through
// the host's camera model exactly as ProjectPoint measures it, so an object placed at a projected
// point is drawn there.
//
// What a caller may rely on:
// - The context the renderer was made in is current for every call and for its destruction.
// - Draw never fails on bad content: objects that cannot be shown are left out.
// - Pictures and textures are uploaded once and kept while unchanged; what a frame did not use
//   is released at its end.
// - Small pictures (labels) are drawn from atlas pages, many in one draw call: scene textures in
//   the order the scene's passes draw them, screen pictures without a texture matrix in the
//   order of their layer. The order of drawing, and so what covers what, is kept.

#include <GLES3/gl3.h>

#include <cstdint>
#include <vector>

#include "host/render/gl_resources.h"
#include "host/render/scene_geometry.h"
#include "host/render/texture_atlas.h"
#include "host/render/texture_cache.h"
#include "host/services/host_state.h"

namespace korax::host {

class ViewRenderer {
  public:
    ViewRenderer();  // throws HostError when the shaders do not build
    ~ViewRenderer();
    ViewRenderer(const ViewRenderer&) = delete;
    ViewRenderer& operator=(const ViewRenderer&) = delete;

    // Draws into `framebuffer` (0: the default one) of width × height pixels, which should be the
    // host's view size, since that is what ProjectPoint measures against.
    void Draw(const HostState& state, GLuint framebuffer, uint32_t width, uint32_t height);
    // Off: every picture draws from a texture of its own and is compared with its upload each
    // frame, as a renderer without atlases does (for measurements).
    void SetBatching(bool on) { batching_ = on; }
    // Draw calls of the last frame.
    uint64_t DrawCalls() const { return drawCalls_; }
    // How often the scene's geometry was built, over the renderer's life.
    uint64_t GeometryBuilds() const { return builds_; }

  private:
    struct Offscreen {
        GlFramebuffer framebuffer;
        GlTexture color;
        GlRenderbuffer depth;
        uint32_t width = 0;
        uint32_t height = 0;
    };

    void DrawSky();
    // The scene through `camera` at the given aspect, into the bound framebuffer.
    // The scene's geometry is kept and built again only when the scene's fingerprint changed or
    // the eye went far from the one it was built for; the view and its scene-view pictures share it.
    struct BuiltScene {
        bool valid = false;
        uint64_t fingerprint = 0;
        AcGePoint3d origin;     // the eye it was built for
        AcGePoint3d sortedFor;  // the eye its blended batches are ordered for
        SceneGeometry geometry;
    };
    void DrawScene(const HostState& state, const ViewCamera& camera, uint32_t width, uint32_t height);
    // One draw call of the scene: vertices in draw order with one texture and one pass's state.
    struct SceneRun {
        GLuint texture = 0;
        ScenePrimitive primitive = ScenePrimitive::Triangles;
        uint32_t first = 0;
        uint32_t count = 0;
        int pass = 0;  // 0 ground, 1 opaque, 2 blended, 3 lines
    };
    // Orders the geometry's batches into runs that share a texture, with atlas coordinates.
    void GatherRuns(const SceneGeometry& geometry);
    void DrawRuns();
    void FlushScreenBatch();
    void DrawScreenLayers(const HostState& state, GLuint framebuffer, uint32_t width, uint32_t height);
    // Renders a scene-view picture's content into the offscreen target; 0 when it cannot be.
    GLuint RenderSceneView(const HostState& state, const ScreenObject& object, double shownWidthPixels,
                           uint32_t viewWidth, uint32_t viewHeight);
    void DrawRectangle(GLuint texture, double left, double top, double width, double height,
                       uint32_t viewWidth, uint32_t viewHeight, const AcGeMatrix3d& textureMatrix,
                       double opacity, bool bottomUp);

    GlProgram sceneProgram_;
    GlProgram screenProgram_;
    GlProgram batchProgram_;
    GLint batchTexture_ = -1;
    GLint sceneMatrix_ = -1;
    GLint sceneTexture_ = -1;
    GLint screenTexture_ = -1;
    GLint screenMatrix_ = -1;
    GLint screenOpacity_ = -1;
    GLint screenBottomUp_ = -1;
    GlVertexArray sceneArray_;
    GlBuffer sceneBuffer_;
    GlVertexArray screenArray_;
    GlBuffer screenBuffer_;
    TextureCache textures_;
    TextureAtlas atlas_;
    Offscreen sceneView_;
    BuiltScene built_;
    uint64_t fingerprint_ = 0;  // of the frame being drawn
    uint64_t builds_ = 0;
    std::vector<SceneVertex> ordered_;
    std::vector<SceneRun> runs_;
    struct BatchVertex {
        float x, y, u, v;
    };
    std::vector<BatchVertex> screenBatch_;
    GLuint screenBatchTexture_ = 0;
    uint64_t drawCalls_ = 0;
    bool batching_ = true;
};

}  // namespace korax::host
