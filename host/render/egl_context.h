#pragma once
// An OpenGL ES 3 context without a window: Mesa's surfaceless EGL platform (llvmpipe when the
// machine has no GPU), made current on the calling thread. Drawing goes into framebuffer objects.

#include <EGL/egl.h>

namespace korax::host {

class EglContext {
  public:
    // Throws HostError with one line saying what is missing when no display or context can be made.
    EglContext();
    ~EglContext();
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    void MakeCurrent();

  private:
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
};

}  // namespace korax::host
