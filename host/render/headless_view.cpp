#include "host/render/headless_view.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "host/host_error.h"
#include "host/render/view_renderer.h"

namespace korax::host {

HeadlessView::HeadlessView(int samples) {
    GLint most = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    samples_ = std::clamp(samples, 1, std::max(1, most));
    renderer_ = std::make_unique<ViewRenderer>();
}

HeadlessView::~HeadlessView() {
    context_.MakeCurrent();
    target_ = Target{};
    renderer_.reset();
}

void HeadlessView::Prepare(uint32_t width, uint32_t height) {
    if (target_.drawn.get() && target_.width == width && target_.height == height) return;
    target_ = Target{};
    GLint largest = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    if (width > kLargestFrameSide || height > kLargestFrameSide || width > static_cast<uint32_t>(largest) ||
        height > static_cast<uint32_t>(largest))
        throw HostError("cannot render " + std::to_string(width) + " x " + std::to_string(height) +
                        " pixels: the largest frame side is " +
                        std::to_string(std::min<GLint>(largest, kLargestFrameSide)));
    const GLsizei w = static_cast<GLsizei>(width);
    const GLsizei h = static_cast<GLsizei>(height);
    const GLsizei samples = samples_ > 1 ? samples_ : 0;

    target_.drawn = MakeGlFramebuffer();
    target_.color = MakeGlRenderbuffer();
    target_.depth = MakeGlRenderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, target_.color.get());
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, target_.depth.get());
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, target_.drawn.get());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target_.color.get());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target_.depth.get());
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete && samples > 0) {
        target_.resolved = MakeGlFramebuffer();
        target_.resolvedColor = MakeGlRenderbuffer();
        glBindRenderbuffer(GL_RENDERBUFFER, target_.resolvedColor.get());
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, target_.resolved.get());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  target_.resolvedColor.get());
    }
    if (!complete || glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        target_ = Target{};
        throw HostError("cannot render " + std::to_string(width) + " x " + std::to_string(height) +
                        " pixels: the driver refused the framebuffer");
    }
    target_.width = width;
    target_.height = height;
}

Frame HeadlessView::Render(const HostState& state) {
    context_.MakeCurrent();
    const uint32_t width = state.environment.ViewWidth();
    const uint32_t height = state.environment.ViewHeight();
    Prepare(width, height);
    renderer_->Draw(state, target_.drawn.get(), width, height);

    GLuint readFrom = target_.drawn.get();
    if (target_.resolved.get()) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target_.drawn.get());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target_.resolved.get());
        const GLint w = static_cast<GLint>(width), h = static_cast<GLint>(height);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        readFrom = target_.resolved.get();
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFrom);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    Frame frame;
    frame.width = width;
    frame.height = height;
    std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * height * 4);
    glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA, GL_UNSIGNED_BYTE,
                 bottomUp.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL's first row is the bottom one; frames start at the top.
    frame.pixels.resize(bottomUp.size());
    const size_t row = static_cast<size_t>(width) * 4;
    for (uint32_t y = 0; y < height; ++y)
        std::memcpy(frame.pixels.data() + y * row, bottomUp.data() + (height - 1 - y) * row, row);
    return frame;
}

}  // namespace korax::host
