/*
 * Allocates colour and depth renderbuffers for a frame and, when multisampled, a second
 * colour-only framebuffer that the samples are averaged into. Prepare must succeed before drawing,
 * and Resolve comes after the drawing is done. Both leave their own framebuffer and renderbuffer
 * bindings behind, so a caller binds what it needs next.
 */
#include "host/render/view_target.h"

#include <algorithm>
#include <string>

#include "host/host_error.h"
#include "host/render/headless_view.h"

namespace korax::host {

ViewTarget::ViewTarget(int samples) {
    GLint most = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    // The inner max keeps the upper bound from falling below 1, which clamp requires. Asking for 8
    // where the driver offers 4 gives 4; asking for 0 gives 1.
    samples_ = std::clamp(samples, 1, std::max(1, most));
}

void ViewTarget::Prepare(uint32_t width, uint32_t height) {
    // Releases the old target before the size is checked, so a throw leaves nothing prepared and
    // the next call starts afresh.
    if (drawn_.get() && width_ == width && height_ == height) return;
    *this = ViewTarget(samples_);
    GLint largest = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    if (width > kLargestFrameSide || height > kLargestFrameSide || width > static_cast<uint32_t>(largest) ||
        height > static_cast<uint32_t>(largest))
        throw HostError("cannot render " + std::to_string(width) + " x " + std::to_string(height) +
                        " pixels: the largest frame side is " +
                        std::to_string(std::min<GLint>(largest, kLargestFrameSide)));
    const GLsizei w = static_cast<GLsizei>(width);
    const GLsizei h = static_cast<GLsizei>(height);
    // Zero samples means plain single-sampled storage, which can be read directly and needs no
    // resolved copy.
    const GLsizei samples = samples_ > 1 ? samples_ : 0;

    drawn_ = MakeGlFramebuffer();
    color_ = MakeGlRenderbuffer();
    depth_ = MakeGlRenderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, color_.get());
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_.get());
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, drawn_.get());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_.get());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_.get());
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete && samples > 0) {
        resolved_ = MakeGlFramebuffer();
        resolvedColor_ = MakeGlRenderbuffer();
        glBindRenderbuffer(GL_RENDERBUFFER, resolvedColor_.get());
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, resolved_.get());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  resolvedColor_.get());
    }
    // Checks the framebuffer bound last: the resolved one if it was made, otherwise the drawn one
    // again. A zero width or height also ends here, as its attachments are incomplete.
    if (!complete || glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        *this = ViewTarget(samples_);
        throw HostError("cannot render " + std::to_string(width) + " x " + std::to_string(height) +
                        " pixels: the driver refused the framebuffer");
    }
    width_ = width;
    height_ = height;
}

GLuint ViewTarget::Resolve() {
    if (!resolved_.get()) return drawn_.get();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawn_.get());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved_.get());
    const GLint w = static_cast<GLint>(width_), h = static_cast<GLint>(height_);
    // A multisample resolve needs equal rectangles and matching colour formats, hence RGBA8 for
    // both. Depth is not copied.
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    return resolved_.get();
}

}  // namespace korax::host
