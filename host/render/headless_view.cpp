/*
 * Renders the host state offscreen and returns it as a top-down frame. Each call makes the context
 * current, sizes the target, draws, resolves the samples into a readable framebuffer and copies
 * the pixels out.
 */
#include "host/render/headless_view.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "host/host_error.h"
#include "host/render/view_renderer.h"
#include "host/render/view_target.h"

namespace korax::host {

// context_ is declared before both members, so a context is already current when they are built.
HeadlessView::HeadlessView(int samples)
    : target_(std::make_unique<ViewTarget>(samples)), renderer_(std::make_unique<ViewRenderer>()) {}

// GL names must be deleted with their own context current, and another may have replaced it since
// the last frame.
HeadlessView::~HeadlessView() {
    context_.MakeCurrent();
    target_.reset();
    renderer_.reset();
}

Frame HeadlessView::Render(const HostState& state) {
    context_.MakeCurrent();
    const uint32_t width = state.environment.ViewWidth();
    const uint32_t height = state.environment.ViewHeight();
    target_->Prepare(width, height);
    renderer_->Draw(state, target_->Drawn(), width, height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target_->Resolve());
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
    // With height 3, frame rows 0, 1 and 2 come from GL rows 2, 1 and 0.
    for (uint32_t y = 0; y < height; ++y)
        std::memcpy(frame.pixels.data() + y * row, bottomUp.data() + (height - 1 - y) * row, row);
    return frame;
}

}  // namespace korax::host
