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

#include <GLES3/gl3.h>

#include <cstdint>

#include "host/render/gl_resources.h"
#include "host/render/texture_cache.h"
#include "host/runtime/host_state.h"

namespace korax::host {

struct SceneGeometry;

class ViewRenderer {
  public:
    ViewRenderer();  // throws HostError when the shaders do not build
    ~ViewRenderer();
    ViewRenderer(const ViewRenderer&) = delete;
    ViewRenderer& operator=(const ViewRenderer&) = delete;

    // Draws into `framebuffer` (0: the default one) of width × height pixels, which should be the
    // host's view size, since that is what ProjectPoint measures against.
    void Draw(const HostState& state, GLuint framebuffer, uint32_t width, uint32_t height);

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
    void DrawScene(const HostState& state, const ViewCamera& camera, uint32_t width, uint32_t height);
    void DrawBatches(const HostState& state, const SceneGeometry& geometry);
    void DrawScreenLayers(const HostState& state, GLuint framebuffer, uint32_t width, uint32_t height);
    // Renders a scene-view picture's content into the offscreen target; 0 when it cannot be.
    GLuint RenderSceneView(const HostState& state, const ScreenObject& object, double shownWidthPixels,
                           uint32_t viewWidth, uint32_t viewHeight);
    void DrawRectangle(GLuint texture, double left, double top, double width, double height,
                       uint32_t viewWidth, uint32_t viewHeight, const AcGeMatrix3d& textureMatrix,
                       double opacity, bool bottomUp);

    GlProgram sceneProgram_;
    GlProgram screenProgram_;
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
    Offscreen sceneView_;
};

}  // namespace korax::host
