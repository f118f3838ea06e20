#pragma once
// The host's view rendered without a window: an EGL context of its own, an offscreen framebuffer
// (multisampled where the driver allows) and the view renderer, read back into a Frame.
//
// One instance serves any number of frames and sizes; frames of the same size reuse the
// framebuffer, and pictures stay uploaded between frames.

#include <cstdint>
#include <memory>

#include "host/render/egl_context.h"
#include "host/render/frame.h"
#include "host/render/gl_resources.h"
#include "host/services/host_state.h"

namespace korax::host {

class ViewRenderer;
class ViewTarget;

inline constexpr uint32_t kLargestFrameSide = 16384;

class HeadlessView {
  public:
    // samples: multisampling per pixel (1 for none); limited to what the driver offers.
    // Throws HostError ("cannot render: …") when no EGL display or GLES 3 context can be made.
    explicit HeadlessView(int samples = 4);
    ~HeadlessView();
    HeadlessView(const HeadlessView&) = delete;
    HeadlessView& operator=(const HeadlessView&) = delete;

    // The view at the host's view size. Throws HostError for a size the driver cannot hold.
    Frame Render(const HostState& state);

  private:
    EglContext context_;
    std::unique_ptr<ViewTarget> target_;
    std::unique_ptr<ViewRenderer> renderer_;
};

}  // namespace korax::host
