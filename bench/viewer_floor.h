#pragma once
// The floor of the viewer's label drawing: `count` camera-facing textured quads of 60 × 16 pixels,
// about a third of them in view, all from one atlas page, drawn by a bare OpenGL ES 3 program in
// one instanced call into a target with the viewer's multisampling. Nothing else is drawn.

#include <GLES3/gl3.h>

#include <cstddef>
#include <cstdint>

#include "host/render/gl_resources.h"
#include "sdk/screen_records.h"

namespace korax::bench {

class QuadFloor {
  public:
    QuadFloor(size_t count, uint32_t width, uint32_t height);
    // One frame through `camera` into the bound framebuffer, finished by the driver.
    void Draw(const ViewCamera& camera);
    double InViewShare() const { return inView_; }
    static ViewCamera StartCamera();

  private:
    size_t count_;
    uint32_t width_, height_;
    double inView_ = 0.0;
    host::GlProgram program_;
    host::GlVertexArray array_;
    host::GlBuffer instances_;
    host::GlTexture atlas_;
    GLint matrix_ = -1, pixel_ = -1, texture_ = -1;
};

}  // namespace korax::bench
