#pragma once
// An offscreen framebuffer of the view's size for the view renderer (multisampled where the
// driver allows), and its resolved single-sampled copy to read or blit from. The context it was
// made in must be current for every call and for its destruction.

#include <cstdint>

#include "host/render/gl_resources.h"

namespace korax::host {

class ViewTarget {
  public:
    // samples: per pixel (1 for none), limited to what the driver offers.
    explicit ViewTarget(int samples);

    // Makes the framebuffer width × height pixels (kept while the size stays). Throws HostError for
    // a size the driver cannot hold.
    void Prepare(uint32_t width, uint32_t height);
    // Where the renderer draws.
    GLuint Drawn() const { return drawn_.get(); }
    // Resolves the drawing and answers the single-sampled framebuffer that holds it.
    GLuint Resolve();
    uint32_t Width() const { return width_; }
    uint32_t Height() const { return height_; }

  private:
    int samples_ = 1;
    GlFramebuffer drawn_;
    GlRenderbuffer color_;
    GlRenderbuffer depth_;
    GlFramebuffer resolved_;  // single-sampled copy when `drawn_` is multisampled
    GlRenderbuffer resolvedColor_;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
};

}  // namespace korax::host
